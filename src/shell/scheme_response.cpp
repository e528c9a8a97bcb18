#include "shell/scheme_response.hpp"

#include <memory>

namespace brevane::shell {
namespace {

// The body moves into the bytes, which free it when WebKit is done with the stream.
GBytes* bytes_of(std::string body) {
  auto* owned = new std::string(std::move(body));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), +[](gpointer p) { delete static_cast<std::string*>(p); }, owned);
}

}  // namespace

void finish_with_response(WebKitURISchemeRequest* request, SchemeResponse response) {
  g_autoptr(GBytes) bytes = bytes_of(std::move(response.body));
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), response.reason);
  webkit_uri_scheme_response_set_content_type(answer, response.content_type.c_str());
  // WebKit replaces every header at once, the Content-Type too: it must be in the map.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  for (const auto& [name, value] : response.headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the map
  webkit_uri_scheme_request_finish_with_response(request, answer);
}

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* text) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, code, text);
  webkit_uri_scheme_request_finish_error(request, error);
}

}  // namespace brevane::shell
