#!/usr/bin/env bash
# Installs the build into a staging prefix and checks what a package would ship.
set -euo pipefail
build=$1
stage=$2
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/usr" >/dev/null

fail=0
need() {
  if [ ! -e "$stage/usr/$1" ]; then
    echo "missing: $1" >&2
    fail=1
  fi
}
need bin/picadex
need bin/picadex-cli
need share/applications/picadex.desktop
need share/metainfo/com.zentrova.Picadex.metainfo.xml
need share/icons/hicolor/scalable/apps/picadex.svg
for size in 48 64 128 256; do
  need "share/icons/hicolor/${size}x${size}/apps/picadex.png"
done
need share/man/man1/picadex.1
need share/man/man1/picadex-cli.1
need share/picadex/English.lng
need share/picadex/Default.wm
need share/bash-completion/completions/picadex-cli
need share/picadex/doc/README.md
need share/picadex/doc/docs/screenshot-main.png
[ "$fail" -eq 0 ] || exit 1

# Each checker must accept its file without a warning or hint.
out=$(desktop-file-validate "$stage/usr/share/applications/picadex.desktop" 2>&1)
if [ -n "$out" ]; then
  echo "desktop-file-validate: $out" >&2
  exit 1
fi
appstreamcli validate --no-net "$stage/usr/share/metainfo/com.zentrova.Picadex.metainfo.xml"
for page in picadex picadex-cli; do
  text=$(MANWIDTH=80 man -l "$stage/usr/share/man/man1/$page.1" 2>&1)
  grep -q -- "--help" <<<"$text" || { echo "$page.1 lists no options" >&2; exit 1; }
done

# The completion offers options and setting names from the installed program.
completed=$(PATH="$stage/usr/bin:$PATH" bash -c '
  source "$1"
  COMP_WORDS=(picadex-cli --list-se); COMP_CWORD=1; _picadex_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=(picadex-cli --set hJpe); COMP_CWORD=2; _picadex_cli; echo "${COMPREPLY[*]}"
' _ "$stage/usr/share/bash-completion/completions/picadex-cli")
[ "$completed" = $'--list-settings\nhJpegQ=' ] || { echo "completion gave: $completed" >&2; exit 1; }

# Nothing of the staging prefix may point back into the source or build tree.
if grep -rIl -- "$(cd "$(dirname "$0")/../.." && pwd)" "$stage" >/dev/null 2>&1; then
  echo "installed files refer to the source tree" >&2
  exit 1
fi
echo "staged install checked: $(find "$stage" -type f | wc -l) files"
