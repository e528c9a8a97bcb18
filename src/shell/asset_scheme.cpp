/*
 * Connects WebKit's custom scheme to the asset table: a request is looked up by its path and
 * answered from memory with content type and policy, or finished with an error.
 */
#include "shell/asset_scheme.hpp"

#include <string>

#include "config/app_config.hpp"
#include "shell/scheme_response.hpp"

namespace brevane::shell {
namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& table = *static_cast<const AssetTable*>(data);
  auto asset = table.serve(webkit_uri_scheme_request_get_path(request));
  if (!asset.ok()) return finish_with_error(request, G_IO_ERROR_NOT_FOUND, asset.error().text.c_str());
  SchemeResponse response;
  response.content_type = asset->content_type;
  response.headers = {{"Content-Security-Policy", table.policy()}};
  response.body = std::move(asset->body);
  finish_with_response(request, std::move(response));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable& table) {
  const std::string scheme(config::kAssetScheme);
  // WebKit takes a mutable pointer, but on_request casts it back to const and only reads. The null
  // destroy notify leaves the table with its owner.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, const_cast<AssetTable*>(&table),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Without these marks WebKit would treat the scheme as insecure and refuse cross-origin requests
  // to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace brevane::shell
