# bash completion for picadex-cli: options from its --help, setting names from --list-settings.
_picadex_cli() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        -o|--output|--settings|--insert|--export-tiff|--password-file|--open-password-file|--permissions-password-file|--watermarks|--ftp-password-file)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --outdir|--export-images)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --mode)
            COMPREPLY=($(compgen -W "same sub custom" -- "$cur"))
            return ;;
        --set)
            local names
            names=$("${COMP_WORDS[0]}" --defaults --list-settings 2>/dev/null |
                awk '$3 != "" { print $1 "=" }')
            compopt -o nospace 2>/dev/null
            COMPREPLY=($(compgen -W "$names" -- "$cur"))
            return ;;
        --device)
            COMPREPLY=($(compgen -W "$("${COMP_WORDS[0]}" --list-devices 2>/dev/null | cut -f1)" -- "$cur"))
            return ;;
        --source)
            COMPREPLY=($(compgen -W "flatbed feeder duplex" -- "$cur"))
            return ;;
        --split|--pattern|--page|--scan-pages)
            return ;;
    esac
    if [[ $cur == -* ]]; then
        local options
        options=$("${COMP_WORDS[0]}" --help 2>/dev/null |
            grep -oE -- '(^| )--?[A-Za-z][-A-Za-z]*' | tr -d ' ' | sort -u)
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _picadex_cli picadex-cli
