#include "models/json_rpc.hpp"

#include <array>
#include <cmath>
#include <exception>
#include <string_view>

#include "utils/json_value.hpp"

namespace brevane::models {
namespace {

using Json = nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

constexpr std::array<std::string_view, 4> kMembers = {"jsonrpc", "id", "method", "params"};

Error unreadable(std::string text) {
  return make_error(ErrorKind::invalid, std::move(text));
}

// Builds the value like the library's own parser, but stops at nesting deeper than the limit, at a number
// no double can hold, and at a request member given twice (the library would keep the last silently).
class StrictBuilder {
 public:
  explicit StrictBuilder(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const std::string& text) {
    if (!std::isfinite(value)) return fail("number out of range");
    return dom_.number_float(value, text);
  }
  bool string(std::string& value) { return dom_.string(value); }
  bool binary(Json::binary_t& value) { return dom_.binary(value); }

  bool start_object(std::size_t size) {
    if (!enter()) return false;
    if (depth_ == 1) top_level_object_ = true;
    return dom_.start_object(size);
  }
  bool key(std::string& name) {
    if (depth_ == 1 && top_level_object_) {
      for (std::size_t i = 0; i < kMembers.size(); ++i) {
        if (name != kMembers[i]) continue;
        if (seen_[i]) return fail("duplicate field `" + name + "`");
        seen_[i] = true;
      }
    }
    return dom_.key(name);
  }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) {
    if (!enter()) return false;
    return dom_.start_array(size);
  }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& e) {
    return fail(e.what());
  }

  [[nodiscard]] const std::string& failure() const { return failure_; }

 private:
  bool enter() {
    if (++depth_ > kJsonRpcMaxDepth) return fail("recursion limit exceeded");
    return true;
  }
  bool fail(std::string text) {
    if (failure_.empty()) failure_ = std::move(text);
    return false;
  }

  DomBuilder dom_;
  std::size_t depth_ = 0;
  bool top_level_object_ = false;
  std::array<bool, kMembers.size()> seen_{};
  std::string failure_;
};

std::optional<Json> present(Json value) {
  if (value.is_null()) return std::nullopt;
  return value;
}

Result<JsonRpcRequest> from_object(Json& object) {
  JsonRpcRequest request;
  auto jsonrpc = object.find("jsonrpc");
  if (jsonrpc == object.end()) return unreadable("missing field `jsonrpc`");
  if (!jsonrpc->is_string()) return unreadable("invalid type for `jsonrpc`, expected a string");
  request.jsonrpc = jsonrpc->get<std::string>();
  auto method = object.find("method");
  if (method == object.end()) return unreadable("missing field `method`");
  if (!method->is_string()) return unreadable("invalid type for `method`, expected a string");
  request.method = method->get<std::string>();
  if (auto id = object.find("id"); id != object.end()) request.id = present(std::move(*id));
  if (auto params = object.find("params"); params != object.end()) request.params = present(std::move(*params));
  return request;
}

Result<JsonRpcRequest> from_array(Json& array) {
  if (array.size() < 3 || array.size() > 4) return unreadable("invalid length, expected 3 or 4 elements");
  if (!array[0].is_string() || !array[2].is_string()) {
    return unreadable("invalid type for `jsonrpc` or `method`, expected a string");
  }
  JsonRpcRequest request;
  request.jsonrpc = array[0].get<std::string>();
  request.id = present(std::move(array[1]));
  request.method = array[2].get<std::string>();
  if (array.size() == 4) request.params = present(std::move(array[3]));
  return request;
}

std::string envelope_start(const Json& id) {
  return R"({"jsonrpc":"2.0","id":)" + utils::dump_compact(id);
}

}  // namespace

Result<JsonRpcRequest> read_json_rpc_request(std::string_view body) {
  Json root;
  StrictBuilder builder(root);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(body, &builder, Json::input_format_t::json, true);
  } catch (const std::exception& e) {
    return unreadable(e.what());
  }
  if (!parsed) return unreadable(builder.failure().empty() ? "invalid JSON" : builder.failure());
  if (root.is_object()) return from_object(root);
  if (root.is_array()) return from_array(root);
  return unreadable("invalid type, expected a request object");
}

std::string write_json_rpc_result(const Json& id, const Json& result) {
  return envelope_start(id) + R"(,"result":)" + utils::dump_compact(result) + "}";
}

std::string write_json_rpc_error(const Json& id, const JsonRpcError& error) {
  const Json message = error.message;
  return envelope_start(id) + R"(,"error":{"code":)" + std::to_string(error.code) + R"(,"message":)" +
         utils::dump_compact(message) + "}}";
}

}  // namespace brevane::models
