#!/usr/bin/env bash
# Brings a fresh Debian 12 machine to a built tree: installs what is missing
# (apt-get, npm), configures and builds. A second run installs nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KELVO_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libssl-dev zlib1g-dev libcurl4-openssl-dev
  libpugixml-dev libsimpleini-dev nlohmann-json3-dev libgtest-dev libgmock-dev
  libgumbo-dev libbenchmark-dev libcpp-httplib-dev libsqlite3-dev sqlite3 libnotify-dev libgstreamer1.0-dev
  xvfb xauth webkit2gtk-driver python3-selenium python3-pyftpdlib python3-pytest python3-cryptography
  python3-gi gir1.2-gtk-3.0 python3-pyatspi at-spi2-core
  desktop-file-utils appstream dbus-daemon dpkg-dev
  nodejs npm curl fonts-noto-core fonts-noto-color-emoji tzdata gstreamer1.0-plugins-base xdotool
)

# A Node.js that brings its own npm (as some images ship) conflicts with
# Debian's npm package: a working command counts as installed.
declare -A COMMAND_OF=([nodejs]=node [npm]=npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if [[ -n "${COMMAND_OF[$p]:-}" ]] && command -v "${COMMAND_OF[$p]}" >/dev/null; then
    continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page bundle's libraries: again only when the lock file is newer than
# what was installed.
UI="$ROOT/KelvoAppUI"
if [[ ! -d "$UI/node_modules" || "$UI/package-lock.json" -nt "$UI/node_modules/.package-lock.json" ]]; then
  echo "setup: npm ci in KelvoAppUI"
  (cd "$UI" && npm ci --no-audit --no-fund --loglevel=error)
fi

if [[ ! -f "$BUILD/build.ninja" ]]; then
  cmake -G Ninja -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Two cores are shared by everyone on the machine.
ninja -C "$BUILD" -j"${KELVO_JOBS:-2}"
