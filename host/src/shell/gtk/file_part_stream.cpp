/*
 * Defines a GInputStream subtype that reads one byte range of a file descriptor with pread, so the
 * descriptor's own file offset never moves. make_file_part_stream hands the descriptor and range
 * to a new stream. Each read advances offset and shrinks remaining, and the stream reports its end
 * when remaining reaches zero. The descriptor is closed by close or by finalisation, whichever
 * comes first.
 */
#include "shell/gtk/file_part_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

struct TarnwickFilePartStream {
  GInputStream parent_instance;
  int fd;
  guint64 offset;
  guint64 remaining;
};

struct TarnwickFilePartStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(TarnwickFilePartStream, tarnwick_file_part_stream, G_TYPE_INPUT_STREAM)

TarnwickFilePartStream* as_part_stream(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, tarnwick_file_part_stream_get_type(),
                                    TarnwickFilePartStream);
}

void close_descriptor(TarnwickFilePartStream* stream) {
  if (stream->fd >= 0) ::close(stream->fd);
  // Resetting to -1 makes the later call from finalize, after an explicit close, do nothing.
  stream->fd = -1;
}

gssize read_part(GInputStream* base, void* buffer, gsize count, GCancellable* cancellable,
                 GError** error) {
  TarnwickFilePartStream* stream = as_part_stream(base);
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  // Zero means end of stream to GIO, so a length of 0 gives an empty stream.
  if (stream->remaining == 0 || count == 0) return 0;
  const gsize wanted = static_cast<gsize>(
      std::min<guint64>({stream->remaining, static_cast<guint64>(count), SSIZE_MAX}));
  for (;;) {
    const ssize_t got = ::pread(stream->fd, buffer, wanted, static_cast<off_t>(stream->offset));
    // A read interrupted by a signal is retried at the same offset.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int code = errno;
      g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), std::strerror(code));
      return -1;
    }
    // End of file before remaining reaches zero means the file shrank, and the error keeps a
    // truncated part from passing as complete.
    if (got == 0) {
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED,
                          "the file became shorter while it was sent");
      return -1;
    }
    stream->offset += static_cast<guint64>(got);
    stream->remaining -= static_cast<guint64>(got);
    return got;
  }
}

gboolean close_part(GInputStream* base, GCancellable*, GError**) {
  close_descriptor(as_part_stream(base));
  return TRUE;
}

void finalize_part(GObject* object) {
  close_descriptor(as_part_stream(object));
  G_OBJECT_CLASS(tarnwick_file_part_stream_parent_class)->finalize(object);
}

void tarnwick_file_part_stream_class_init(TarnwickFilePartStreamClass* type_class) {
  G_OBJECT_CLASS(type_class)->finalize = finalize_part;
  G_INPUT_STREAM_CLASS(type_class)->read_fn = read_part;
  G_INPUT_STREAM_CLASS(type_class)->close_fn = close_part;
}

void tarnwick_file_part_stream_init(TarnwickFilePartStream* stream) {
  stream->fd = -1;
  stream->offset = 0;
  stream->remaining = 0;
}

}  // namespace

namespace tarnwick::shell::gtk {

GObjectPtr<GInputStream> make_file_part_stream(FileDescriptor file, std::uint64_t offset,
                                               std::uint64_t length) {
  auto* stream =
      as_part_stream(g_object_new(tarnwick_file_part_stream_get_type(), nullptr));
  // From here the stream owns the descriptor and closes it itself.
  stream->fd = file.release();
  stream->offset = offset;
  stream->remaining = length;
  return adopt_object(G_INPUT_STREAM(stream));
}

}  // namespace tarnwick::shell::gtk
