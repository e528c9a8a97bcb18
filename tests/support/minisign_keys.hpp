#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.hpp"

namespace brevane::testing {

// A minisign key pair made by Debian's `minisign` for one test, with no password on the secret key.
class MinisignKeys {
 public:
  MinisignKeys();

  // The public-key file's text, and that text base64-encoded as the program carries it.
  [[nodiscard]] const std::string& public_key_file() const { return public_key_; }
  [[nodiscard]] std::string public_key_base64() const;

  // The signature file that `minisign -S` writes for `data` with this trusted comment; `legacy` asks for
  // the signature over the data itself instead of over its hash.
  [[nodiscard]] std::string sign(std::string_view data, const std::string& trusted_comment,
                                 bool legacy = false) const;

 private:
  TempDir dir_;
  std::string public_key_;
};

std::string base64(std::string_view bytes);
std::string read_file(const std::string& path);

}  // namespace brevane::testing
