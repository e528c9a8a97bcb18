#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::updater {

// A minisign Ed25519 public key: its 8-byte key id and the 32-byte key.
struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// Reads a public key from the text of a minisign public-key file (an untrusted comment line, then the
// key line), or from that text base64-encoded as a whole, which is how the program carries it.
[[nodiscard]] Result<PublicKey> read_public_key(std::string_view text);

// Verifies a minisign signature file (its text, or that text base64-encoded as a whole) over `data`:
// the algorithm ("Ed" signs the data itself, "ED" its BLAKE2b-512 hash), the key id, the signature and
// the global signature over the signature and the trusted comment. Answers the trusted comment.
[[nodiscard]] Result<std::string> verify_signature(const PublicKey& key, std::string_view signature_file,
                                                   std::string_view data);

// Whether the trusted comment, read as blank-separated words, names this version and platform with the
// words "version:<version>" and "platform:<platform>", once each.
[[nodiscard]] bool trusted_comment_names(std::string_view comment, std::string_view version,
                                         std::string_view platform);

}  // namespace brevane::updater
