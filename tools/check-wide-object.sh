#!/usr/bin/env bash
# The files compiled for AVX2 must define no shared code but their one entry point each: an inline
# function of a header, compiled there for AVX2 and kept by the linker in place of the baseline
# copy, would stop the instrument on a processor without AVX2.
# Usage: check-wide-object.sh <engine objects...>
set -euo pipefail
declare -A entry=(
    [EngineVoiceWide700.cpp.o]='Engine700::voicesWide(bool, float)'
    [DecimatorWide.cpp.o]='Decimator::processPairWide(Decimator&, Decimator&, float const*, float const*, float*, float*, int)'
)
found=0
status=0
for f in "$@"; do
    name="$(basename "$f")"
    [ -n "${entry[$name]+set}" ] || continue
    found=$((found + 1))
    shared="$(nm -C "$f" | awk '$2 ~ /^[TWi]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }')"
    echo "shared code in $f:"
    echo "$shared"
    others="$(echo "$shared" | grep -vxF "${entry[$name]}" || true)"
    if [ -n "$others" ]; then
        echo "AVX2 code that other files could link to:" >&2
        echo "$others" >&2
        status=1
    fi
done
if [ "$found" -ne "${#entry[@]}" ]; then
    echo "expected ${#entry[@]} AVX2 objects among: $*" >&2
    exit 1
fi
exit "$status"
