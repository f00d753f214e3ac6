#!/bin/sh
# Every C++ file of the project is laid out as .clang-format says. Lists the files that are not, with
# the command that mends them.
#   tests/check_format.sh SOURCE_DIR
set -e
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp')
else
    files=$(find src tests bench tools -name '*.cpp' -o -name '*.h')
fi
bad=""
for f in $files; do
    [ -f "$f" ] || continue
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
done
if [ -n "$bad" ]; then
    echo "These files are not formatted as .clang-format says:"
    for f in $bad; do echo "  $f"; done
    echo "Mend them with: clang-format -i$bad"
    exit 1
fi
echo "all $(echo "$files" | wc -w) C++ files are formatted"
