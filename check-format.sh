#!/usr/bin/env bash
# Checks that every C++ file of src, tests and bench is formatted as
# .clang-format says; lists those that are not and fails then.
#   ./check-format.sh        check
#   ./check-format.sh --fix  reformat them in place
set -euo pipefail
cd "$(dirname "$0")"

if ! command -v clang-format >/dev/null; then
    echo "check-format.sh: clang-format is missing (Debian: clang-format)" >&2
    exit 1
fi
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    'bench/*.cpp' 'bench/*.h' 2>/dev/null ||
    find src tests bench \( -name '*.cpp' -o -name '*.h' \) | sort)

if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
differ=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
    echo "check-format.sh: ${#differ[@]} file(s) differ from .clang-format" \
        "(./check-format.sh --fix reformats them):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "check-format.sh: ${#files[@]} files formatted"
