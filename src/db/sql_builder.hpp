#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.hpp"

namespace brevane::db {

// Builds one parameterised statement from fixed fragments. Each fragment is appended together with the
// values of its own placeholders, so the text and the bound values cannot drift apart; a caller's value
// never becomes part of the text.
class SqlBuilder {
 public:
  explicit SqlBuilder(std::string_view base, std::initializer_list<Value> values = {});

  // A fragment with exactly one "?" per value.
  SqlBuilder& add(std::string_view fragment, std::initializer_list<Value> values = {});

  // A fragment holding "{}" where one "?" per list element goes, joined by "," (three give ?,?,?).
  // `leading` are the values of the "?" written before the "{}", bound first.
  SqlBuilder& add_list(std::string_view fragment, std::span<const std::string> list,
                       std::initializer_list<Value> leading = {});

  [[nodiscard]] const std::string& sql() const { return sql_; }
  [[nodiscard]] const std::vector<Value>& binds() const { return binds_; }

 private:
  std::string sql_;
  std::vector<Value> binds_;
};

}  // namespace brevane::db
