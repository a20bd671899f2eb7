#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and runs
# each for the given number of seconds (default 30), starting from its seed corpus in fuzz/corpus/.
# A crash, a hang or a sanitizer report fails the run. The long run: bash scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
bash scripts/install-deps.sh
for package in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || {
    [ "$(id -u)" -eq 0 ] && s="" || s=sudo
    $s apt-get update -qq && DEBIAN_FRONTEND=noninteractive $s apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev
    break
  }
done
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DCLIPHARBOR_FUZZ=ON
cmake --build build-fuzz
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$PWD/build-fuzz/runtime"
# A smaller quarantine than the default keeps long runs inside the memory limit (freed memory held back
# for use-after-free detection otherwise grows the process to gigabytes over millions of inputs).
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:quarantine_size_mb=64 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Seeds kept elsewhere in the tree: the test fixtures and the shipped data files.
declare -A extra_seeds=([fuzz_resolvers]=tests/data/sites [fuzz_profile_string]=data/Langs [fuzz_rtf]=tests/data/rtf)
failed=0
for target in $(ls fuzz/corpus); do
  work="build-fuzz/corpus/$target"
  mkdir -p "$work" "build-fuzz/crashes/$target"
  log="build-fuzz/$target.log"
  if build-fuzz/fuzz/"$target" "$work" "fuzz/corpus/$target" ${extra_seeds[$target]:-} -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target/" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    echo "fuzz $target: ok, ${runs:-?} runs in ${seconds}s, $cov"
  else
    echo "fuzz $target: FAILED (see $log)"; tail -30 "$log"; failed=1
  fi
done
exit $failed
