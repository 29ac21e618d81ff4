# bash completion for fontglance(1)

# The program's options as its --help lists them (two blanks after each line's
# words), so that the completion follows its option table: each option word,
# and for one that takes a value the value's name after a blank.
_fontglance_options()
{
    local line words item
    while IFS= read -r line; do
        [[ $line == "  -"* ]] || continue
        words=${line#  }
        words=${words%%  *}
        while [[ -n $words ]]; do
            item=${words%%, -*}
            printf '%s\n' "$item"
            [[ $item == "$words" ]] && break
            words=${words#"$item", }
        done
    done < <(LC_ALL=C "$1" --help 2>/dev/null)
}

_fontglance()
{
    local cur prev words cword
    _init_completion || return

    local -a flags=() valued=()
    local -A value_of=()
    local item
    while IFS= read -r item; do
        if [[ $item == *" "* ]]; then
            valued+=("${item%% *}")
            value_of[${item%% *}]=${item#* }
        else
            flags+=("$item")
        fi
    done < <(_fontglance_options "$1")

    # --help and --version stand alone.
    [[ ${words[1]} == --help || ${words[1]} == --version ]] && ((cword > 1)) && return

    # Options end at the font path, or at -- before it; after the font come the
    # size and the text.
    local i font_next="" named=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --) ((i + 1 == cword)) || return; font_next=yes ;;
            -*) [[ ${words[i]} == -font ]] && named=yes
                [[ -n ${value_of[${words[i]}]+set} ]] && ((i++)) ;;
            *) return ;;
        esac
    done

    if [[ -z $font_next && $prev == -font ]]; then
        # The installed families, as fontconfig lists them, one word each.
        local IFS=$'\n' family
        local -a families=()
        while IFS= read -r family; do
            [[ $family == "$cur"* ]] && families+=("$(printf '%q' "$family")")
        done < <(fc-list --format '%{family[0]}\n' 2>/dev/null | sort -u)
        COMPREPLY=("${families[@]}")
        return
    fi

    if [[ -z $font_next && -n ${value_of[$prev]+set} ]]; then
        # A value named as files of some endings ("<file>.png|.bmp") is such a
        # file; a number or r,g,b has nothing to offer.
        local rest=${value_of[$prev]} endings=""
        while [[ $rest =~ \.([a-z0-9]+)(.*) ]]; do
            endings+=${endings:+|}${BASH_REMATCH[1]}
            rest=${BASH_REMATCH[2]}
        done
        [[ -n $endings ]] && _filedir "@($endings)"
        return
    fi

    if [[ -z $font_next && $cur == -* ]]; then
        local opts=""
        for item in "${flags[@]}" "${valued[@]}"; do
            [[ $item == --?* ]] && ((cword > 1)) && continue # they stand alone
            opts+=" $item"
        done
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
        return
    fi

    # -font stands in the font file's place: the size comes next.
    [[ -n $named ]] && return

    # The formats the font library opens as fonts (not .afm: metrics only).
    _filedir '@(ttf|otf|ttc|otc|otb|pfb|pfa|t1|pcf|pcf.gz|bdf|bdf.gz|woff|woff2|pfr|fnt|fon|dfont)'
} &&
    complete -F _fontglance fontglance

# ex: filetype=sh
