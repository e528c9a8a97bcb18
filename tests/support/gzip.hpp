#pragma once

#include <string>
#include <string_view>

namespace brevane::testing {

// One gzip member of `text`, as an SDK would send it.
std::string gzip(std::string_view text);

}  // namespace brevane::testing
