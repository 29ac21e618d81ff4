# bash completion for fontglance(1)

_fontglance()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        -outline | -index | -fgcol | -bgcol)
            return # a number or r,g,b: nothing to offer
            ;;
    esac
    # --help and --version stand alone.
    [[ ${words[1]} == --help || ${words[1]} == --version ]] && ((cword > 1)) && return

    # Options end at the font path; after it come the size and the text.
    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -outline | -index | -fgcol | -bgcol) ((i++)) ;;
            -*) ;;
            *) return ;;
        esac
    done

    if [[ $cur == -* ]]; then
        local opts="-solid -utf8 -unicode -b -i -u -s -outline -hintlight -hintmono
            -hintnone -nokerning -index -fgcol -bgcol -dump"
        ((cword == 1)) && opts+=" --help --version"
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
        return
    fi

    # The formats the font library opens as fonts (not .afm: metrics only).
    _filedir '@(ttf|otf|ttc|otc|otb|pfb|pfa|t1|pcf|pcf.gz|bdf|bdf.gz|woff|woff2|pfr|fnt|fon|dfont)'
} &&
    complete -F _fontglance fontglance

# ex: filetype=sh
