#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), configures and builds with two jobs.
# Usage: scripts/setup.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}

# Every Debian package that the build, the tests, the fuzz targets and the programs use, named here even
# when another one of the list depends on it: installs run with --no-install-recommends, and
# scripts/check-packages.sh stops the run when the configure step used a package this list does not bring.
packages=(cmake g++ ninja-build pkg-config
          qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql
          libgl1-mesa-dev libegl-dev libglx-dev libopengl-dev
          libsodium-dev libsqlite3-dev
          postgresql postgresql-client nftables
          fonts-dejavu-core fonts-urw-base35 poppler-utils
          clang libclang-rt-14-dev)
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
"$here/scripts/check-packages.sh" "$build"
cmake --build "$build" -j2
