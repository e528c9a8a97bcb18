#include "utils/upper_case.hpp"

#include <gtest/gtest.h>

namespace brevane::utils {
namespace {

TEST(ToUpperUnicode, FullMappingsWithoutLocaleRules) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (auto [in, out] : {
           Case{"warn", "WARN"},
           Case{"", ""},
           Case{"Error-2", "ERROR-2"},
           Case{"straße", "STRASSE"},  // one letter becomes two
           Case{"ﬁx", "FIX"},          // ligature expands
           Case{"ŉ", "ʼN"},
           Case{"warnung für ärger", "WARNUNG FÜR ÄRGER"},
           Case{"ошибка", "ОШИБКА"},
           Case{"σφάλμα", "ΣΦΆΛΜΑ"},  // accents kept, as outside the Greek locale
           Case{"info i", "INFO I"},  // no Turkish dotted capital I
           Case{"日志", "日志"},
       }) {
    EXPECT_EQ(to_upper_unicode(in), out) << in;
  }
}

}  // namespace
}  // namespace brevane::utils
