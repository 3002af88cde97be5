#!/bin/sh
# callgrind instructions per sentence of a plain benchmark: the difference
# between 1 and 5 passes over FILE, so that reading the file does not count.
# usage: callgrind_per_sentence.sh BENCH FILE [ARGUMENT...]
set -eu
bench=$1 file=$2
shift 2
lines=$(wc -l <"$file")
count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" "$file" "$@" 2>&1 |
        sed -n 's/.*I *refs: *//p' | tr -d ,
}
one=$(count 1 "$@")
five=$(count 5 "$@")
echo "$(basename "$bench") $* $(( (five - one) / (4 * lines) )) instructions per sentence"
