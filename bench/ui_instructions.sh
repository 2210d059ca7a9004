#!/usr/bin/env bash
# Instruction counts of the UI benchmark: runs build/bench/kalvex_ui_bench --instructions under
# callgrind (collection only inside each counted operation, five times per case) and prints, per
# case, the median in millions of instructions. Stable from run to run, unlike wall time.
# Usage: bench/ui_instructions.sh [build dir] [case]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# glibc copies long rows (a window's, at twice the opening size) with `rep movsb`, which callgrind
# counts as one instruction per byte moved; kept on its vector loop, the count follows the work.
GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=4294967295 \
valgrind --tool=callgrind --collect-atstart=no --instr-atstart=no --callgrind-out-file="$out/cg.%p" \
    "$build/bench/kalvex_ui_bench" --instructions ${2:+"$2"} > /dev/null 2> "$out/valgrind.log" || {
    cat "$out/valgrind.log" >&2
    exit 1
}

for f in "$out"/cg.*.*; do
    awk '/^desc: Trigger: Client Request: /{name=$5} /^(summary|totals): /{total=$2}
         END{ if (name != "") printf "%s %d\n", name, total }' "$f"
done | sort -k1,1 -k2,2n | awk '
    { n[$1]++; v[$1, n[$1]] = $2 }
    END { printf "%-26s %10s %10s %10s\n", "case", "median M", "min M", "max M";
          for (c in n) printf "%-26s %10.2f %10.2f %10.2f\n", c, v[c, int((n[c] + 1) / 2)] / 1e6, v[c, 1] / 1e6, v[c, n[c]] / 1e6 }' | sort
