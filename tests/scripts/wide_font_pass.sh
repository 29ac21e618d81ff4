#!/usr/bin/env bash
# On demand, not part of ./test: runs a preview (ended at its first wait) and a
# dump of every font file under the given directories (default /usr/share/fonts)
# at each size of SIZES (default "18"), and prints how each ended, counted by
# status and message, then the files behind every outcome but the plain ones.
#   tests/scripts/wide_font_pass.sh <build dir> [font dir...]
set -uo pipefail
build=${1:?build directory}
shift
[ $# -gt 0 ] || set -- /usr/share/fonts
export BIN="$build/fontglance" FAULTS="$build/tests/libfault_inject.so"
sizes=${SIZES:-18}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

one() {  # font size -> "mode size status message-class font" lines
    local font=$1 size=$2 dir err status class
    dir=$(mktemp -d -p "$work")
    err=$(cd "$dir" && SDL_VIDEODRIVER=dummy LD_PRELOAD="$FAULTS" FAULT_FAIL=SDL_WaitEvent \
        timeout 60 "$BIN" "$font" "$size" 2>&1 >/dev/null)
    status=$?
    class=$(printf '%s\n' "$err" | grep -v '^SDL_PullEvent' | head -n1 |
        sed -E 's/ from .*: /: /; s/glyph [0-9]+/glyph N/; s/glyph-[0-9]+/glyph-N/')
    printf 'preview\t%s\t%s\t%s\t%s\n' "$size" "$status" "${class:-ok}" "$font"
    err=$(cd "$dir" && timeout 120 "$BIN" -dump "$font" "$size" 2>&1 >/dev/null)
    status=$?
    class=$(printf '%s\n' "$err" | head -n1 |
        sed -E 's/ from .*: /: /; s/glyph [0-9]+/glyph N/; s/glyph-[0-9]+/glyph-N/')
    printf 'dump\t%s\t%s\t%s\t%s\t%s\n' "$size" "$status" "${class:-ok}" "$font" \
        "$(find "$dir" -name 'glyph-*.bmp' | wc -l)"
    rm -rf "$dir"
}
export -f one
export work

find "$@" -type f \( -iname '*.ttf' -o -iname '*.otf' -o -iname '*.ttc' -o -iname '*.otc' \
    -o -iname '*.pfb' -o -iname '*.pfa' -o -iname '*.t1' -o -iname '*.pcf' -o -iname '*.pcf.gz' \
    -o -iname '*.bdf' -o -iname '*.bdf.gz' -o -iname '*.woff' -o -iname '*.woff2' -o -iname '*.otb' \
    -o -iname '*.fon' -o -iname '*.fnt' \) | sort >"$work/fonts"
echo "$(wc -l <"$work/fonts") font files, sizes $sizes" >&2
for size in $sizes; do
    sed "s/\$/\t$size/" "$work/fonts"
done | tr '\n' '\0' | xargs -0 -P "$(nproc)" -n1 bash -c 'IFS=$'"'"'\t'"'"' read -r f s <<<"$1"; one "$f" "$s"' _ \
    >"$work/results"
echo "== counts: mode size status message"
cut -f1-4 "$work/results" | sort | uniq -c | sort -k2,2 -k3,3n -k1,1nr
echo "== fonts behind each outcome other than ok"
awk -F'\t' '$4 != "ok" { print $1 "\t" $2 "\t" $4 "\t" $5 }' "$work/results" | sort
