#!/usr/bin/env bash
# The long soak: the launcher's random player over the whole game under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan, as
# scripts/test.sh builds it), one hour of random play in all by default,
# split over many seeds and the three window shapes (768x1024, 1080x2400 with
# a 80-point cut-out, 1024x1024), several runs at a time, drawing one frame in
# four on Mesa's software GL (the game steps every frame). Each run must end
# without a crash, a sanitizer report or a hung frame, and every way back to
# the map (every 45 s of play and at the end) must get there within 30 s.
#
#   bash scripts/soak.sh [--minutes M] [--seeds N] [--first-seed S] [--jobs J] [--draw-every F] [--out DIR]
#
# Every run leaves its log and the script it played in DIR (build-asan/soak-long
# by default); a failed run's script replays it (its first lines say how).
# Prints one line a run and the totals; exits 1 when any run failed.
set -uo pipefail
cd "$(dirname "$0")/.."

minutes=60
seeds=24
first=1
jobs=$(nproc)
draw=4
out=build-asan/soak-long
while [ $# -gt 0 ]; do
    case "$1" in
        --minutes) minutes=$2; shift 2 ;;
        --seeds) seeds=$2; shift 2 ;;
        --first-seed) first=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --draw-every) draw=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) echo "usage: bash scripts/soak.sh [--minutes M] [--seeds N] [--first-seed S] [--jobs J] [--draw-every F]" \
                "[--out DIR]" >&2
           exit 2 ;;
    esac
done

build=build-asan
if [ ! -x "$build/salon" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=ON -DSALON_TESTING=ON || exit 1
fi
cmake --build "$build" -j "$jobs" --target salon assets || exit 1

# As scripts/test.sh runs the suite; the launcher's exit is not leak-checked
# (tests/game/play/LauncherRun.h says why). llvmpipe draws on one thread a run.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1

mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.txt "$out"/*.status
# The runs play a copy of the launcher beside the built assets, so a rebuild meanwhile changes none of them.
cp "$build/salon" "$out/salon" || exit 1
ln -sfn "$(cd "$build" && pwd)/assets" "$out/assets"
seconds=$(( (minutes * 60 + seeds - 1) / seeds ))
# The wall-clock watchdog of a whole run, on top of the launcher's own for a frame.
limit=$(( seconds * 40 + 600 ))
windows=("768x1024 0" "1080x2400 80" "1024x1024 0")

one_run() {  # seed size top
    local seed=$1 size=$2 top=$3 name="$2-seed$1"
    local start=$SECONDS
    timeout -s KILL "$limit" "$out/salon" --headless --size "$size" --safe-top "$top" --seed "$seed" \
        --random-play "$seconds" --draw-every "$draw" --record "$out/$name.txt" > "$out/$name.log" 2>&1
    echo "$? $(( SECONDS - start ))" > "$out/$name.status"
}
export -f one_run
export out seconds limit draw

wall_start=$SECONDS
for ((i = 0; i < seeds; ++i)); do
    seed=$((first + i))
    echo "$seed ${windows[$((i % 3))]}"
done | xargs -P "$jobs" -L 1 bash -c 'one_run "$@"' _
wall=$((SECONDS - wall_start))

# --- The totals ----------------------------------------------------------------------------------
runs=0; failed=0; reports=0; crashes=0; hangs=0; stuck=0; game=0
for status in "$out"/*.status; do
    name=$(basename "$status" .status)
    log="$out/$name.log"
    read -r code took < "$status"
    runs=$((runs + 1))
    played=$(sed -n 's/.* \([0-9.]*\) s of game time in.*/\1/p' "$log" | head -1)
    game=$(awk -v a="$game" -v b="${played:-0}" 'BEGIN { print a + b }')
    what="ok"
    if grep -qE "AddressSanitizer: (SEGV|BUS|FPE|ILL)|deadly signal" "$log"; then
        what="crash"; crashes=$((crashes + 1))
    elif grep -qE "runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer" "$log"; then
        what="sanitizer report"; reports=$((reports + 1))
    elif [ "$code" = 4 ] || [ "$code" = 137 ]; then
        what="hang"; hangs=$((hangs + 1))
    elif [ "$code" = 3 ]; then
        what="stuck: $(sed -n 's/.*stuck: \(.*\); the script.*/\1/p' "$log")"; stuck=$((stuck + 1))
    elif [ "$code" != 0 ]; then
        what="crash (exit $code)"; crashes=$((crashes + 1))
    fi
    [ "$what" = ok ] || failed=$((failed + 1))
    printf '%-24s %7s s of game time %5s s of wall time  %s\n' "$name" "${played:-?}" "$took" "$what"
done
printf 'soak: %d runs (seeds %d-%d, %d s of random play each), %.0f s of game time in %d s of wall time, %d at a time\n' \
    "$runs" "$first" $((first + seeds - 1)) "$seconds" "$game" "$wall" "$jobs"
printf 'soak: %d sanitizer reports, %d crashes, %d hangs, %d stuck; logs and scripts in %s\n' \
    "$reports" "$crashes" "$hangs" "$stuck" "$out"
[ "$failed" = 0 ]
