#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace brevane {

// What went wrong, in one word; the text carries the exact message that reaches the caller.
enum class ErrorKind {
  database,      // SQLite reported an error
  decode,        // a row or value did not have the expected shape
  pool_timeout,  // no pooled connection within the acquire limit
  cancelled,     // a read whose caller no longer wants its answer
  io,            // file system or operating system
  invalid,       // bad input from a caller
  too_deep,      // input nested deeper than its reader allows
  too_large,     // input holding more items than its reader allows
  not_found,
  internal,
};

struct Error {
  ErrorKind kind = ErrorKind::internal;
  std::string text;
  // The database's extended result code when the database reported the error, otherwise 0.
  int db_code = 0;

  friend bool operator==(const Error&, const Error&) = default;
};

// A value or the error that prevented it. Errors are values: they travel up unchanged to where they
// are answered; nothing here throws.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }

  const Error& error() const& { return std::get<1>(state_); }
  Error&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  [[nodiscard]] bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const& { return error_; }
  Error&& error() && { return std::move(error_); }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

inline Error make_error(ErrorKind kind, std::string text) {
  return Error{kind, std::move(text)};
}

}  // namespace brevane

#define BREVANE_CONCAT_INNER(a, b) a##b
#define BREVANE_CONCAT(a, b) BREVANE_CONCAT_INNER(a, b)

// Returns the error of a failed Result from the enclosing function.
#define BREVANE_TRY(expr) BREVANE_TRY_IMPL(BREVANE_CONCAT(brevane_try_status_, __LINE__), expr)
#define BREVANE_TRY_IMPL(tmp, expr)               \
  do {                                            \
    auto&& tmp = (expr);                          \
    if (!tmp.ok()) return std::move(tmp).error(); \
  } while (false)

// `BREVANE_TRY_ASSIGN(auto rows, fetch(...));` declares or assigns the value, or returns the error.
#define BREVANE_TRY_ASSIGN(lhs, expr) BREVANE_TRY_ASSIGN_IMPL(BREVANE_CONCAT(brevane_try_, __LINE__), lhs, expr)
#define BREVANE_TRY_ASSIGN_IMPL(tmp, lhs, expr) \
  auto tmp = (expr);                            \
  if (!tmp.ok()) return std::move(tmp).error(); \
  lhs = std::move(tmp).value()
