/*
 * Builds the content security policy as one line of text from a fixed table of directives, joined
 * by "; " in table order. On the way it adds the caller's script hashes to script-src and the code
 * hosting origin to connect-src. The overload without arguments passes an empty list.
 */
#include "config/csp.hpp"

#include <array>

#include "config/app_config.hpp"

namespace brevane::config {
namespace {

struct Directive {
  std::string_view name;
  std::string_view sources;
};

// "ipc:" and "http://ipc.localhost" are the command channel; "asset:" is a local-file scheme that stays off.
std::array<Directive, 6> directives() {
  return {{
      {"default-src", "'self'"},
      {"script-src", "'self'"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' asset: http://asset.localhost data:"},
      {"font-src", "'self' data:"},
      {"connect-src", "'self' ipc: http://ipc.localhost http://localhost:17655"},
  }};
}

}  // namespace

std::string content_security_policy() {
  return content_security_policy({});
}

std::string content_security_policy(std::span<const std::string_view> script_hashes) {
  std::string text;
  for (const auto& d : directives()) {
    if (!text.empty()) text += "; ";
    text += d.name;
    text += ' ';
    text += d.sources;
    // Matched by name: renaming the table entry would silently drop the hashes.
    if (d.name == "script-src") {
      for (auto hash : script_hashes) {
        text += ' ';
        text += hash;
      }
    }
    if (d.name == "connect-src") {
      text += ' ';
      text += kCodeHostingApiOrigin;
    }
  }
  return text;
}

}  // namespace brevane::config
