#!/usr/bin/env bash
# Builds ORVEK and starts it in demo/, which holds sample voyages and a
# waypoint file (keys: digits at the menus, F1 leaves NAV, F10 ends ORVEK).
# Arguments go to ORVEK: ./run-demo.sh --receiver=modern for GNSS.CAP.
set -euo pipefail
cd "$(dirname "$0")"

if [ ! -t 0 ] || [ ! -t 1 ]; then
    echo "run-demo.sh: ORVEK is a full-screen program; run it in a terminal." >&2
    exit 1
fi

# Only what the program needs: no test tools, no tests built.
./install-packages.sh
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVEK_TESTS=OFF -DORVEK_BENCH=OFF >/dev/null
ninja -C build-demo -j"$(nproc)" orvek

mkdir -p demo
cd demo
exec ../build-demo/orvek "$@"
