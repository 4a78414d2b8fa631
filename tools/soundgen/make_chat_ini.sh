#!/usr/bin/env bash
# Writes chat.ini, the two lists of quick phrases the table offers, in GBK
# with CR LF line ends as the client reads its INI files.
#
# usage: make_chat_ini.sh OUT LIST1 LIST2
#   LIST1, LIST2: the phrases, one per line (UTF-8). A received phrase is
#   spoken by its number alone (voice "a" N), the same for both lists, so
#   line k of LIST2 says what line k of LIST1 says, in other words.
set -euo pipefail

out=${1:?usage: make_chat_ini.sh OUT LIST1 LIST2}
list1=${2:?usage: make_chat_ini.sh OUT LIST1 LIST2}
list2=${3:?usage: make_chat_ini.sh OUT LIST1 LIST2}
command -v iconv >/dev/null || { echo "make_chat_ini: iconv is missing" >&2; exit 1; }

section() {  # name file
  local -a lines
  mapfile -t lines <"$2"
  printf '[%s]\r\nnum=%d\r\n' "$1" "${#lines[@]}"
  for i in "${!lines[@]}"; do printf '%d=%s\r\n' "$((i + 1))" "${lines[$i]}"; done
}

tmp=$(mktemp "$(dirname "$out")/chat.ini.XXXXXX")
trap 'rm -f "$tmp"' EXIT
{ section Phrase1 "$list1"; printf '\r\n'; section Phrase2 "$list2"; } | iconv -f UTF-8 -t GBK >"$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$out"
trap - EXIT
