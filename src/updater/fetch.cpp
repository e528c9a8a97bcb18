/*
 * Downloads the body of one https address into memory with libcurl. Each https_get call sets up
 * its own handle and blocks until the transfer ends, while libcurl calls back to collect the body,
 * open sockets and, if asked, poll the cancel flag. The result is then judged in a fixed order:
 * size first, then transfer errors, then the HTTP status.
 */
#include "updater/fetch.hpp"

#include <sys/socket.h>

#include <cctype>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>

#include "config/app_config.hpp"

namespace brevane::updater {
namespace {

struct EasyFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// Collects the body. The flag is kept apart because libcurl reports a refused write only as a
// general write error, which would hide the reason.
struct Sink {
  std::string body;
  std::size_t max_bytes = 0;
  bool too_large = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // Counts what is already held, so a body of exactly max_bytes passes and one byte more fails.
  if (sink->body.size() + n > sink->max_bytes) {
    sink->too_large = true;
    return 0;  // makes libcurl stop with a write error
  }
  sink->body.append(data, n);
  return n;
}

// Any answer but 0 makes libcurl abort the transfer.
int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load() ? 1 : 0;
}

// libcurl opens its sockets without close-on-exec; a web process started meanwhile would inherit one.
curl_socket_t open_close_on_exec(void*, curlsocktype, curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

bool starts_with_https(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != kScheme[i]) return false;
  return true;
}

Error fetch_error(std::string_view url, std::string_view why) {
  return make_error(ErrorKind::io, fmt::format("cannot fetch {}: {}", url, why));
}

}  // namespace

Result<std::string> https_get(std::string_view url, const FetchOptions& options) {
  if (!starts_with_https(url)) return fetch_error(url, "only https addresses are allowed");
  static std::once_flag once;
  // The global set-up is for the whole process; call_once makes fetches that start together wait
  // for one set-up.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
  if (!curl) return fetch_error(url, "cannot start libcurl");
  CURL* c = curl.get();
  // libcurl needs a zero-terminated string, which a string_view does not promise.
  const std::string address(url);
  const std::string agent = fmt::format("{}/{}", config::kProductName, config::kVersion);
  char error_text[CURL_ERROR_SIZE] = {};
  Sink sink;
  sink.max_bytes = options.max_bytes;

  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  // Without its own limit a redirect could lead from https to plain http.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, options.max_redirects);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate names the host asked for.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.time_limit.count()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_limit.count()));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // called from worker threads
  // Stops early when the server announces too large a body; write_body catches one whose length
  // was not announced.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, open_close_on_exec);

  if (options.cancel != nullptr) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, check_cancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, options.cancel);
    // libcurl calls the progress function only when this is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }

  const CURLcode code = curl_easy_perform(c);
  // Must come before the general error check, which would report a body stopped by write_body as a
  // mere write error.
  if (sink.too_large || code == CURLE_FILESIZE_EXCEEDED)
    return fetch_error(url, fmt::format("the answer is larger than {} bytes", options.max_bytes));
  if (code != CURLE_OK)
    return fetch_error(url, error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // To libcurl a 404 page is a completed transfer, so the status needs its own check. After
  // redirects it is that of the last answer.
  if (status < 200 || status > 299) return fetch_error(url, fmt::format("the server answered {}", status));
  return std::move(sink.body);
}

}  // namespace brevane::updater
