#pragma once

#include <map>
#include <string>
#include <vector>

namespace brevane::models {

// Tag maps. Their order carries no meaning; an ordered map keeps statements and output reproducible.
using StringMap = std::map<std::string, std::string>;
using StringListMap = std::map<std::string, std::vector<std::string>>;

}  // namespace brevane::models
