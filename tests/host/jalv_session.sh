#!/usr/bin/env bash
# The LV2 bundle in a real host: jalv against a JACK server on the dummy backend, for a few seconds,
# loading two factory presets through jalv's command interface, then quitting cleanly.
set -u
bundle_dir="$(cd "$1" && pwd)"
uri="$2"
export LV2_PATH="$bundle_dir"
export JACK_DEFAULT_SERVER="kalvex_test_$$"
export JACK_NO_AUDIO_RESERVATION=1
log="$(mktemp -d)"
trap 'kill "$jack" 2>/dev/null; wait "$jack" 2>/dev/null; rm -rf "$log"' EXIT

jackd --no-realtime -d dummy -r 48000 -p 256 >"$log/jackd" 2>&1 &
jack=$!
for _ in $(seq 50); do
    grep -q "dummy" "$log/jackd" 2>/dev/null && break
    sleep 0.1
done
sleep 1
kill -0 "$jack" 2>/dev/null || { echo "jackd did not start:" >&2; cat "$log/jackd" >&2; exit 1; }

# Two preset URIs from the bundle's manifest: "Varnel Brass" and "Hi-Hat".
presets=$(grep -B3 'a pset:Preset' "$bundle_dir/Kalvex.lv2/manifest.ttl" | sed -n 's/^<\([^>]*\)>.*/\1/p')
first=$(echo "$presets" | sed -n 3p)
last=$(echo "$presets" | tail -1)
[ -n "$first" ] && [ -n "$last" ] || { echo "no presets in the manifest" >&2; exit 1; }

{
    sleep 2
    echo "preset $first"
    sleep 1
    echo "preset $last"
    sleep 1
} | timeout 30 jalv -n kalvex "$uri" >"$log/jalv" 2>&1
status=$?
cat "$log/jalv"
[ "$status" -eq 0 ] || { echo "jalv exited with $status" >&2; exit 1; }
kill -0 "$jack" 2>/dev/null || { echo "jackd died:" >&2; cat "$log/jackd" >&2; exit 1; }
echo "jalv ran $uri and loaded $first and $last"
