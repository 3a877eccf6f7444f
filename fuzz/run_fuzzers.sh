#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer programs with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then runs each target in turn for
# FUZZ_SECONDS seconds (default 60), one process at a time.
#
#   FUZZ_SECONDS=1800 make fuzz                 half an hour per target
#   FUZZ_TARGETS=compile FUZZ_SECONDS=300 make fuzz
#
# The corpus that each run grows is kept in build/fuzz/corpus/NAME; the seeds
# are the embedded scenario, fuzz/corpus/NAME and fuzz/regressions/NAME.
# A finding is saved as build/fuzz/findings/NAME-crash-... (or -timeout-,
# -oom-, -leak-); the script then stops with status 1. Every finding belongs
# in fuzz/regressions/NAME, with a test of the behaviour it showed.
# Per-target logs, with the executions in the final statistics, go to
# build/fuzz/logs/NAME.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"field_reader compile check"}
build=build/fuzz

# clang and its libFuzzer runtime, installed when missing (CI runs as root).
fuzzer_links() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cc"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cc" -o "$probe/p" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}
if ! fuzzer_links; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "fuzz: clang with libFuzzer is missing; as root: apt-get install clang libclang-rt-dev" >&2
    exit 1
  fi
  echo "fuzz: installing clang and its libFuzzer runtime" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-dev >/dev/null
  fuzzer_links || { echo "fuzz: clang still cannot link a libFuzzer program" >&2; exit 1; }
fi

# -O1 keeps the fuzzer fast; asserts stay on (no NDEBUG), they are invariants.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSCENGEN_SANITIZE=ON -DSCENGEN_FUZZ=ON -DSCENGEN_TESTS=OFF >/dev/null
build_targets=(fuzz_seeds)
for target in $targets; do build_targets+=("fuzz_$target"); done
cmake --build "$build" -j "${JOBS:-2}" --target "${build_targets[@]}"

mkdir -p "$build/findings" "$build/logs"
"$build/fuzz_seeds" "$build/seeds/compile" "$build/seeds/field_reader" "$build/seeds/check"

status=0
for target in $targets; do
  mkdir -p "$build/corpus/$target"
  log="$build/logs/$target.log"
  echo "fuzz: $target for $seconds s (log: $log)"
  # New inputs go to the first folder; the others are read-only seeds.
  if ! "./$build/fuzz_$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -dict=fuzz/scenario.dict -print_final_stats=1 \
      -artifact_prefix="$build/findings/$target-" \
      "$build/corpus/$target" "$build/seeds/$target" "fuzz/corpus/$target" "fuzz/regressions/$target" \
      >"$log" 2>&1; then
    echo "fuzz: $target FOUND A FAULT; see $log and $build/findings/" >&2
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done [0-9]+ runs' "$log" | sed "s/^/fuzz: $target: /" || true
done
exit $status
