#!/usr/bin/env bash
# Renders every factory preset's demo (and, for the sequencer presets, four seconds of the running
# sequence) at 1x, 2x and 4x through the real processor and prints one line per render with the
# SHA-256 of its 32-bit float samples. A change that must not alter the sound is checked with
#   bash tools/render-references.sh check tools/render-references.txt
# which renders again and compares line by line; `write FILE` makes the list.
# The renderer is build/kalvex_render unless KALVEX_RENDER names another.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
render="${KALVEX_RENDER:-$here/build/tools/render/kalvex_render}"
mode="${1:-}"
list="${2:-}"
[ -x "$render" ] || { echo "no renderer at $render (build the kalvex_render target)" >&2; exit 2; }
case "$mode" in write|check) [ -n "$list" ] || { echo "usage: $0 write|check FILE" >&2; exit 2; } ;;
    *) echo "usage: $0 write|check FILE" >&2; exit 2 ;; esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

programs=$("$render" --list | sed -n 's/^ *\([0-9][0-9]*\)[: ].*/\1/p')
[ -n "$programs" ] || { echo "the renderer listed no programs" >&2; exit 2; }

for p in $programs; do
    for factor in 1 2 4; do
        for run in 0 4; do
            out="$work/p${p}_x${factor}_r${run}.wav"
            args=(--float --oversampling "$factor" --tail 1)
            [ "$run" = 0 ] || args+=(--run "$run")
            "$render" "${args[@]}" "$p" "$out" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
            echo "program $p oversampling $factor run $run $(sha256sum <"$out" | cut -c1-64)"
        done
    done
done >"$work/now.txt"

if [ "$mode" = write ]; then
    cp "$work/now.txt" "$list"
    echo "$(wc -l <"$list") renders listed in $list"
else
    if diff -u "$list" "$work/now.txt"; then
        echo "$(wc -l <"$list") renders, every one the same as in $list"
    else
        echo "renders differ from $list" >&2
        exit 1
    fi
fi
