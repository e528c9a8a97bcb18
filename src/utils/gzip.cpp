/*
 * Decodes one gzip member with zlib, feeding input and taking output in pieces, and either keeps
 * the bytes or only counts them. Both public functions run the same loop, so measuring and
 * decoding the same input with the same limit agree on outcome and size. The zlib state sits in a
 * scope object, so every early return releases it. Each failure hands back empty data and size 0,
 * never a partial result.
 */
#include "utils/gzip.hpp"

#include <zlib.h>

#include <algorithm>

namespace brevane::utils {

namespace {

constexpr std::size_t kChunk = 32 * 1024;

class Inflater {
 public:
  Inflater() { ok_ = inflateInit2(&stream_, 15 + 16) == Z_OK; }  // 16: gzip wrapper only
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  // The zlib state belongs to this one stream; a copy would end it a second time.
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  z_stream& stream() { return stream_; }

 private:
  // Zeroed before inflateInit2 reads it: null allocator fields select zlib's own, and avail_in of
  // 0 makes the loop load the first chunk.
  z_stream stream_{};
  bool ok_ = false;
};

}  // namespace

namespace {

// With `keep`, the output goes into out.data; without, it is counted in one reused buffer.
Gunzipped inflate_first_member(std::string_view compressed, std::size_t max_output, bool keep) {
  using Outcome = Gunzipped::Outcome;
  Gunzipped out;
  Inflater inflater;
  if (!inflater.ok()) return {Outcome::corrupt, {}, 0};
  z_stream& zs = inflater.stream();
  std::size_t offset = 0;
  std::size_t produced = 0;
  for (;;) {
    if (zs.avail_in == 0 && offset < compressed.size()) {
      const std::size_t n = std::min(kChunk, compressed.size() - offset);
      // zlib's interface is not const-correct; it never writes to the input.
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + offset));
      zs.avail_in = static_cast<uInt>(n);
      offset += n;
    }
    // When only measuring, each round overwrites the same 32 KiB from the start.
    const std::size_t base = keep ? produced : 0;
    // Gives every inflate call a full chunk of room. If the first round produced 10,000 bytes,
    // 22,768 are left of 32,768, so the buffer grows to 42,768.
    if (out.data.size() - base < kChunk) out.data.resize(base + kChunk);
    zs.next_out = reinterpret_cast<Bytef*>(out.data.data() + base);
    zs.avail_out = static_cast<uInt>(out.data.size() - base);
    const uInt before_out = zs.avail_out;
    const uInt before_in = zs.avail_in;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    produced += before_out - zs.avail_out;
    // Checked after each call, so at most one chunk is decoded past the limit; output of exactly
    // max_output bytes is accepted.
    if (produced > max_output) return {Outcome::too_large, {}, 0};
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR) {
      // No progress possible: the input ended before the member did.
      if (zs.avail_in == 0 && offset >= compressed.size()) return {Outcome::corrupt, {}, 0};
      if (before_in == zs.avail_in && before_out == zs.avail_out) return {Outcome::corrupt, {}, 0};
      continue;
    }
    if (rc != Z_OK) return {Outcome::corrupt, {}, 0};
    // Input used up with output room to spare means the member is cut short. With a full output
    // buffer zlib may still hold pending bytes, so the loop goes round again.
    if (zs.avail_in == 0 && offset >= compressed.size() && zs.avail_out != 0) return {Outcome::corrupt, {}, 0};
  }
  if (!keep) {
    out.size = produced;
    out.data = std::string();
    return out;
  }
  // Cuts off the unused tail of the last chunk.
  out.data.resize(produced);
  out.size = produced;
  return out;
}

}  // namespace

Gunzipped gunzip_first_member(std::string_view compressed, std::size_t max_output) {
  return inflate_first_member(compressed, max_output, true);
}

Gunzipped measure_gunzip_first_member(std::string_view compressed, std::size_t max_output) {
  return inflate_first_member(compressed, max_output, false);
}

}  // namespace brevane::utils
