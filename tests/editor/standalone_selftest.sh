#!/usr/bin/env bash
# The panel's self test in the real standalone under a virtual display, on the Init sound: three
# cables patched by dragging and four controls moved by the mouse, printed as the app sees them,
# and the snapshot taken afterwards shows the three cables.
set -u
app="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
snap="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../tools/snapshot.sh"
fail=0

bash "$snap" "$app" "$work/selftest.png" KALVEX_PRESET=0 KALVEX_SELFTEST=1 >"$work/out.log" 2>&1
bash "$snap" "$app" "$work/plain.png" KALVEX_PRESET=0 >"$work/plain.log" 2>&1
cat "$work/out.log"

expect_line() {
    grep -qxF -- "$1" "$work/out.log" || { echo "FAIL: no line \"$1\"" >&2; fail=1; }
}
expect_line "vco1_saw -> vco2_sync"
expect_line "lfo2_out -> mult2_1"
expect_line "mult2_3 -> vco1_pwm"
[ "$(grep -c -- ' -> ' "$work/out.log")" -eq 3 ] || { echo "FAIL: not exactly three cables" >&2; fail=1; }

# The values line: the four ids in order, each followed by a number.
values="$(grep '^vcf1_cutoff ' "$work/out.log")"
num='-?[0-9.]+(e-?[0-9]+)?'
echo "$values" | grep -qE "^vcf1_cutoff $num  vco1_pw $num  vco1_wave 0  vcf2_mode 1$" \
    || { echo "FAIL: values line \"$values\"" >&2; fail=1; }
for f in selftest plain; do
    [ -s "$work/$f.png" ] || { echo "FAIL: no snapshot $f" >&2; fail=1; }
done
# The cables hang over the panel: the picture differs from the same sound without them.
if [ "$fail" -eq 0 ]; then
    changed="$(compare -metric AE -fuzz 10% "$work/selftest.png" "$work/plain.png" null: 2>&1 | awk '{ printf "%d", $1 }')"
    [ "${changed:-0}" -gt 20000 ] || { echo "FAIL: only $changed pixels differ" >&2; fail=1; }
fi
[ "$fail" -eq 0 ] && echo "self test: three cables and the values line"
exit "$fail"
