#!/usr/bin/env bash
# Every C++ file is clang-formatted: the committed ones and new ones not yet added to git
# (untracked and not ignored), but not files deleted from the work tree.
root=${1:-.}
cd "$root" || exit 1
command -v clang-format >/dev/null || { echo "clang-format missing"; exit 1; }
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
else
  while IFS= read -r f; do
    files+=("$f")
  done < <(find engine game content app tests bench tools -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found"; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
