/*
 * Makes a key pair and signatures by running the minisign program on files in a temporary
 * directory, then reads the results back as text. The constructor creates the keys that each later
 * sign call uses.
 */
#include "support/minisign_keys.hpp"

#include <openssl/evp.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "utils/child_process.hpp"
#include "utils/file_write.hpp"

namespace brevane::testing {
namespace {

// Throws both when the program cannot be run and when it reports failure, so callers can rely on
// its output files afterwards.
void run(const std::vector<std::string>& args) {
  auto outcome = utils::run_child("minisign", args);
  if (!outcome.ok()) throw std::runtime_error("minisign: " + outcome.error().text);
  if (!outcome->succeeded()) throw std::runtime_error("minisign failed: " + outcome->err + outcome->out);
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string base64(std::string_view bytes) {
  // Four characters for every three bytes begun, plus the NUL that EVP_EncodeBlock writes. Four
  // bytes need 8 + 1; the returned 8 leaves out the NUL, which the resize drops.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

MinisignKeys::MinisignKeys() {
  const auto pub = (dir_.path() / "key.pub").string();
  run({"-G", "-W", "-p", pub, "-s", (dir_.path() / "key.sec").string()});
  public_key_ = read_file(pub);
}

std::string MinisignKeys::public_key_base64() const {
  return base64(public_key_);
}

std::string MinisignKeys::sign(std::string_view data, const std::string& trusted_comment, bool legacy) const {
  // Gives each call its own file name, also across threads, so signatures do not overwrite each
  // other.
  static std::atomic<int> counter{0};
  const auto file = (dir_.path() / ("file-" + std::to_string(counter++))).string();
  if (!utils::write_whole_file(file, data).ok()) throw std::runtime_error("cannot write " + file);
  std::vector<std::string> args = {
      "-S", "-s",           (dir_.path() / "key.sec").string(), "-m", file, "-x", file + ".minisig",
      "-t", trusted_comment};
  if (legacy) args.emplace_back("-l");
  run(args);
  return read_file(file + ".minisig");
}

}  // namespace brevane::testing
