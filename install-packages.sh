#!/usr/bin/env bash
# Installs the Debian packages ORVEK is built and tested with, but only those
# that are missing. Installing needs root or sudo.
set -euo pipefail

required=(build-essential cmake ninja-build pkg-config libncurses-dev libasound2-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang tmux socat gpsd gpsd-clients python3
          locales python3-gpxpy gpsbabel libxml2-utils)
# Not in every Debian release; the fuzzers are skipped without it.
optional=(libclang-rt-14-dev)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${required[@]}" "${optional[@]}"; do installed "$p" || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "install-packages.sh: missing ${missing[*]}; run as root or install sudo" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
wanted=()
for p in "${missing[@]}"; do
    if [[ " ${optional[*]} " == *" $p "* ]] &&
        ! apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: [0-9]'; then
        echo "($p is not available here; going on without it)"
        continue
    fi
    wanted+=("$p")
done
[ ${#wanted[@]} -eq 0 ] && exit 0
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${wanted[@]}" </dev/null
