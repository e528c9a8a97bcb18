/*
 * Carries a page's command from a WebKit scheme request to the shell and its reply back. The
 * request handler checks the window, origin and method, takes the command name from the path and
 * the arguments from the body, and hands both to the shell with a callback. That callback shares
 * ownership of a pending call, which keeps the request alive until a reply arrives on whatever
 * thread. The first reply wins and is finished on the main thread.
 */
#include "shell/ipc_scheme.hpp"

#include <atomic>
#include <memory>
#include <string>

#include "config/app_config.hpp"
#include "shell/gtk_shell.hpp"
#include "shell/main_thread.hpp"
#include "shell/scheme_response.hpp"

namespace brevane::shell {
namespace {

constexpr const char* kDropped = "the call was dropped without an answer";
// The page's name for a call it may cancel (its reads); only the same window can cancel it.
constexpr const char* kCallIdHeader = "Brevane-Call";

// A failed command is still a complete HTTP response, so the page can read the error text. The
// allow-origin header is needed because the page's origin differs from this scheme's.
void finish(WebKitURISchemeRequest* request, const Result<std::string>& answer) {
  SchemeResponse response;
  response.headers = {{"Access-Control-Allow-Origin", std::string(config::kAssetOrigin)}};
  if (answer.ok()) {
    response.content_type = "application/json";
    response.body = answer.value();
  } else {
    response.status = 400;
    response.reason = "Bad Request";
    response.content_type = "text/plain; charset=utf-8";
    response.body = answer.error().text;
  }
  finish_with_response(request, std::move(response));
}

void refuse(WebKitURISchemeRequest* request, const char* text) {
  finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED, text);
}

// Owns the request until it is answered; a reply that is dropped unanswered still finishes it.
class PendingCall {
 public:
  // The extra reference keeps the request alive after WebKit's callback has returned, since the
  // reply may come much later.
  explicit PendingCall(WebKitURISchemeRequest* request)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~PendingCall() { answer(make_error(ErrorKind::internal, kDropped)); }
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;

  void answer(Result<std::string> result) {
    // The exchange lets one caller take the pointer; a second reply, or the destructor after a
    // normal one, finds null and does nothing.
    WebKitURISchemeRequest* request = request_.exchange(nullptr);
    if (request == nullptr) return;
    run_on_main([request, result = std::move(result)] {
      // The reference taken in the constructor is released here. The lambda carries a plain
      // pointer because std::function may copy it, and a copy must not count as another owner.
      g_autoptr(WebKitURISchemeRequest) owned = request;
      finish(owned, result);
    });
  }

 private:
  std::atomic<WebKitURISchemeRequest*> request_;
};

std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
  g_autoptr(GInputStream) stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  char buffer[16384];
  while (true) {
    gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  return body;
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  ShellWindow* window = shell.find(webkit_uri_scheme_request_get_web_view(request));
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers != nullptr ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // Missing headers leave origin null and are refused here, so the later header lookup can rely on
  // them.
  if (window == nullptr || !window->page_is_ours() || origin == nullptr || config::kAssetOrigin != origin ||
      method == nullptr || std::string_view(method) != "POST") {
    refuse(request, "refused: not a page of this application");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Drops the leading slash and decodes escapes: "/a%3Ab" gives "a:b". A broken escape such as
  // "%zz" gives null.
  g_autofree char* name = g_uri_unescape_string(path != nullptr && path[0] == '/' ? path + 1 : "", nullptr);
  if (name == nullptr) {
    refuse(request, "refused: malformed command name");
    return;
  }
  const char* call_id = soup_message_headers_get_one(headers, kCallIdHeader);
  // Shared because the callback must be copyable; when its last copy goes unanswered, the
  // destructor replies.
  auto pending = std::make_shared<PendingCall>(request);
  shell.call(
      window->label(), name, read_body(request),
      [pending](Result<std::string> result) { pending->answer(std::move(result)); },
      call_id != nullptr ? call_id : "");
}

}  // namespace

// The shell is passed as a bare pointer, so it must outlive the context's use of the scheme.
void register_ipc_scheme(WebKitWebContext* context, GtkShell& shell) {
  const std::string scheme(config::kIpcScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace brevane::shell
