#!/bin/sh
# Instructions per sample of every voice case, counted by callgrind (a count
# that a loaded machine does not disturb). Usage: voice-instructions.sh BUILD_DIR [BLOCKS]
build=${1:?usage: voice-instructions.sh BUILD_DIR [BLOCKS]}
blocks=${2:-400}
out=$(mktemp -d)
for model in bassdrum wooddrum hihat; do
    for variant in "" -retriggered -modulated -modulated-retriggered; do
        name=$model$variant
        valgrind --tool=callgrind --callgrind-out-file="$out/$name" --toggle-collect='*MeasuredBlocks*' \
            "$build/bench/Synth/Synth_VoiceInstructions" "$name" "$blocks" >/dev/null 2>"$out/$name.log"
        total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/$name.log")
        echo "$name $total" | awk -v b="$blocks" '{ printf "%-32s %8.1f instructions per sample\n", $1, $2 / (b * 512) }'
    done
done
rm -rf "$out"
