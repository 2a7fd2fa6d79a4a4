#!/usr/bin/env bash
# An animation's key path is checked while compiling: every path the
# renderer can drive compiles, and a misspelt one (which used to build and
# then animate nothing) is refused with a message that says why.
#   test_key_paths.sh <source folder> <build folder>
set -euo pipefail
source_dir="$1"
build_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

command="$("$source_dir/tests/compiling/compile_command.py" "$build_dir/compile_commands.json" /src/Render/)"
[ -n "$command" ] || { echo "FAIL: no compile command of the Render layer" >&2; exit 1; }

# One planted file, one function per key path in $@ (one per line, so an
# error's line number names the path).
plant() {
  printf '#include "Render/BasicAnimation.h"\n' >"$work/planted.cpp"
  local path
  for path in "$@"; do
    printf 'void planted%d() { BasicAnimation animation("%s", 0.0, 1.0); }\n' "$RANDOM" "$path" >>"$work/planted.cpp"
  done
}
compile_planted() { (eval "$command -fsyntax-only $work/planted.cpp") >"$work/out.txt" 2>&1; }

good=(opacity position position.x position.y transform.scale transform.scale.x transform.scale.y
  transform.rotation.z transform.rotation transform.translation transform.translation.x transform.translation.y path)
plant "${good[@]}"
compile_planted || fail "an animatable key path does not compile: $(grep -m5 error "$work/out.txt")"

bad=(transform.scael opacty transform.rotation.x "" Opacity "position.x ")
plant "${bad[@]}"
if compile_planted; then
  fail "misspelt key paths compile"
else
  for line in $(seq 2 $((${#bad[@]} + 1))); do
    grep -qE "planted.cpp:$line:.*(error|in .constexpr. expansion)" "$work/out.txt" ||
      fail "the misspelt key path '${bad[$((line - 2))]}' compiles"
  done
  grep -q "not a key path an animation can drive" "$work/out.txt" ||
    fail "misspelt key paths fail without saying why: $(grep -m5 error "$work/out.txt")"
fi

# A path known only at run time cannot be passed at all.
printf '#include "Render/BasicAnimation.h"\n#include <QString>\nvoid planted(const QString& path) { BasicAnimation animation(path, 0.0, 1.0); }\n' \
  >"$work/planted.cpp"
if (eval "$command -fsyntax-only $work/planted.cpp") >/dev/null 2>&1; then
  fail "a key path from a run-time string compiles"
fi

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "PASS: every animatable key path compiles and misspelt ones are refused"
