#!/usr/bin/env bash
# Runs clang-tidy (checks in shell/.clang-tidy) over the shell's own sources,
# using the compile commands of the given CMake build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/shell}
[[ -f $build_dir/compile_commands.json ]] || { echo "clang-tidy: no $build_dir/compile_commands.json (run make shell)" >&2; exit 1; }
mapfile -t files < <(find shell/src shell/tools -name '*.cpp' 2>/dev/null | sort)
((${#files[@]})) || exit 0
printf '%s\n' "${files[@]}" | xargs -P "${JOBS:-2}" -n 4 clang-tidy -p "$build_dir" --quiet 2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed|^Use -header-filter' >&2)
echo "clang-tidy: ${#files[@]} files clean"
