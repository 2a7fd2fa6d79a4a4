#!/usr/bin/env bash
# The layer rules hold twice: scripts/check-layers reads every include and
# accessor, and each layer's library compiles against a view of src/ that
# shows only the layers below it. Both must fail on a planted wrong-way
# include (and the check on a planted accessor, called or declared below
# the Shell, a mutable file-scope variable, or a stored setting read outside
# the settings layer), and both must pass on the tree as it is.
#   test_layering.sh <source folder> <build folder>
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

# A copy of src/ with one planted file; the check must name that file.
check_plant() {
  local name="$1" file="$2" text="$3" expect="$4"
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$source_dir/src" "$work/tree/src"
  mkdir -p "$(dirname "$work/tree/src/$file")"
  printf '%s\n' "$text" >"$work/tree/src/$file"
  local out status=0
  out="$("$source_dir/scripts/check-layers" --root "$work/tree" 2>&1)" || status=$?
  if [ "$status" -eq 0 ]; then
    fail "check-layers passes $name"
  elif ! grep -q "src/$file.*$expect" <<<"$out"; then
    fail "check-layers fails $name without saying '$expect' of src/$file: $out"
  fi
}

"$source_dir/scripts/check-layers" >/dev/null || fail "check-layers fails on the tree as it is"

linux_header="$(cd "$source_dir/src/Platform/Linux" && ls *.h | head -n1)"
# name | planted file | its text | what the check says
check_plant "an include of a higher layer" "Models/Planted.h" '#include "State/AppState.h"' "State is above Models"
check_plant "an angle-bracket include" "Models/Planted.h" '#include <State/AppState.h>' "State is above Models"
check_plant "a ../ include" "Core/Planted.cpp" '#include "../State/AppState.h"' "State is above Core"
check_plant "a folder-relative include of Platform/Linux" "Platform/Planted.cpp" "#include \"Linux/$linux_header\"" \
  "Platform/Linux is above Platform"
check_plant "one feature including another" "Features/Storage/Planted.cpp" \
  '#include "Features/Everyday/EverydayStore.h"' "one feature includes another"
check_plant "an accessor called in State" "State/Planted.cpp" \
  'void planted() { Clock::system().now(); }' "Clock::system()"
check_plant "an accessor defined in a feature" "Features/Storage/Planted.cpp" \
  'Thing& Thing::shared() { static Thing t; return t; }' "Thing::shared()"
check_plant "a pool declared in Core" "Core/Planted.h" \
  'class Planted { public: static QThreadPool& pool(); };' "Planted::pool()"
check_plant "a system() accessor declared in Platform" "Platform/Planted.h" \
  $'class Planted\n{\npublic:\n    struct Row { int a; };\n    static Planted& system();\n};' "Planted::system()"
check_plant "a feed declared in State" "State/Planted.h" \
  'class Planted : public QObject { public: static Planted* feed(); };' "Planted::feed()"
check_plant "a shared() accessor declared in the Linux glue" "Platform/Linux/Planted.h" \
  'class Planted { public: static Planted& shared(); };' "Planted::shared()"
check_plant "a counter at file scope in a feature" "Features/Storage/Planted.cpp" \
  $'namespace {\nint g_planted = 0;\n}\nint planted() { return ++g_planted; }' "keeps g_planted at file scope"
check_plant "a lock at file scope in the wallpapers" "Wallpapers/Planted.cpp" \
  $'#include <QMutex>\nQMutex plantedLock;\nvoid f() { const QString s = "{"; }' "keeps plantedLock at file scope"
check_plant "a pipe at file scope in the Shell" "Shell/Planted.cpp" \
  'static int plantedPipe[2] = {-1, -1};' "keeps plantedPipe at file scope"
check_plant "a feature reading a stored setting" "Features/Storage/Planted.cpp" \
  'bool planted(Defaults& d) { return d.boolValue("k").value_or(false); }' "calls boolValue()"
check_plant "a feature removing a stored setting" "Features/Storage/Planted.cpp" \
  'void planted(Services& s) { s.defaults().remove("k"); }' "calls remove()"
check_plant "the Shell writing a stored setting" "Shell/Planted.cpp" \
  'void planted(Defaults& defaults) { defaults.setString("k", "v"); }' "calls setString()"

# The compiler: a file of the Models layer, compiled as that layer's library
# compiles its own files, finds the layers below and not those above.
command="$("$source_dir/tests/compiling/compile_command.py" "$build_dir/compile_commands.json" /src/Models/)"
[ -n "$command" ] || fail "no compile command of the Models layer in $build_dir/compile_commands.json"
if [ -n "$command" ]; then
  printf '#include "Core/RawValue.h"\n' >"$work/below.cpp"
  printf '#include "State/AppState.h"\n' >"$work/above.cpp"
  printf '#include "Platform/Linux/%s"\n' "$linux_header" >"$work/linux.cpp"
  (eval "$command -fsyntax-only $work/below.cpp") || fail "the Models layer cannot include Core"
  if (eval "$command -fsyntax-only $work/above.cpp") 2>/dev/null; then
    fail "the Models layer compiles an include of State"
  fi
  if (eval "$command -fsyntax-only $work/linux.cpp") 2>/dev/null; then
    fail "the Models layer compiles an include of Platform/Linux"
  fi
fi

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "PASS: the layer check and the layers' libraries refuse every planted wrong-way include"
