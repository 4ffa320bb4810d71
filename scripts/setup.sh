#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), configures and builds with two jobs.
# Usage: scripts/setup.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}

packages=(cmake g++ ninja-build pkg-config
          qt6-base-dev qt6-charts-dev libqt6sql6-sqlite libqt6sql6-psql libgl1-mesa-dev
          libsodium-dev libsqlite3-dev postgresql fonts-dejavu-core poppler-utils
          fonts-urw-base35 clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2
