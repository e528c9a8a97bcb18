/*
 * Compresses a text in memory into one gzip member with a single zlib call.
 */
#include "support/gzip.hpp"

#include <zlib.h>

#include <stdexcept>

namespace brevane::testing {

std::string gzip(std::string_view text) {
  z_stream zs{};
  // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its own.
  if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // Sized for the worst case, so one Z_FINISH call can complete.
  std::string out(deflateBound(&zs, text.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(zs.total_out);
  return out;
}

}  // namespace brevane::testing
