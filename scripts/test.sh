#!/usr/bin/env bash
# Installs what is missing, builds from scratch with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
salon_ensure_packages

build=build-asan
jobs=$(nproc)
# The benchmarks are built by scripts/play.sh; the suite does not run them.
# Line tables only (-g1): sanitizer reports still name file and line, and the
# build takes about a third less time than with full debug information.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=ON -DSALON_TESTING=ON -DSALON_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
cmake --build "$build" -j "$jobs"
# intercept_tls_get_addr=0: the leak checker's own record of the GL driver's
# thread-local blocks comes out garbled in some builds (which ones depends on
# the test's path and arguments), and its tracer then crashes at exit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
