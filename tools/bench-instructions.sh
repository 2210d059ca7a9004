#!/usr/bin/env bash
# Instruction counts of the render benchmark: runs build/bench/kalvex_bench --instructions under
# callgrind (collection only inside the processing calls) and prints, per case, millions of
# instructions per second of audio. Stable to the last digit from run to run, unlike wall time.
# Usage: tools/bench-instructions.sh [build dir]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --collect-atstart=no --instr-atstart=no --callgrind-out-file="$out/cg.%p" \
    "$build/bench/kalvex_bench" --instructions > /dev/null 2> "$out/valgrind.log" || {
    cat "$out/valgrind.log" >&2
    exit 1
}

printf '%-28s %12s\n' case "M instr/s"
for i in $(seq 1 99); do
    f="$(find "$out" -name "cg.*.$i")"
    [ -n "$f" ] || break
    awk '/^desc: Trigger: Client Request: /{name=$5; split($6, s, "="); seconds=s[2]}
         /^(summary|totals): /{total=$2}
         END{ if (name != "") printf "%-28s %12.0f\n", name, total / seconds / 1e6 }' "$f"
done
