#!/usr/bin/env bash
# The VST3 bundle in Ardour 7 without a screen: ardour7-lua against a JACK server on the dummy
# backend, everything (home, plug-in cache, session) in a temporary folder. A session saved with
# "Varnel Brass" loaded and two controls changed over it must reopen with the changes.
# Usage: ardour_vst3_reopen.sh <path to Kalvex.vst3>
set -u
bundle="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
command -v ardour7-lua >/dev/null || { echo "ardour7-lua is not installed" >&2; exit 77; }

work="$(mktemp -d)"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export JACK_DEFAULT_SERVER="kalvex_ardour_$$" JACK_NO_AUDIO_RESERVATION=1
jack=""
trap '[ -n "$jack" ] && kill "$jack" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$HOME/.vst3"
ln -s "$bundle" "$HOME/.vst3/Kalvex.vst3"

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd" 2>&1 &
jack=$!
for _ in $(seq 50); do
    grep -q "dummy" "$work/jackd" 2>/dev/null && break
    sleep 0.1
done
sleep 1
kill -0 "$jack" 2>/dev/null || { echo "jackd did not start:" >&2; cat "$work/jackd" >&2; exit 1; }

# Ardour only lists VST3 plug-ins it has indexed; its scanner writes the index into the cache.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$HOME/.vst3/Kalvex.vst3" \
    || { echo "the VST3 scanner failed" >&2; exit 1; }

run() {
    timeout 90 ardour7-lua "$here/ardour_vst3_reopen.lua" "$1" "$work/session" reopen >"$work/$1.log" 2>&1
    local status=$?
    grep -E '^(preset|changed|reopened|resaved|FAILED)' "$work/$1.log"
    if [ "$status" -ne 0 ] || grep -q '^FAILED' "$work/$1.log"; then
        echo "ardour7-lua $1 exited with $status:" >&2
        tail -n 40 "$work/$1.log" >&2
        exit 1
    fi
}
run save
run check

# What the plug-in itself saved the second time: its state block inside the session's chunk.
python3 - "$work/session/reopen.ardour" >"$work/chunk.log" <<'PY'
import base64, re, sys, xml.etree.ElementTree as ET
for chunk in ET.parse(sys.argv[1]).getroot().iter("chunk"):
    data = base64.b64decode(chunk.text.strip()).decode("latin-1")
    if "vcf1_cutoff" in data:
        value = lambda id: float(re.search(r'id="%s" value="([^"]*)"' % id, data).group(1))
        print("chunk %.2f %d" % (value("vcf1_cutoff"), value("voices")))
PY
cat "$work/chunk.log"
fail=0
for stage in reopened resaved; do
    grep -qx "$stage 0.30 Poly4" "$work/check.log" || fail=1
done
grep -qx "chunk 0.30 2" "$work/chunk.log" || fail=1
[ "$fail" -eq 0 ] || { echo "the reopened session lost the changes over the preset" >&2; exit 1; }
echo "the reopened session keeps VCF1 Cutoff 0.30 and Poly 4 over Varnel Brass"
