/*
 * Registers the page and asset schemes on a web context and answers their requests. Page requests
 * are answered at once from a copy of the embedded assets that the context keeps. For asset
 * requests, the path and Range header are read on the main thread, the file work goes to a
 * background worker, and the request is finished in the worker's callback. Both handlers run
 * inside answer_guarded, so a thrown std::exception becomes a logged G_IO_ERROR_FAILED answer.
 * After registration both schemes are marked secure and CORS-enabled.
 */
#include "gtk_shell/uri_schemes.h"

#include <exception>
#include <string>
#include <vector>

#include "assets/page_request.h"
#include "diagnostics/line_writer.h"
#include "gtk_shell/asset_answers.h"
#include "gtk_shell/gobject_ptr.h"
#include "local_assets/asset_protocol.h"

namespace tarnwick::gtk_shell {

namespace {

// Hands the body to GIO without a copy; the bytes go when the stream does.
GObjectPtr<GInputStream> stream_over(std::vector<std::uint8_t> body) {
  // The vector is moved to the heap so its buffer stays put while GBytes points into it; the free
  // function deletes the vector once the bytes' last reference goes.
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The memory stream takes its own reference to the bytes, so this one is dropped and the stream
  // alone keeps the body alive.
  g_bytes_unref(bytes);
  return adopt_object(stream);
}

void finish_with_error(WebKitURISchemeRequest* request, GQuark domain, int code,
                       const std::string& message) {
  // The message is taken literally, so a % in a failure text is never read as a format directive;
  // GErrorPtr frees the error after WebKit has used it.
  const GErrorPtr error(g_error_new_literal(domain, code, message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer_page_request(WebKitURISchemeRequest* request, const assets::PageAssets& assets) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is resolved as the empty path.
  auto page = assets::resolve_page_request(assets, path ? path : "");
  // A path with no embedded page ends the request with G_IO_ERROR_NOT_FOUND instead of an empty
  // response.
  if (!page) {
    finish_with_error(request, G_IO_ERROR, G_IO_ERROR_NOT_FOUND,
                      "the embedded page is missing from this program");
    return;
  }
  // The size is read before the body is moved into the stream, since the moved-from vector no
  // longer holds it.
  const auto length = static_cast<gint64>(page->body.size());
  auto stream = stream_over(std::move(page->body));
  auto response = adopt_object(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), page->content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish_with_answer(WebKitURISchemeRequest* request, StreamedAsset answer) {
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const local_assets::AssetHeader& header : answer.headers) {
    soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
  }
  // The stream and its length come from the worker's answer as they are; the body is read from it
  // as WebKit pulls.
  auto response = adopt_object(webkit_uri_scheme_response_new(answer.body.get(), answer.length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  // With an empty content type none is set, and WebKit's own handling applies.
  if (!answer.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Shared by both failure paths of an asset request: a line on stderr naming the URI, then a
// G_IO_ERROR_FAILED finish.
void report_failure(WebKitURISchemeRequest* request, const std::string& failure) {
  diagnostics::write_error_line(std::string("tarnwick: could not answer ") +
                                webkit_uri_scheme_request_get_uri(request) + ": " + failure);
  finish_with_error(request, G_IO_ERROR, G_IO_ERROR_FAILED, failure);
}

// Only the request's own fields are read here; everything that touches the
// file runs on a worker, and the request is finished when it comes back.
void answer_asset(WebKitURISchemeRequest* request,
                  std::shared_ptr<const local_assets::AllowedPaths> allowed) {
  AssetRequest asset;
  const char* path = webkit_uri_scheme_request_get_path(request);
  asset.encoded_path = path ? path : "";
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    if (const char* value = soup_message_headers_get_one(headers, "Range")) {
      asset.range_header = value;
    }
  }
  // Besides the path and any Range header, the worker gets only the page's fixed origin.
  asset.page_origin = kPageOrigin;

  // Shared, since the callback must be copyable; it holds the request open.
  std::shared_ptr<WebKitURISchemeRequest> pending = share_object(request);
  // The callback runs after answer_guarded has returned, so it catches exceptions itself; an
  // outcome without an answer carries its reason in failure.
  answer_asset_in_background(std::move(asset), std::move(allowed), [pending](AssetOutcome outcome) {
    try {
      if (!outcome.answer) {
        report_failure(pending.get(), outcome.failure);
        return;
      }
      finish_with_answer(pending.get(), std::move(*outcome.answer));
    } catch (const std::exception& failure) {
      report_failure(pending.get(), failure.what());
    }
  });
}

// Runs a handler so that a std::exception thrown while answering still finishes the request. For
// asset requests this covers only the work before the worker starts.
template <typename Answer>
void answer_guarded(WebKitURISchemeRequest* request, Answer answer) {
  try {
    answer();
  } catch (const std::exception& failure) {
    diagnostics::write_error_line(std::string("tarnwick: could not answer ") +
                                  webkit_uri_scheme_request_get_uri(request) + ": " +
                                  failure.what());
    finish_with_error(request, G_IO_ERROR, G_IO_ERROR_FAILED, failure.what());
  }
}

void on_page_request(WebKitURISchemeRequest* request, gpointer data) {
  // data is the heap copy of the assets made at registration, alive while the context keeps the
  // handler.
  const auto& assets = *static_cast<const assets::PageAssets*>(data);
  answer_guarded(request, [&] { answer_page_request(request, assets); });
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  // answer_asset takes the shared_ptr by value, so each request in flight holds its own reference
  // to the allowed set.
  const auto& allowed = *static_cast<std::shared_ptr<local_assets::AllowedPaths>*>(data);
  answer_guarded(request, [&] { answer_asset(request, allowed); });
}

}  // namespace

void register_uri_schemes(WebKitWebContext* context, assets::PageAssets assets,
                          std::shared_ptr<local_assets::AllowedPaths> allowed) {
  // Copied into strings because a string_view need not end in a NUL, and the WebKit calls take C
  // strings.
  const std::string page_scheme(kPageScheme);
  const std::string asset_scheme(kAssetScheme);
  // Each handler's data is a heap object freed by the destroy function WebKit calls when it drops
  // the handler.
  webkit_web_context_register_uri_scheme(
      context, page_scheme.c_str(), on_page_request, new assets::PageAssets(assets),
      [](gpointer data) { delete static_cast<assets::PageAssets*>(data); });
  webkit_web_context_register_uri_scheme(
      context, asset_scheme.c_str(), on_asset_request,
      new std::shared_ptr<local_assets::AllowedPaths>(std::move(allowed)), [](gpointer data) {
        delete static_cast<std::shared_ptr<local_assets::AllowedPaths>*>(data);
      });

  // Both count as secure, so the page is a secure context and its images are
  // not mixed content; CORS-enabled, so module scripts, fetches and fonts
  // may cross between them under the asset answers' Allow-Origin header.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const std::string& scheme : {page_scheme, asset_scheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
}

}  // namespace tarnwick::gtk_shell
