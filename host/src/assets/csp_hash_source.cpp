/*
 * Turns bytes into a content-security-policy SHA-256 hash source with GLib's checksum and Base64
 * encoder; both GLib results are released by the unique_ptr deleters defined here.
 */
#include "assets/csp_hash_source.h"

#include <glib.h>

#include <array>
#include <memory>

namespace tarnwick::assets {

namespace {

struct ChecksumFree {
  void operator()(GChecksum* checksum) const { g_checksum_free(checksum); }
};

struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};

}  // namespace

std::string sha256_hash_source(std::span<const std::uint8_t> bytes) {
  const std::unique_ptr<GChecksum, ChecksumFree> checksum(g_checksum_new(G_CHECKSUM_SHA256));
  g_checksum_update(checksum.get(), bytes.data(), static_cast<gssize>(bytes.size()));
  std::array<guint8, 32> digest;
  // Passed in as the buffer's size and written back as the digest's length, 32 for SHA-256.
  gsize digest_length = digest.size();
  g_checksum_get_digest(checksum.get(), digest.data(), &digest_length);
  const std::unique_ptr<gchar, GFree> encoded(g_base64_encode(digest.data(), digest_length));
  return "'sha256-" + std::string(encoded.get()) + "'";
}

}  // namespace tarnwick::assets
