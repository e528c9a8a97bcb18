#include "shell/ipc_scheme.hpp"

#include <atomic>
#include <memory>
#include <string>

#include "config/app_config.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/gtk_shell.hpp"
#include "shell/main_thread.hpp"

namespace brevane::shell {
namespace {

constexpr const char* kDropped = "the call was dropped without an answer";

void finish(WebKitURISchemeRequest* request, const Result<std::string>& answer) {
  const std::string& text = answer.ok() ? answer.value() : answer.error().text;
  auto* body = new std::string(text);
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), +[](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, answer.ok() ? 200 : 400, answer.ok() ? "OK" : "Bad Request");
  const char* type = answer.ok() ? "application/json" : "text/plain; charset=utf-8";
  webkit_uri_scheme_response_set_content_type(response, type);
  const std::string origin(config::kAssetOrigin);
  set_response_headers(response, {{"Content-Type", type},
                                  {"X-Content-Type-Options", "nosniff"},
                                  {"Access-Control-Allow-Origin", origin.c_str()}});
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void refuse(WebKitURISchemeRequest* request, const char* text) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, text);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Owns the request until it is answered; a reply that is dropped unanswered still finishes it.
class PendingCall {
 public:
  explicit PendingCall(WebKitURISchemeRequest* request)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~PendingCall() { answer(make_error(ErrorKind::internal, kDropped)); }
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;

  void answer(Result<std::string> result) {
    WebKitURISchemeRequest* request = request_.exchange(nullptr);
    if (request == nullptr) return;
    run_on_main([request, result = std::move(result)] {
      finish(request, result);
      g_object_unref(request);
    });
  }

 private:
  std::atomic<WebKitURISchemeRequest*> request_;
};

std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  char buffer[16384];
  while (true) {
    gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  g_object_unref(stream);
  return body;
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  ShellWindow* window = shell.find(webkit_uri_scheme_request_get_web_view(request));
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers != nullptr ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (window == nullptr || !window->page_is_ours() || origin == nullptr || config::kAssetOrigin != origin ||
      method == nullptr || std::string_view(method) != "POST") {
    refuse(request, "refused: not a page of this application");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  char* unescaped = g_uri_unescape_string(path != nullptr && path[0] == '/' ? path + 1 : "", nullptr);
  if (unescaped == nullptr) {
    refuse(request, "refused: malformed command name");
    return;
  }
  std::string name(unescaped);
  g_free(unescaped);
  auto pending = std::make_shared<PendingCall>(request);
  shell.call(window->label(), name, read_body(request),
             [pending](Result<std::string> result) { pending->answer(std::move(result)); });
}

}  // namespace

void register_ipc_scheme(WebKitWebContext* context, GtkShell& shell) {
  const std::string scheme(config::kIpcScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace brevane::shell
