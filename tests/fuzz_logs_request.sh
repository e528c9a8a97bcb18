#!/usr/bin/env bash
# Builds the libFuzzer target of the POST /logs reader (clang, AddressSanitizer, UBSan) and runs it for a
# bounded time from the seed corpus; FUZZ_SECONDS sets the time (default 20). Never unbounded.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/debug}
out="$build_dir/fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc \
  tests/fuzz/logs_request_fuzz.cpp src/models/logs_request.cpp src/utils/strict_json.cpp src/utils/json_value.cpp \
  src/utils/json_writer.cpp src/utils/gzip.cpp src/utils/utf8.cpp src/utils/debug_quote.cpp \
  src/controllers/http/query_string.cpp -lfmt -lz -licuuc \
  -o "$out/logs_request_fuzz"
"$out/logs_request_fuzz" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$out/corpus" tests/fuzz/corpus 2>&1 | tail -n 15
