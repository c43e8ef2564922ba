// How web-view request paths map onto the embedded assets, with the content
// type each answer is served as.
#include "assets/page_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace tarnwick::assets {
namespace {

struct RequestCase {
  std::string request;  // "{ext}" stands for the file name of that kind
  std::string key;      // the key finally found
  std::string content_type;
  bool is_page;
};

// "{js}" -> "index-<hash>.js" and so on, from the table itself, since the
// names carry the interface build's content hashes.
class RequestMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [key, compressed] : assets_.iter()) {
      std::filesystem::path path(key);
      std::string extension = path.extension().string();
      if (extension != ".html") names_["{" + extension.substr(1) + "}"] = path.filename().string();
    }
    ASSERT_EQ(names_.size(), 7u);
  }

  std::string expand(std::string text) const {
    for (const auto& [placeholder, name] : names_) {
      for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) {
        text.replace(at, placeholder.size(), name);
      }
    }
    return text;
  }

  const PageAssets assets_ = PageAssets::embedded();
  std::map<std::string, std::string> names_;
};

TEST_F(RequestMappingTest, MapsRequestsToKeysAndContentTypes) {
  const std::vector<RequestCase> cases = {
      {"/", "/index.html", "text/html", true},
      {"", "/index.html", "text/html", true},
      {"/index.html", "/index.html", "text/html", true},
      {"/index", "/index.html", "text/html", true},
      {"/projects/3", "/index.html", "text/html", true},
      {"/assets/missing.css", "/index.html", "text/html", true},
      {"/INDEX.HTML", "/index.html", "text/html", true},
      // "." is not resolved away, so this names nothing and gets the page.
      {"/assets/./{js}", "/index.html", "text/html", true},
      {"/assets/{js}/", "/assets/{js}", "text/javascript", false},
      {"/%61ssets%2F{js}", "/assets/{js}", "text/javascript", false},
      {"/assets\\{css}", "/assets/{css}", "text/css", false},
      {"/assets%5C{css}", "/assets/{css}", "text/css", false},
      {"assets/{css}", "/assets/{css}", "text/css", false},
      // Every file under its own key.
      {"/assets/{js}", "/assets/{js}", "text/javascript", false},
      {"/assets/{css}", "/assets/{css}", "text/css", false},
      {"/assets/{svg}", "/assets/{svg}", "image/svg+xml", false},
      {"/assets/{woff}", "/assets/{woff}", "application/font-woff", false},
      {"/assets/{woff2}", "/assets/{woff2}", "application/font-woff", false},
      {"/assets/{ttf}", "/assets/{ttf}", "application/font-sfnt", false},
      // No signature and no listed extension: the fallback type.
      {"/assets/{eot}", "/assets/{eot}", "text/html", false},
  };
  for (const RequestCase& c : cases) {
    const std::string request = expand(c.request);
    const auto response = resolve_page_request(assets_, request);
    ASSERT_TRUE(response) << request;
    EXPECT_EQ(response->key, expand(c.key)) << request;
    EXPECT_EQ(response->content_type, c.content_type) << request;
    EXPECT_EQ(response->is_page, c.is_page) << request;
    EXPECT_TRUE(response->body == assets_.get(response->key)) << request;
  }
}

}  // namespace
}  // namespace tarnwick::assets
