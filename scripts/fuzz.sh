#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and fuzzes the named ones, or all of them.
#   scripts/fuzz.sh [SECONDS] [NAME...]      default: 600 seconds each, every target
# Environment:
#   FUZZ_OUT   where work corpora, logs and crashes go (default build-fuzz/out)
#   FUZZ_JOBS  targets fuzzed at once (default 4)
#   FUZZ_FORK  fuzzing processes per target (default 1); SECONDS is wall time,
#              so a target gets SECONDS x FUZZ_FORK of CPU
#   FUZZ_NICE  nice level (default 15)
# Each target starts from a copy of fuzz/corpus/NAME and grows it in
# $FUZZ_OUT/NAME/corpus; a crash lands in $FUZZ_OUT/NAME/ and fuzzing goes on.
# To keep what was found, minimise into the committed corpus:
#   scripts/fuzz.sh --merge NAME...
# A fixed finding goes into fuzz/corpus/NAME/ as regress-WHAT; merging keeps
# every committed seed and adds what the fuzzer found where it adds coverage.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
SALON_PACKAGES=("${SALON_PACKAGES[@]}" "${SALON_FUZZ_PACKAGES[@]}")
salon_ensure_packages
build=build-fuzz
out=${FUZZ_OUT:-$PWD/$build/out}
jobs=${FUZZ_JOBS:-4}
forks=${FUZZ_FORK:-1}
niceness=${FUZZ_NICE:-15}
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)

merge=0
if [[ ${1:-} == --merge ]]; then
  merge=1
  shift
  seconds=0
else
  seconds=${1:-600}
  [[ $# -gt 0 ]] && shift
fi
all=$(cd fuzz && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//')
names=${*:-$all}

CC=$cc CXX=$cxx cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALON_FUZZ=ON \
  -DSALON_TESTS=OFF -DSALON_BENCH=OFF >/dev/null
nice -n 10 cmake --build "$build" -j "$(nproc)" --target $(for n in $names; do echo "${n}_fuzz"; done)

# The layout-pictures target writes its input to a file each run: keep that in memory.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=${TMPDIR:-/dev/shm}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/fuzz/ubsan.supp

# The dictionary of a target, if it has one; the layout-pictures target reads layouts.
dict_of() {
  local n=$1
  [[ $n == layout_pictures ]] && n=layout
  for d in fuzz/dict/$n.dict fuzz/dicts/$n.dict; do
    [[ -f $d ]] && { echo "-dict=$d"; return; }
  done
}
# The seed folders of a target (the layout-pictures target also reads the layout seeds).
seeds_of() {
  echo "fuzz/corpus/$1"
  [[ $1 == layout_pictures ]] && echo "fuzz/corpus/layout"
  return 0
}

if [[ $merge == 1 ]]; then
  for n in $names; do
    fresh=$(mktemp -d)
    # The committed seeds stay as they are (hand-made cases and regress-* inputs
    # keep their names); what the fuzzer found joins them only where it adds
    # coverage. The layout-pictures seeds only add to the layout ones, which its
    # replay reads too.
    cp fuzz/corpus/"$n"/* "$fresh/"
    also=()
    if [[ $n == layout_pictures ]]; then
      for f in fuzz/corpus/layout/*; do
        [[ -e $fresh/$(basename "$f") ]] || { cp "$f" "$fresh/"; also+=("$(basename "$f")"); }
      done
    fi
    "$build/fuzz/${n}_fuzz" -merge=1 $(dict_of "$n") "$fresh" "$out/$n/corpus" >"$out/$n/merge.log" 2>&1
    for f in "${also[@]}"; do rm -f "$fresh/$f"; done
    rm -rf "fuzz/corpus/$n"
    mv "$fresh" "fuzz/corpus/$n"
    chmod 755 "fuzz/corpus/$n"
    echo "$n: $(ls "fuzz/corpus/$n" | wc -l) files, $(du -sh "fuzz/corpus/$n" | cut -f1)"
  done
  exit 0
fi

run_one() {
  local n=$1 dir=$out/$1
  mkdir -p "$dir/corpus"
  for s in $(seeds_of "$n"); do cp -n "$s"/* "$dir/corpus/" 2>/dev/null || true; done
  # A copy of the binary: fork mode starts it again and again, and a rebuild meanwhile must not matter.
  cp "$build/fuzz/${n}_fuzz" "$dir/"
  # Fork mode: a crash is saved and fuzzing goes on until the time is up.
  (cd "$dir" && nice -n "$niceness" "./${n}_fuzz" -fork="$forks" -ignore_crashes=1 \
     -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
     $(dict_of "$n" | sed "s|=|=$OLDPWD/|") corpus >fuzz.log 2>&1) || true
  echo "$n: $(grep -E 'cov:' "$dir/fuzz.log" | tail -1)"
}
running=0
for n in $names; do
  run_one "$n" &
  running=$((running + 1))
  if [[ $running -ge $jobs ]]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
