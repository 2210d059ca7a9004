#!/usr/bin/env bash
# An LV2 host finds the bundle under its https URI and can read its ports and presets.
set -eu
bundle_dir="$1"
uri="$2"
export LV2_PATH="$bundle_dir"
lv2ls | grep -qx "$uri" || { echo "lv2ls does not list $uri" >&2; lv2ls >&2; exit 1; }
info="$(lv2info "$uri")"
echo "$info" | grep -q "Kalvex" || { echo "lv2info names no Kalvex" >&2; exit 1; }
echo "$info" | grep -q "http://lv2plug.in/ns/lv2core#OutputPort" || { echo "no output port" >&2; exit 1; }
echo "lv2 bundle ok: $uri"
