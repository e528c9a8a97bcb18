/*
 * Compares the text built by JsonWriter and JsonValue byte for byte with what is expected.
 * JsonWriter appends to a string owned by the caller, so the tests read the result from that
 * string; JsonValue is parsed or built in memory and then dumped.
 */
#include "utils/json_writer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "utils/json_value.hpp"

namespace brevane::utils {
namespace {

TEST(JsonWriter, EscapesWhatJsonRequiresAndKeepsUtf8) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The slash and the byte 0x7F stay as they are, since JSON does not require escaping them.
  // Explicit lengths keep the NUL in the input.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"é€😀", "\"é€😀\""},
  };
  for (const auto& c : cases) {
    std::string out;
    JsonWriter(out).string(c.in);
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_TRUE(nlohmann::json::accept(out)) << out;
  }
}

TEST(JsonWriter, ReplacesInvalidUtf8FromTheDatabase) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in;
    std::string out;
  };
  // A cut-off but valid start such as E2 82 becomes one replacement character. In ED A0 80 the
  // second byte may not follow the first, so each of the three bytes is replaced. The literal
  // "a\xff" is split because the hex escape would otherwise take in the b.
  const Case cases[] = {
      {"a\xff"
       "b",
       "a" + fffd + "b"},
      {"\xc0\xaf", fffd + fffd},  // overlong lead bytes are never valid
      {"\xe2\x82", fffd},         // truncated: one replacement for the valid prefix
      {"\xe2\x82x", fffd + "x"},
      {"\xed\xa0\x80", fffd + fffd + fffd},             // surrogate
      {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80\xbf", fffd + fffd},                        // stray continuation bytes
      {"\xf0\x9f\x98", fffd},
  };
  for (const auto& c : cases) {
    std::string out;
    JsonWriter(out).string(c.in);
    EXPECT_EQ(out, "\"" + c.out + "\"");
    EXPECT_TRUE(nlohmann::json::accept(out)) << out;
  }
}

TEST(JsonWriter, SeparatesMembersAndElements) {
  std::string out;
  JsonWriter w(out);
  w.begin_object();
  w.key("a").begin_array().i64(-1).boolean(true).null().raw(R"({"x":1})").end_array();
  w.key("b").begin_object().end_object();
  w.key("c").begin_array().end_array();
  // An absent optional still writes its key, with null as the value.
  w.key("d").opt_string(std::nullopt).key("e").opt_i32(7).key("f").i64(INT64_MIN);
  w.end_object();
  EXPECT_EQ(out, R"({"a":[-1,true,null,{"x":1}],"b":{},"c":[],"d":null,"e":7,"f":-9223372036854775808})");
}

TEST(JsonValue, DumpsCompactWithKeysInByteOrderAtEveryDepth) {
  // Byte order puts "B" (0x42) before "a" (0x61), and "é", which starts with 0xC3, last.
  auto v = JsonValue::parse(R"( {"b": 1, "a": {"d": [ {"z": 1, "y": 2} ], "c": "é"}, "B": null, "é": 0} )");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->dump(), R"({"B":null,"a":{"c":"é","d":[{"y":2,"z":1}]},"b":1,"é":0})");
  EXPECT_FALSE(JsonValue::parse("{not json"));
  EXPECT_FALSE(JsonValue::parse(""));

  // Invalid UTF-8 inside a value built in memory is replaced, not thrown.
  const JsonValue bad(nlohmann::json{{"k", std::string("\xff")}});
  EXPECT_EQ(bad.dump(), "{\"k\":\"\xEF\xBF\xBD\"}");

  // Moving from *v leaves the optional itself engaged, so v may still be dereferenced below.
  JsonValue moved = std::move(*v);
  EXPECT_TRUE(v->is_null());  // a moved-from value reads as null
  EXPECT_EQ(v->dump(), "null");
}

}  // namespace
}  // namespace brevane::utils
