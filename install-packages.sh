#!/usr/bin/env bash
# Installs the Debian packages ORVEK needs, but only those that are missing.
#   ./install-packages.sh          what building and running the program needs
#   ./install-packages.sh --tests  that, and what the tests, benchmarks, fuzzers
#                                  and packaging checks use
# Installing needs root or sudo; without them it says what to install.
set -euo pipefail

program=(g++ cmake ninja-build pkg-config libncurses-dev libasound2-dev)
tests=(libgtest-dev libgmock-dev libbenchmark-dev clang-format tmux socat gpsd gpsd-clients
       python3 locales python3-gpxpy gpsbabel libxml2-utils lintian groff man-db dpkg-dev file
       iproute2)
# Not in every Debian release; the fuzzers are skipped without them.
optional=(clang libclang-rt-14-dev)

case "${1:-}" in
    "") wanted=("${program[@]}"); optional=() ;;
    --tests) wanted=("${program[@]}" "${tests[@]}") ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "install-packages.sh: not a Debian system; install the equivalents of:" \
        "${wanted[*]} ${optional[*]}" >&2
    exit 0
fi

# One question to dpkg for all of them.
declare -A installed=()
while read -r name status; do
    [ "$status" = ii ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' \
    "${wanted[@]}" "${optional[@]}" 2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do [ -n "${installed[$p]:-}" ] || missing+=("$p"); done
missingOptional=()
for p in "${optional[@]}"; do [ -n "${installed[$p]:-}" ] || missingOptional+=("$p"); done
[ ${#missing[@]} -eq 0 ] && [ ${#missingOptional[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    all=("${missing[@]}" "${missingOptional[@]}")
    echo "install-packages.sh: these Debian packages are missing: ${all[*]}" >&2
    echo "  Install them as root:  apt-get install ${all[*]}" >&2
    echo "  (or run this script as root, or install sudo)" >&2
    [ ${#missing[@]} -eq 0 ] && exit 0
    exit 1
fi

# The package lists are renewed only when something required is missing.
[ ${#missing[@]} -gt 0 ] && "${sudo[@]}" apt-get update -qq
if [ ${#missingOptional[@]} -gt 0 ]; then
    available=$(apt-cache policy "${missingOptional[@]}" 2>/dev/null |
        awk '/^[^ ]/ { name = $1; sub(":$", "", name) } /Candidate: [0-9]/ { print name }')
    for p in "${missingOptional[@]}"; do
        if grep -qx "$p" <<<"$available"; then
            missing+=("$p")
        else
            echo "($p is not available here; going on without it)"
        fi
    done
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"

# gpsd is for the tests, which start their own on a port and device of their
# own. Its package would start a system gpsd and claim USB receivers as they
# are plugged in (udev rules and USBAUTO in /etc/default/gpsd): while it is
# installed here no service starts, and its hot-plug is turned off after.
newGpsd=0
[[ " ${missing[*]} " == *" gpsd "* ]] && newGpsd=1
policy=/usr/sbin/policy-rc.d
ownPolicy=0
if [ $newGpsd -eq 1 ] && [ ! -e $policy ]; then
    printf '#!/bin/sh\n# Written by install-packages.sh while it installs packages.\nexit 101\n' |
        "${sudo[@]}" tee $policy >/dev/null
    "${sudo[@]}" chmod 755 $policy
    ownPolicy=1
    trap '"${sudo[@]}" rm -f $policy' EXIT
fi

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null

if [ $newGpsd -eq 1 ]; then
    [ -f /etc/default/gpsd ] &&
        "${sudo[@]}" sed -i 's/^USBAUTO=.*/USBAUTO="false"/' /etc/default/gpsd
    if command -v systemctl >/dev/null; then
        "${sudo[@]}" systemctl disable gpsd.socket gpsd.service >/dev/null 2>&1 || true
        [ -d /run/systemd/system ] &&
            { "${sudo[@]}" systemctl stop gpsd.socket gpsd.service >/dev/null 2>&1 || true; }
    fi
    echo "gpsd is installed for the tests only: USBAUTO=\"false\" in /etc/default/gpsd," \
        "gpsd.socket disabled, so it claims no USB receiver (see README.md)."
fi
if [ $ownPolicy -eq 1 ]; then
    "${sudo[@]}" rm -f $policy
    trap - EXIT
fi
