#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "models/ids.hpp"

namespace brevane::models {
namespace {

// What the types are for: no id is made from a bare value, nor taken for another kind of id, by accident.
static_assert(!std::is_convertible_v<std::string, ProjectId>);
static_assert(!std::is_convertible_v<const char*, BucketId>);
static_assert(!std::is_convertible_v<std::int64_t, LogId>);
static_assert(!std::is_convertible_v<std::int64_t, EpochMs>);
static_assert(!std::is_constructible_v<ProjectId, BucketId>);
static_assert(!std::is_constructible_v<BucketId, ProjectId>);
static_assert(!std::is_constructible_v<LogId, EpochMs>);
static_assert(!std::is_convertible_v<ProjectId, std::string>);

template <class A, class B>
concept EqualityComparable = requires(const A& a, const B& b) {
  a == b;
};
static_assert(EqualityComparable<ProjectId, ProjectId>);
static_assert(!EqualityComparable<ProjectId, BucketId>);
static_assert(!EqualityComparable<LogId, EpochMs>);

TEST(Ids, CompareByTheirValues) {
  EXPECT_EQ(ProjectId{"p"}, ProjectId{std::string("p")});
  EXPECT_NE(BucketId{"p:a"}, BucketId{"p:b"});
  EXPECT_LT(BucketId{"p:a"}, BucketId{"p:b"});
  EXPECT_LT(LogId{-1}, LogId{2});
  EXPECT_GT(EpochMs{1'700'000'000'000}, EpochMs{0});
  EXPECT_EQ(ProjectId{}.value, "");
  EXPECT_EQ(LogId{}.value, 0);
}

}  // namespace
}  // namespace brevane::models
