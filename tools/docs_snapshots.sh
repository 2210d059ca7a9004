#!/usr/bin/env bash
# Pictures of the instrument for the README: the standalone under a virtual display writes a full
# snapshot of the console view, of the whole console and of the settings page, which are reduced to
# small JPEGs in docs/.
#   bash tools/docs_snapshots.sh [build folder]
set -eu
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
app="${1:-$here/build}/Kalvex_artefacts/Release/Standalone/Kalvex"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"

shoot() { # name view preset tab
    bash "$here/tools/snapshot.sh" "$app" "$work/$1.png" KALVEX_VIEW="$2" KALVEX_PRESET="$3" KALVEX_TAB="$4" KALVEX_KEYS=1
}

shoot console 1 "${KALVEX_DOCS_PRESET:-17}" 0
shoot all 3 "${KALVEX_DOCS_PRESET:-17}" 0
shoot settings 1 "${KALVEX_DOCS_PRESET:-17}" 1
convert "$work/console.png" -resize 1200x -strip -quality 82 "$here/docs/console.jpg"
convert "$work/settings.png" -resize 1200x -strip -quality 82 "$here/docs/settings.jpg"
# The whole console fills the middle half of the design: crop the dark margins first.
convert "$work/all.png" -crop 1804x2312+898+0 +repage -resize 620x -strip -quality 82 "$here/docs/whole-console.jpg"
ls -l "$here/docs"
