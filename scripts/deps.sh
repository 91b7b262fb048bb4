#!/usr/bin/env bash
# Debian packages the build needs, and a check that installs the missing ones.
# Sourced by play.sh and test.sh.

SALON_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libsqlite3-dev libcurl4-openssl-dev rapidjson-dev libpugixml-dev
  libcairo2-dev librsvg2-dev libpng-dev libmp3lame-dev fonts-dejavu-core fonts-wqy-microhei fonts-noto-core fonts-noto-cjk
  libgl1-mesa-dri libegl1 libgles2
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  default-jdk-headless  # the JNI library and the JVM tests that start the game through it
)

# Only for scripts/fuzz.sh (libFuzzer comes with clang) and the damaged-tree
# long form (strace shows which files each page opens).
SALON_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev strace)

salon_missing_packages() {
  local missing=()
  for p in "${SALON_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

salon_ensure_packages() {
  local missing
  missing=$(salon_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them as root, then run this again:"
    echo "  apt-get update && apt-get install -y $missing"
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing
}
