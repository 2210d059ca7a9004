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
# The factory presets reach LV2 hosts as the bundle's presets, one per program.
presets="$(grep -c "a pset:Preset" "$bundle_dir/Kalvex.lv2/manifest.ttl" || true)"
[ "$presets" -eq 32 ] || { echo "the bundle lists $presets presets, not the 32 factory programs" >&2; exit 1; }
grep -q 'rdfs:label "Hi-Hat"' "$bundle_dir/Kalvex.lv2/manifest.ttl" || { echo "no Hi-Hat preset in the bundle" >&2; exit 1; }
echo "lv2 bundle ok: $uri, $presets presets"
