/*
 * Grows the statement text and its values in step, so the nth "?" takes the nth value. Calls must
 * follow the order in which the fragments stand in the statement.
 */
#include "db/sql_builder.hpp"

#include <algorithm>
#include <cassert>

namespace brevane::db {
namespace {

// Only the asserts use this, so a build with NDEBUG leaves it uncalled.
[[maybe_unused]] std::size_t placeholders(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '?'));
}

}  // namespace

SqlBuilder::SqlBuilder(std::string_view base, std::initializer_list<Value> values) {
  add(base, values);
}

SqlBuilder& SqlBuilder::add(std::string_view fragment, std::initializer_list<Value> values) {
  assert(placeholders(fragment) == values.size());
  sql_.append(fragment);
  binds_.insert(binds_.end(), values.begin(), values.end());
  return *this;
}

SqlBuilder& SqlBuilder::add_list(std::string_view fragment, std::span<const std::string> list,
                                 std::initializer_list<Value> leading) {
  const auto slot = fragment.find("{}");
  assert(slot != std::string_view::npos);
  assert(placeholders(fragment.substr(0, slot)) == leading.size());
  // List values are bound last, so a "?" after the braces would take one of them.
  assert(placeholders(fragment.substr(slot)) == 0);
  sql_.append(fragment.substr(0, slot));
  // Two elements turn "a = ? AND b IN ({})" into "a = ? AND b IN (?,?)"; an empty list leaves "IN
  // ()".
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) sql_.push_back(',');
    sql_.push_back('?');
  }
  sql_.append(fragment.substr(slot + 2));
  binds_.insert(binds_.end(), leading.begin(), leading.end());
  for (const std::string& item : list)
    binds_.emplace_back(item);
  return *this;
}

}  // namespace brevane::db
