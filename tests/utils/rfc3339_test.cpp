/*
 * Checks the text rfc3339() gives for time points built from nanosecond counts before and after
 * 1970.
 */
#include "utils/rfc3339.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace brevane::utils {
namespace {

TEST(Rfc3339, UtcWithAsManyFractionDigitsAsTheSubSecondNeeds) {
  struct Case {
    std::int64_t ns;
    const char* text;
  };
  // The fraction has 0, 3, 6 or 9 digits, the shortest that loses nothing: 42'100'000 ns is no
  // whole number of milliseconds, so it shows as .042100.
  for (auto [ns, text] : {
           Case{0, "1970-01-01T00:00:00+00:00"},
           Case{1'714'566'605'000'000'000, "2024-05-01T12:30:05+00:00"},
           Case{1'714'566'605'042'000'000, "2024-05-01T12:30:05.042+00:00"},
           Case{1'714'566'605'042'100'000, "2024-05-01T12:30:05.042100+00:00"},
           Case{1'714'566'605'000'000'007, "2024-05-01T12:30:05.000000007+00:00"},
           Case{951'782'400'000'000'000, "2000-02-29T00:00:00+00:00"},
           // Before 1970 the second is floored: 1 ns before the epoch is the last nanosecond of 1969.
           Case{-1, "1969-12-31T23:59:59.999999999+00:00"},
           Case{-1'000'000, "1969-12-31T23:59:59.999+00:00"},
           Case{-2'208'988'800'000'000'000, "1900-01-01T00:00:00+00:00"},
       }) {
    // The cast is explicit because the clock's tick may be coarser than a nanosecond. Cases such
    // as -1 need a tick of one nanosecond, as libstdc++ has.
    const std::chrono::system_clock::time_point t{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ns))};
    EXPECT_EQ(rfc3339(t), text) << ns;
  }
}

}  // namespace
}  // namespace brevane::utils
