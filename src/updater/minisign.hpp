#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::updater {

// How minisign lays out the decoded key line and signature line: the algorithm's two letters, the key id,
// then the Ed25519 public key or signature. The global signature line holds a signature alone.
struct MinisignLayout {
  static constexpr std::size_t algorithm = 2;
  static constexpr std::size_t key_id = 8;
  static constexpr std::size_t public_key = 32;
  static constexpr std::size_t signature = 64;
  static constexpr std::size_t key_id_at = algorithm;
  static constexpr std::size_t payload_at = algorithm + key_id;
  static constexpr std::size_t key_line = payload_at + public_key;
  static constexpr std::size_t signature_line = payload_at + signature;
};

// A minisign Ed25519 public key: its key id and the key.
struct PublicKey {
  std::array<std::uint8_t, MinisignLayout::key_id> key_id{};
  std::array<std::uint8_t, MinisignLayout::public_key> key{};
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
