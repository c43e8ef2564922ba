// A GInputStream over one part of an open file, so that an answer streams
// from the descriptor instead of holding the file in memory.
#pragma once

#include <gio/gio.h>

#include <cstdint>

#include "gtk_shell/gobject_ptr.h"
#include "system/file_descriptor.h"

namespace tarnwick::gtk_shell {

// Reads length bytes of file from offset, with pread, and then ends. The
// stream owns the descriptor and closes it when it is closed or goes. A file
// that ends before the part does (cut short since it was measured) fails the
// read that finds it out, so that a reader never takes a short body for the
// whole one. It holds at most 256 KiB of the file at a time (read ahead).
// The stream is not pollable, so its asynchronous reads run on GIO's worker
// threads, never on the caller's. (Answering reads from the read-ahead on
// the caller's thread was tried: in the web view's main loop each such
// answer waited for a later iteration, and the stream ran several times slower.)
GObjectPtr<GInputStream> make_file_part_stream(system::FileDescriptor file, std::uint64_t offset,
                                               std::uint64_t length);

}  // namespace tarnwick::gtk_shell
