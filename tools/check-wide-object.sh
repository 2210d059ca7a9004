#!/usr/bin/env bash
# The AVX2 voice file must define no shared code but its one entry point: an inline function of a
# header, compiled there for AVX2 and kept by the linker in place of the baseline copy, would stop
# the instrument on a processor without AVX2. Usage: check-wide-object.sh <engine objects...>
set -euo pipefail
object=""
for f in "$@"; do
    case "$f" in *EngineVoiceWide700.cpp.o) object="$f" ;; esac
done
[ -n "$object" ] || { echo "no EngineVoiceWide700 object among: $*" >&2; exit 1; }
shared="$(nm -C "$object" | awk '$2 ~ /^[TWi]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }')"
echo "shared code in $object:"
echo "$shared"
others="$(echo "$shared" | grep -v '^Engine700::voicesWide(bool, float)$' || true)"
if [ -n "$others" ]; then
    echo "AVX2 code that other files could link to:" >&2
    echo "$others" >&2
    exit 1
fi
