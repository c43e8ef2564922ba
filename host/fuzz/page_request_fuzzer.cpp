// Any request path the web view can hand to the page's private host, mapped
// against a small page of the same shape as the real one (an index page,
// nested assets, a name with a space). Every path must come back as one of
// the table's own entries, whole, with a content type.
#include <brotli/encode.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "assets/page_request.h"

namespace {

struct Source {
  std::string_view key;
  std::string_view content;
};

constexpr std::array<Source, 5> kSources{{
    {"/index.html", "<!doctype html><title>t</title><script type=module src=/assets/app.js>"},
    {"/assets/app.js", "import './chunk.js'; console.log(1)"},
    {"/assets/style.css", "body{margin:0}"},
    {"/docs/index.html", "<p>docs</p>"},
    {"/assets/a b.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"},
}};

std::vector<std::uint8_t> compressed(std::string_view content) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()));
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             content.size(), reinterpret_cast<const std::uint8_t*>(content.data()),
                             &size, out.data())) {
    std::abort();
  }
  out.resize(size);
  return out;
}

struct Page {
  std::array<std::vector<std::uint8_t>, kSources.size()> streams;
  std::array<tarnwick::assets::EmbeddedAsset, kSources.size()> table;
  tarnwick::assets::PageAssets assets{{}, {}};

  Page() {
    for (std::size_t i = 0; i < kSources.size(); ++i) {
      streams[i] = compressed(kSources[i].content);
      table[i] = {kSources[i].key, streams[i], kSources[i].content.size()};
    }
    assets = tarnwick::assets::PageAssets(table, {});
  }
};

const Page& page() {
  static const Page instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  auto response = tarnwick::assets::resolve_page_request(page().assets, path);
  // "/index.html" is always there, so every path is answered.
  if (!response) std::abort();
  const Source* source = nullptr;
  for (const Source& candidate : kSources) {
    if (candidate.key == response->key) source = &candidate;
  }
  if (source == nullptr || response->content_type.empty()) std::abort();
  if (response->is_page != response->key.ends_with(".html")) std::abort();
  const std::string body(response->body.begin(), response->body.end());
  if (body != source->content) std::abort();
  return 0;
}
