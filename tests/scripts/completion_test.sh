#!/usr/bin/env bash
# The bash completion as bash-completion loads it: option words by prefix,
# nothing after a value option or after the font path, fonts and directories
# for the path (also one beginning with - after --), image files after -o. The option words are the program's own,
# read from its --help here by a reading of its own.
# Usage: completion_test.sh <completion file> <program>
set -uo pipefail
export LC_ALL=C  # one sort order for the candidates
source "$(dirname "$0")/script_lib.sh"
[ -f /usr/share/bash-completion/bash_completion ] ||
    missing "/usr/share/bash-completion/bash_completion (package bash-completion)"
source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
program=$(realpath "$2") || exit 1
# The completion asks the command being completed, found on PATH.
PATH=$(dirname "$program"):$PATH
failures=0
# Every option word of the help's list but --help and --version, sorted.
options=$("$program" --help | sed -n 's/^  \(-[^ ].*\)/\1/p' | sed 's/  .*//' |
    tr ',' '\n' | sed -n 's/^ *\(--*[a-z0-9]*\).*/\1/p' | sort | tr '\n' ' ' | sed 's/ $//')

# The candidates for the command line "$1", completed at its end, sorted, one line.
complete_at_end() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _fontglance fontglance "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
    local got
    got=$(complete_at_end "$1")
    if [ "$got" != "$2" ]; then
        echo "FAIL: '$1' gave '$got', expected '$2'" >&2
        failures=$((failures + 1))
    fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch -- -dash.ttf a.ttf B.OTF c.pcf.gz d.ttc e.pfb f.pfa g.t1 h.pcf i.bdf j.woff l.otb metrics.afm notes.txt k.otf.txt \
    shot.png Shot.BMP photo.jpg
mkdir fonts

# The help's option words that begin with $1, as the completion must offer them.
starting() {
    local word found=""
    for word in $options; do
        [[ $word == "$1"* ]] && found+=" $word"
    done
    echo "${found# }"
}
expect "fontglance -hint" "$(starting -hint)"
expect "fontglance -s" "$(starting -s)"
expect "fontglance -b -n" "$(starting -n)"
expect "fontglance --" "$(starting --)"
expect "fontglance -b --" "--"
expect "fontglance --help " ""
expect "fontglance --version -" ""
expect "fontglance --help a" ""
expect "fontglance -outline " ""
expect "fontglance -fgcol " ""
expect "fontglance -b -bgcol " ""
expect "fontglance -index " ""
if [[ " $options " != *" -solid "* || " $options " != *" -o "* ]]; then
    echo "FAIL: the help's options were not read: '$options'" >&2
    failures=$((failures + 1))
fi
expect "fontglance -outline 2 -" "${options//--help --version /}"
expect "fontglance -o " "Shot.BMP fonts shot.png"
expect "fontglance -o s" "shot.png"
expect "fontglance -b -o x.png -i" "-i -index -info -instances"
expect "fontglance -o x.png " "-dash.ttf B.OTF a.ttf c.pcf.gz d.ttc e.pfb f.pfa fonts g.t1 h.pcf i.bdf j.woff l.otb"
expect "fontglance " "-dash.ttf B.OTF a.ttf c.pcf.gz d.ttc e.pfb f.pfa fonts g.t1 h.pcf i.bdf j.woff l.otb"
expect "fontglance -dump -outline 1 " "-dash.ttf B.OTF a.ttf c.pcf.gz d.ttc e.pfb f.pfa fonts g.t1 h.pcf i.bdf j.woff l.otb"
expect "fontglance -index 1 " "-dash.ttf B.OTF a.ttf c.pcf.gz d.ttc e.pfb f.pfa fonts g.t1 h.pcf i.bdf j.woff l.otb"
expect "fontglance a" "a.ttf"
expect "fontglance -b -- -" "-dash.ttf"
expect "fontglance -- a" "a.ttf"
expect "fontglance -- -dash.ttf " ""
expect "fontglance -o x.png -- " "-dash.ttf B.OTF a.ttf c.pcf.gz d.ttc e.pfb f.pfa fonts g.t1 h.pcf i.bdf j.woff l.otb"
expect "fontglance a.ttf " ""
expect "fontglance -b a.ttf 12 " ""
expect "fontglance -b a.ttf -" ""

# -font offers the installed families fontconfig lists, then no font file.
if command -v fc-list >/dev/null; then
    families=$(fc-list --format '%{family[0]}\n' | sort -u | grep '^DejaVu' |
        while IFS= read -r f; do printf '%q\n' "$f"; done | sort | tr '\n' ' ' | sed 's/ $//')
    [ -n "$families" ] && expect "fontglance -font DejaVu" "$families"
    expect "fontglance -font monospace " ""
    expect "fontglance -b -font monospace -- " ""
fi

[ "$failures" -eq 0 ] && echo "completion_test: all passed"
exit $((failures > 0))
