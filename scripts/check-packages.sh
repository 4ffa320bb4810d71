#!/usr/bin/env bash
# Checks that every system file the configure step found (CMake package folders, libraries, tools) belongs
# to a package of the list of scripts/setup.sh or to one of their dependencies (Depends and Pre-Depends, never
# Recommends): a package that happens to be on this machine but that the list does not bring would
# break the build on a fresh one. Usage: scripts/check-packages.sh <build-folder>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${1:-$here/build}/CMakeCache.txt
[ -f "$cache" ] || { echo "check-packages: $cache not found (configure first)" >&2; exit 2; }

# The list of scripts/setup.sh: the words between "packages=(" and the closing parenthesis.
mapfile -t listed < <(sed -n '/^packages=(/,/)/p' "$here/scripts/setup.sh" | sed -e 's/^packages=(//' -e 's/).*//' \
                        | tr -s ' \t' '\n' | sed '/^$/d')

# Every package the listed ones bring by hard dependencies (virtual names in angle brackets are skipped).
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
            --no-replaces --no-enhances "${listed[@]}" 2>/dev/null | grep -v '^ ' | grep -v '^<' | sed 's/:.*//' | sort -u)

# Found by the configure step but optional: used when present, not needed.
optional='^(TERVANE_CCACHE|Vulkan_.*|OPENGL_glu_LIBRARY)$'

missing=()
while IFS='=' read -r key path; do
  name=${key%%:*}
  [[ $name =~ $optional ]] && continue
  [[ $name == CMAKE_* ]] && continue
  # Shared folders such as /usr/include belong to hundreds of packages and say nothing.
  [ "$path" = /usr/include ] && continue
  [[ $path == /usr/* ]] || continue
  [ -e "$path" ] || continue
  # A package folder counts by its config file: the folder itself may also hold files of other packages.
  if [[ $name == *_DIR ]] && [ -d "$path" ]; then
    config=$(ls "$path"/*Config.cmake "$path"/*-config.cmake 2>/dev/null | head -n 1) || true
    [ -n "$config" ] && path=$config
  fi
  owners=$(dpkg-query -S "$(readlink -f "$path")" 2>/dev/null || dpkg-query -S "$path" 2>/dev/null || true)
  owners=$(sed 's/: .*//' <<<"$owners" | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)
  [ -n "$owners" ] || continue
  found=0
  for owner in $owners; do
    if grep -qx "$owner" <<<"$closure"; then found=1; break; fi
  done
  [ $found = 1 ] || missing+=("$(echo $owners | tr ' ' '/') (for $name=$path)")
done < <(grep -E '^[A-Za-z0-9_]+:(PATH|FILEPATH)=/' "$cache")

if [ ${#missing[@]} -gt 0 ]; then
  echo "check-packages: the build uses files of packages that the list of scripts/setup.sh does not bring:" >&2
  printf '  %s\n' "${missing[@]}" | sort -u >&2
  exit 1
fi
echo "check-packages: every package the build found is in the list of scripts/setup.sh or a dependency of one"
