#!/bin/sh
# Instructions per second of audio of the instrument benchmarks' scenarios,
# counted by callgrind (a count that a loaded machine does not disturb).
# Usage: instrument-instructions.sh BUILD_DIR [SECONDS]
build=${1:?usage: instrument-instructions.sh BUILD_DIR [SECONDS]}
seconds=${2:-2}
out=$(mktemp -d)
for scenario in typical eight; do
    for block in 512 64; do
        name=$scenario-$block
        valgrind --tool=callgrind --callgrind-out-file="$out/$name" --toggle-collect='*MeasuredBlocks*' \
            "$build/bench/Instrument/Instrument_InstrumentInstructions" "$scenario" "$block" "$seconds" \
            >/dev/null 2>"$out/$name.log"
        total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/$name.log")
        echo "$name $total" | awk -v s="$seconds" '{ printf "%-16s %8.1f million instructions per second of audio\n", $1, $2 / s / 1e6 }'
    done
done
rm -rf "$out"
