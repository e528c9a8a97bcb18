#pragma once

#include <webkit2/webkit2.h>

#include "shell/asset_table.hpp"

namespace brevane::shell {

// Serves the asset table on our private scheme, every answer with its explicit Content-Type, `nosniff`
// and the page's Content-Security-Policy. Register before any view exists; the table must outlive it.
void register_asset_scheme(WebKitWebContext* context, const AssetTable& table);

}  // namespace brevane::shell
