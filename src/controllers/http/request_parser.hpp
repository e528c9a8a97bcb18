#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/message.hpp>

namespace brevane::http {

// Reads one request: the head into `head`, the body into `body` (or only counted, when discarded), with
// a body limit that the caller sets once the route is known. Cookie values longer than a header field
// can hold are left out instead of failing the request: nothing here reads cookies, and browsers send
// every cookie of localhost.
class RequestParser : public boost::beast::http::basic_parser<true> {
 public:
  RequestParser() { body_limit(boost::none); }  // the limit below applies instead

  boost::beast::http::request_header<> head;
  std::string body;
  std::size_t body_max = 0;
  bool discard_body = false;

 private:
  using error_code = boost::beast::error_code;
  using string_view = boost::beast::string_view;

  void on_request_impl(boost::beast::http::verb method, string_view method_str, string_view target, int version,
                       error_code&) override {
    if (method == boost::beast::http::verb::unknown) {
      head.method_string(method_str);
    } else {
      head.method(method);
    }
    head.target(target);
    head.version(version);
  }
  void on_response_impl(int, string_view, int, error_code&) override {}
  void on_field_impl(boost::beast::http::field name, string_view name_string, string_view value,
                     error_code& ec) override {
    // A field holds at most 64 KiB.
    if (value.size() + name_string.size() + 4 > 0xFFFF) {
      if (name == boost::beast::http::field::cookie) return;
      ec = boost::beast::http::error::header_limit;
      return;
    }
    head.insert(name, name_string, value);
  }
  void on_header_impl(error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) override {
    if (!discard_body && length && *length <= body_max) body.reserve(static_cast<std::size_t>(*length));
  }
  std::size_t on_body_impl(string_view piece, error_code& ec) override {
    received_ += piece.size();
    if (received_ > body_max) {
      ec = boost::beast::http::error::body_limit;
      return 0;
    }
    if (!discard_body) body.append(piece.data(), piece.size());
    return piece.size();
  }
  void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, string_view piece, error_code& ec) override {
    return on_body_impl(piece, ec);
  }
  void on_finish_impl(error_code&) override {}

  std::size_t received_ = 0;
};

}  // namespace brevane::http
