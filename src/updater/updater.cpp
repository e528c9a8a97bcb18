/*
 * Carries an update from the manifest to the installed file in separate steps. The check turns a
 * newer manifest entry into an offer, the download turns that offer into verified bytes, and the
 * install hands those bytes to the installer. No state is kept between the steps: the caller
 * passes each result on, and must give the install only bytes that the download returned. The
 * first failing step returns its error and ends the call.
 */
#include "updater/updater.hpp"

#include <fmt/format.h>

#include "updater/fetch.hpp"
#include "updater/installer.hpp"
#include "updater/manifest.hpp"
#include "updater/minisign.hpp"

namespace brevane::updater {
namespace {

// Both fetches share the certificate file and the cancel flag; only size and time differ, as a
// manifest is far smaller than a program.
FetchOptions limits(const UpdaterSettings& settings, std::size_t max_bytes,
                    std::chrono::milliseconds time_limit) {
  FetchOptions fetch;
  fetch.max_bytes = max_bytes;
  fetch.time_limit = time_limit;
  fetch.ca_file = settings.ca_file;
  fetch.cancel = settings.cancel;
  return fetch;
}

}  // namespace

Result<std::optional<UpdateOffer>> check_for_update(const UpdaterSettings& settings) {
  // Parsed before the fetch, so an unreadable running version fails without any network traffic.
  auto current = SemVer::parse(settings.current_version);
  if (!current)
    return make_error(ErrorKind::internal, fmt::format("invalid running version {}", settings.current_version));
  BREVANE_TRY_ASSIGN(auto text, https_get(settings.endpoint, limits(settings, settings.max_manifest_bytes,
                                                                    settings.manifest_time_limit)));
  BREVANE_TRY_ASSIGN(auto manifest, read_manifest(text, settings.platform));
  // Equal versions give no offer, and build metadata does not count: 1.2.0+b is not newer than
  // 1.2.0. A running 1.2.0-rc.1 is offered 1.2.0.
  if (compare(manifest.version, *current) <= 0) return std::optional<UpdateOffer>{};
  return std::optional<UpdateOffer>{UpdateOffer{settings.current_version, manifest.version.text(),
                                                manifest.pub_date, manifest.notes, manifest.url,
                                                manifest.signature, manifest.entry_json}};
}

Result<std::string> download_update(const UpdateOffer& offer, const UpdaterSettings& settings) {
  // The key is read first: a build without a usable key never downloads anything.
  BREVANE_TRY_ASSIGN(auto key, read_public_key(settings.pubkey));
  BREVANE_TRY_ASSIGN(auto bytes, https_get(offer.url, limits(settings, settings.max_download_bytes,
                                                             settings.download_time_limit)));
  // The signature check must pass before the comment it returns is used to judge the version and
  // platform.
  BREVANE_TRY_ASSIGN(auto comment, verify_signature(key, offer.signature, bytes));
  // Binds the file to the offer, so that an older signed release cannot be served as a newer one.
  if (!trusted_comment_names(comment, offer.version, settings.platform))
    return make_error(ErrorKind::invalid,
                      fmt::format("the signature's trusted comment does not name version {} for {}: {}",
                                  offer.version, settings.platform, comment));
  return bytes;
}

Status install_update(std::string_view verified, const std::filesystem::path& target,
                      const UpdaterSettings& settings) {
  // An empty path means the program's location is not known, so nothing is handed to the
  // installer.
  if (target.empty()) return make_error(ErrorKind::io, "cannot find the running program");
  return install_executable(target, verified, settings.max_executable_bytes);
}

Result<std::filesystem::path> running_executable() {
  std::error_code ec;
  // Linux keeps this link pointing at the running executable, whatever the working directory or
  // argv[0]. Once that file is unlinked the link text ends in " (deleted)", so the path must be
  // read before the program is replaced.
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return make_error(ErrorKind::io, fmt::format("cannot find the running program: {}", ec.message()));
  return path;
}

}  // namespace brevane::updater
