#!/usr/bin/env bash
# Fails when README.md points at a file or folder that does not exist (renamed pictures, moved docs).
#
#   check_readme.sh <source dir>
set -euo pipefail
src=$1
readme=$src/README.md
missing=0
while IFS= read -r target; do
  case $target in
    '' | \#* | *://* | mailto:*) continue ;;
  esac
  target=${target%%#*}
  if [ ! -e "$src/$target" ]; then
    echo "FAIL: README.md links to missing $target" >&2
    missing=$((missing + 1))
  fi
done < <(grep -oE '\]\([^)]+\)' "$readme" | sed -E 's/^\]\(//; s/\)$//; s/ .*//')
[ "$missing" -eq 0 ] || exit 1
echo "README links resolve"
