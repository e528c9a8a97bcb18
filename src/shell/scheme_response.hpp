#pragma once

#include <string>
#include <utility>
#include <vector>

#include <webkit2/webkit2.h>

namespace brevane::shell {

// One answer to a request on one of our schemes. Every answer carries its Content-Type and `nosniff`;
// `headers` are the ones it adds.
struct SchemeResponse {
  int status = 200;
  const char* reason = "OK";
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Finishes the request with the response (on the main thread).
void finish_with_response(WebKitURISchemeRequest* request, SchemeResponse response);

// Finishes the request with a GIO error: the page's fetch fails without an answer.
void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* text);

}  // namespace brevane::shell
