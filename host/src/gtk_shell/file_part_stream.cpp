#include "gtk_shell/file_part_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// The web view reads 8 KiB at a time; reading this much ahead makes one
// disk read serve many of them.
constexpr gsize kReadAhead = gsize{256} << 10;

struct TarnwickFilePartStream {
  GInputStream parent_instance;
  int fd;
  guint64 offset;     // of the next byte to read from the file
  guint64 remaining;  // bytes of the part not yet read from the file
  // Read from the file, not yet handed out: buffered bytes from buffer_start.
  char* buffer;
  gsize buffer_start;
  gsize buffered;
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
  stream->fd = -1;
  g_free(stream->buffer);
  stream->buffer = nullptr;
  stream->buffered = 0;
}

gsize take_buffered(TarnwickFilePartStream* stream, void* into, gsize count) {
  const gsize taken = std::min(count, stream->buffered);
  std::memcpy(into, stream->buffer + stream->buffer_start, taken);
  stream->buffer_start += taken;
  stream->buffered -= taken;
  return taken;
}

// Fills the read-ahead buffer from the file; false with error set on failure.
[[nodiscard]] bool fill_buffer(TarnwickFilePartStream* stream, GError** error) {
  if (!stream->buffer) stream->buffer = static_cast<char*>(g_malloc(kReadAhead));
  stream->buffer_start = 0;
  const gsize wanted = static_cast<gsize>(std::min<guint64>(stream->remaining, kReadAhead));
  for (;;) {
    const ssize_t got =
        ::pread(stream->fd, stream->buffer, wanted, static_cast<off_t>(stream->offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int code = errno;
      g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), std::strerror(code));
      return false;
    }
    if (got == 0) {
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED,
                          "the file became shorter while it was sent");
      return false;
    }
    stream->offset += static_cast<guint64>(got);
    stream->remaining -= static_cast<guint64>(got);
    stream->buffered = static_cast<gsize>(got);
    return true;
  }
}

// Blocking; for asynchronous reads GIO runs it on a worker thread.
gssize read_part(GInputStream* base, void* buffer, gsize count, GCancellable* cancellable,
                 GError** error) {
  TarnwickFilePartStream* stream = as_part_stream(base);
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  count = std::min<gsize>(count, SSIZE_MAX);
  if (count == 0) return 0;
  if (stream->buffered == 0) {
    if (stream->remaining == 0) return 0;
    if (!fill_buffer(stream, error)) return -1;
  }
  return static_cast<gssize>(take_buffered(stream, buffer, count));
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
  stream->buffer = nullptr;
  stream->buffer_start = 0;
  stream->buffered = 0;
}

}  // namespace

namespace tarnwick::gtk_shell {

GObjectPtr<GInputStream> make_file_part_stream(system::FileDescriptor file, std::uint64_t offset,
                                               std::uint64_t length) {
  auto* stream = as_part_stream(g_object_new(tarnwick_file_part_stream_get_type(), nullptr));
  stream->fd = file.release();
  stream->offset = offset;
  stream->remaining = length;
  return adopt_object(G_INPUT_STREAM(stream));
}

}  // namespace tarnwick::gtk_shell
