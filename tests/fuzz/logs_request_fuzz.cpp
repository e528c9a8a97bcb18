// libFuzzer target for what a client controls on POST /logs and the query API: the batch reader, the
// gzip decoder in front of it, and the query-string reader. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "controllers/http/query_string.hpp"
#include "models/logs_request.hpp"
#include "utils/gzip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brevane;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      auto read = models::read_logs_request(input);
      if (read.ok()) {
        // Every accepted record can be written back out.
        for (const auto& e : read->logs) {
          if (e.context) (void)e.context->dump();
        }
      }
      break;
    }
    case 1: {
      const auto inflated = utils::gunzip_first_member(input, 1 << 20);
      if (inflated.outcome == utils::Gunzipped::Outcome::ok) (void)models::read_logs_request(inflated.data);
      break;
    }
    default:
      (void)http::read_logs_query_string(input);
      (void)http::read_tail_query_string(input);
      (void)http::percent_decode_utf8(input);
      break;
  }
  return 0;
}
