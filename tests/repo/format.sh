#!/usr/bin/env bash
# Every C++ file is clang-formatted.
root=${1:-.}
cd "$root" || exit 1
command -v clang-format >/dev/null || { echo "clang-format missing"; exit 1; }
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null)
[ -n "$files" ] || files=$(find engine game content app tests bench tools -name '*.cpp' -o -name '*.h' 2>/dev/null)
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
