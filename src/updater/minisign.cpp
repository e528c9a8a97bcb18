/*
 * Reads minisign public keys and checks minisign signature files, with OpenSSL doing the
 * cryptography. Both kinds of text take the same path: unwrap undoes an outer base64 layer, lines
 * splits the text, base64_decode gives the raw bytes, and MinisignLayout's offsets cut out the key
 * id and the payload. verify_signature answers the trusted comment only once both signatures hold;
 * trusted_comment_names can then tell whether that comment is for the expected version and
 * platform. The calls share no state.
 */
#include "updater/minisign.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "updater/base64.hpp"

namespace brevane::updater {
namespace {

using L = MinisignLayout;

// The space at the end belongs to the prefix, so what follows it is exactly the comment.
constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::string_view kVersionWord = "version:";
constexpr std::string_view kPlatformWord = "platform:";

Error bad(std::string text) {
  return make_error(ErrorKind::invalid, std::move(text));
}

// The file's lines without their line ends; a last line may lack its line feed.
std::vector<std::string_view> lines(std::string_view text) {
  // The views point into `text`, which must outlive them. "a\n" gives one line, "a\n\n" two with
  // the second empty, and empty text none.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto nl = text.find('\n');
    auto line = text.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// The file's own text, or the text that a base64 wrapping of it decodes to.
std::string unwrap(std::string_view text) {
  // A bare key line is valid base64 too, but does not decode to a comment line, so it comes back
  // unchanged, as does text of neither form, which the callers then refuse.
  if (!text.starts_with(kUntrusted))
    if (auto decoded = base64_decode(text); decoded && decoded->starts_with(kUntrusted)) return *decoded;
  return std::string(text);
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// False stands for a wrong signature and for a failure inside OpenSSL alike. Success is exactly 1,
// as errors may be negative and would pass a plain truth test.
bool ed25519_verify(const PublicKey& key, std::string_view signature, std::string_view message) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) return false;
  // No digest is named because Ed25519 does its own hashing; OpenSSL therefore takes the message
  // in one call, not in pieces.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<std::string> blake2b512(std::string_view data) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1)
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string hex_id(const std::array<std::uint8_t, MinisignLayout::key_id>& id) {
  // minisign prints the id as a little-endian number.
  std::string out;
  // The bytes 01 02 03 04 05 06 07 08 print as 0807060504030201.
  for (auto it = id.rbegin(); it != id.rend(); ++it)
    out += fmt::format("{:02X}", *it);
  return out;
}

}  // namespace

Result<PublicKey> read_public_key(std::string_view text) {
  const std::string file = unwrap(text);
  // These views point into `file`, which has to stay alive as long as they are used.
  auto ls = lines(file);
  // A bare key line is accepted too; otherwise the comment line comes first.
  std::string_view key_line;
  if (ls.size() == 1 && !ls[0].starts_with(kUntrusted))
    key_line = ls[0];
  else if (ls.size() >= 2 && ls[0].starts_with(kUntrusted))
    key_line = ls[1];
  else
    return bad("the public key is not a minisign public key");
  auto raw = base64_decode(key_line);
  // The length must be 42 (2 + 8 + 32) before the copies below, which check no bounds themselves.
  // A key has to say "Ed", although a signature may also say "ED".
  if (!raw || raw->size() != L::key_line || raw->substr(0, L::algorithm) != "Ed")
    return bad("the public key is not an Ed25519 minisign key");
  PublicKey key;
  std::copy_n(raw->begin() + L::key_id_at, L::key_id, key.key_id.begin());
  std::copy_n(raw->begin() + L::payload_at, L::public_key, key.key.begin());
  return key;
}

Result<std::string> verify_signature(const PublicKey& key, std::string_view signature_file,
                                     std::string_view data) {
  const std::string file = unwrap(signature_file);
  auto ls = lines(file);
  // The four lines are the untrusted comment, the signature, the trusted comment and the global
  // signature. Further lines are ignored.
  if (ls.size() < 4 || !ls[0].starts_with(kUntrusted) || !ls[2].starts_with(kTrusted))
    return bad("the signature is not a minisign signature");
  auto sig = base64_decode(ls[1]);
  // 74 bytes: 2 for the algorithm, 8 for the key id and 64 for the signature.
  if (!sig || sig->size() != L::signature_line) return bad("the signature is not a minisign signature");
  const std::string_view algorithm = std::string_view(*sig).substr(0, L::algorithm);
  if (algorithm != "Ed" && algorithm != "ED") return bad("the signature uses an unknown algorithm");
  std::array<std::uint8_t, L::key_id> key_id{};
  std::copy_n(sig->begin() + L::key_id_at, L::key_id, key_id.begin());
  // The key id is only a label that lets the error name both keys; the proof is the signature
  // check further down.
  if (key_id != key.key_id)
    return bad(fmt::format("the signature was made with key {}, not with the trusted key {}", hex_id(key_id),
                           hex_id(key.key_id)));
  const std::string_view signature = std::string_view(*sig).substr(L::payload_at);

  std::optional<std::string> hashed;
  // For "ED" the signed message is the 64-byte hash, for "Ed" the data itself.
  if (algorithm == "ED") {
    hashed = blake2b512(data);
    if (!hashed) return make_error(ErrorKind::internal, "cannot compute the BLAKE2b hash");
  }
  if (!ed25519_verify(key, signature, hashed ? std::string_view(*hashed) : data))
    return bad("the signature does not match the downloaded file");

  const std::string_view comment = ls[2].substr(kTrusted.size());
  auto global = base64_decode(ls[3]);
  if (!global || global->size() != L::signature) return bad("the signature's global signature is malformed");
  // The global signature covers the 64 raw signature bytes followed by the comment without its
  // prefix. This ties the comment to this one signature, so a comment taken from another file
  // fails.
  std::string signed_comment(signature);
  signed_comment += comment;
  if (!ed25519_verify(key, *global, signed_comment)) return bad("the signature's trusted comment was altered");
  // Copied, because the view points into the local `file`.
  return std::string(comment);
}

// With version 1.2.0 and platform p, "version:1.2.0 platform:p" passes. Adding "version:1.3.0"
// makes versions 2 and sets mismatch, and even repeating the right word fails on the count. Words
// with other beginnings are skipped.
bool trusted_comment_names(std::string_view comment, std::string_view version, std::string_view platform) {
  // Each of the two words must be there, and no other version or platform may be named beside it.
  int versions = 0;
  int platforms = 0;
  bool mismatch = false;
  while (!comment.empty()) {
    auto start = comment.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    comment.remove_prefix(start);
    // For the last word find_first_of gives npos, so substr takes all that is left. A word has at
    // least one character here, so each round shortens the comment and the loop ends.
    auto word = comment.substr(0, comment.find_first_of(" \t"));
    comment.remove_prefix(word.size());
    if (word.starts_with(kVersionWord)) {
      ++versions;
      // Compares the whole rest of the word, so "version:1.2.01" does not pass for 1.2.0.
      mismatch = mismatch || word.substr(kVersionWord.size()) != version;
    }
    if (word.starts_with(kPlatformWord)) {
      ++platforms;
      mismatch = mismatch || word.substr(kPlatformWord.size()) != platform;
    }
  }
  return versions == 1 && platforms == 1 && !mismatch;
}

}  // namespace brevane::updater
