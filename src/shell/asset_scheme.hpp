#pragma once

#include <webkit2/webkit2.h>

#include "shell/asset_table.hpp"

namespace brevane::shell {

// Serves the asset table on our private scheme, every answer with its explicit Content-Type, `nosniff`
// and the page's Content-Security-Policy. Register before any view exists; the table must outlive it.
void register_asset_scheme(WebKitWebContext* context, const AssetTable& table);

// Adds a header map with these headers to the response (WebKit replaces all headers at once, so the
// Content-Type must be among them).
void set_response_headers(WebKitURISchemeResponse* response,
                          std::initializer_list<std::pair<const char*, const char*>> headers);

}  // namespace brevane::shell
