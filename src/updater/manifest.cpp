/*
 * Turns the text of an update manifest into the offer for one platform. read_manifest checks the
 * members at the top first, then the platform's entry, and gives up at the first fault with an
 * error naming it. Both levels read their texts through text_member, whose `where` serves only the
 * wording of errors.
 */
#include "updater/manifest.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "utils/json_value.hpp"
#include "utils/strict_json.hpp"

namespace brevane::updater {
namespace {

using nlohmann::json;

constexpr int kMaxDepth = 17;

Error bad(std::string text) {
  return make_error(ErrorKind::invalid, "invalid update manifest: " + std::move(text));
}

Result<std::string> text_member(const json& object, const char* key, bool required, std::string_view where) {
  auto it = object.find(key);
  // A null counts as absent: "notes": null gives an empty text, "version": null an error. An empty
  // string is returned as it is, even for a required member.
  if (it == object.end() || it->is_null()) {
    if (required) return bad(fmt::format("{} has no `{}`", where, key));
    return std::string();
  }
  if (!it->is_string()) return bad(fmt::format("`{}` of {} is not a string", key, where));
  return it->get<std::string>();
}

}  // namespace

Result<Manifest> read_manifest(std::string_view text, std::string_view platform) {
  auto parsed = utils::read_json(text, {.max_depth = kMaxDepth});
  if (!parsed.ok()) return bad("not JSON");
  const json& root = *parsed;
  if (!root.is_object()) return bad("not a JSON object");

  Manifest m;
  BREVANE_TRY_ASSIGN(auto version, text_member(root, "version", true, "the manifest"));
  auto semver = SemVer::parse(version);
  if (!semver) return bad(fmt::format("`{}` is not a semantic version", version));
  m.version = std::move(*semver);
  BREVANE_TRY_ASSIGN(m.notes, text_member(root, "notes", false, "the manifest"));
  BREVANE_TRY_ASSIGN(m.pub_date, text_member(root, "pub_date", false, "the manifest"));

  auto platforms = root.find("platforms");
  if (platforms == root.end() || !platforms->is_object()) return bad("the manifest has no `platforms` object");
  auto entry = platforms->find(std::string(platform));
  // A manifest that leaves this platform out is an error, not an empty offer.
  if (entry == platforms->end()) return bad(fmt::format("no entry for platform {}", platform));
  if (!entry->is_object()) return bad(fmt::format("the entry for platform {} is not an object", platform));
  const std::string where = fmt::format("the entry for platform {}", platform);
  BREVANE_TRY_ASSIGN(m.url, text_member(*entry, "url", true, where));
  BREVANE_TRY_ASSIGN(m.signature, text_member(*entry, "signature", true, where));
  // text_member lets "" through, so the two required texts need this test of their own.
  if (m.url.empty()) return bad(fmt::format("{} has an empty `url`", where));
  if (m.signature.empty()) return bad(fmt::format("{} has an empty `signature`", where));
  // Written from the whole parsed entry, so members that are not read here are included.
  m.entry_json = utils::dump_compact(*entry);
  return m;
}

}  // namespace brevane::updater
