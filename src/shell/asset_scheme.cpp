#include "shell/asset_scheme.hpp"

#include <string>

#include "config/app_config.hpp"

namespace brevane::shell {
namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& table = *static_cast<const AssetTable*>(data);
  auto asset = table.serve(webkit_uri_scheme_request_get_path(request));
  if (!asset.ok()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().text.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* body = new std::string(std::move(asset->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), +[](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  const std::string type(asset->content_type);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  set_response_headers(response, {{"Content-Type", type.c_str()},
                                  {"X-Content-Type-Options", "nosniff"},
                                  {"Content-Security-Policy", table.policy().c_str()}});
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void set_response_headers(WebKitURISchemeResponse* response,
                          std::initializer_list<std::pair<const char*, const char*>> headers) {
  SoupMessageHeaders* map = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers)
    soup_message_headers_append(map, name, value);
  webkit_uri_scheme_response_set_http_headers(response, map);
}

void register_asset_scheme(WebKitWebContext* context, const AssetTable& table) {
  const std::string scheme(config::kAssetScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, const_cast<AssetTable*>(&table),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace brevane::shell
