/*
 * Feeds gunzip_first_member() whole, joined, shortened and altered gzip data, then tries its
 * output limit on both sides of the exact size.
 */
#include "utils/gzip.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "support/gzip.hpp"

namespace brevane::utils {
namespace {

using Outcome = Gunzipped::Outcome;

TEST(Gunzip, DecodesOneMemberAndChecksIt) {
  const std::string text = R"({"projectId":"p","logs":[]})";
  const std::string gz = testing::gzip(text);
  std::string bad_crc = gz;
  // A gzip member ends with a 4-byte CRC-32 followed by a 4-byte length. The sixth byte from the
  // end therefore lies in the checksum, and the second from the end, changed below, in the length.
  bad_crc[bad_crc.size() - 6] ^= 0x01;
  std::string bad_length = gz;
  bad_length[bad_length.size() - 2] ^= 0x01;
  std::string bad_magic = gz;
  bad_magic[0] = 0x1e;
  std::string bad_data = gz;
  // The fixed header takes 10 bytes, so with no optional fields after it index 12 is inside the
  // compressed data.
  bad_data[12] ^= 0x55;
  struct Case {
    const char* name;
    std::string input;
    Outcome outcome;
    std::string data;
  };
  for (const auto& [name, input, outcome, data] : {
           Case{"plain member", gz, Outcome::ok, text},
           Case{"two members: only the first", gz + testing::gzip("second"), Outcome::ok, text},
           Case{"trailing garbage after the member", gz + "garbage", Outcome::ok, text},
           Case{"empty", "", Outcome::corrupt, ""},
           Case{"not gzip", text, Outcome::corrupt, ""},
           Case{"cut short", gz.substr(0, gz.size() - 3), Outcome::corrupt, ""},
           Case{"header only", gz.substr(0, 10), Outcome::corrupt, ""},
           Case{"wrong checksum", bad_crc, Outcome::corrupt, ""},
           Case{"wrong length", bad_length, Outcome::corrupt, ""},
           Case{"wrong magic", bad_magic, Outcome::corrupt, ""},
           Case{"damaged deflate data", bad_data, Outcome::corrupt, ""},
       }) {
    const Gunzipped out = gunzip_first_member(input, 1 << 20);
    EXPECT_EQ(out.outcome, outcome) << name;
    // The data is compared for good input only; the tests do not settle what it holds after a
    // failure.
    if (outcome == Outcome::ok) {
      EXPECT_EQ(out.data, data) << name;
    }
  }
}

TEST(Gunzip, StopsAtTheOutputBound) {
  const std::string big(1 << 20, 'a');
  const std::string gz = testing::gzip(big);
  // The limit is inclusive: 1048576 bytes fit a limit of 1048576, and a limit of 1048575 is one
  // too few.
  EXPECT_EQ(gunzip_first_member(gz, big.size()).outcome, Outcome::ok);
  EXPECT_EQ(gunzip_first_member(gz, big.size() - 1).outcome, Outcome::too_large);
}

}  // namespace
}  // namespace brevane::utils
