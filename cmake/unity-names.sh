#!/usr/bin/env bash
# unity-names.sh BUILD_DIR
# Finds the names a source defines for itself (at the start of a line: macros, types,
# aliases, functions, variables, test names) that another source of the same unity unit defines
# too. In one unit they meet: a second definition fails the build, an overload or an equal macro
# silently takes the other file's (gtest's PrintTo overloads are meant to meet). Also finds a test name given twice in one test program.
# Reads the unity units CMake generated under BUILD_DIR; exits 1 when names meet.
set -euo pipefail
build=${1:?build folder}

# The names the given sources define at namespace scope: "name<TAB>source", one a line.
names_of() {
  awk '
    { sub(/\/\/.*$/, ""); sub(/[ \t\r]+$/, "") }
    /^(namespace|return|extern|friend|public|private|protected|case|default|else|do|for|if|while|switch|goto)([^A-Za-z0-9_]|$)/ { next }
    /^using namespace/ { next }
    /^#define/ { n = $2; sub(/\(.*/, "", n); out(n); next }
    /^(template *<.*> *)?(struct|class|union|enum)( class| struct)? *[A-Za-z_]/ {
      if ($0 ~ /;$/ && $0 !~ /[{]/) next           # a declaration only
      s = $0; sub(/^template *<.*> */, "", s); sub(/^(struct|class|union|enum)( class| struct)? */, "", s)
      sub(/^(\[\[[^]]*\]\] *|alignas\([^)]*\) *)*/, "", s)
      if (match(s, /^[A-Za-z_][A-Za-z0-9_]*/)) out(substr(s, 1, RLENGTH))
      next
    }
    # An alias given twice for the same type is allowed.
    /^using [A-Za-z_][A-Za-z0-9_]* *=/ { n = $0; sub(/^using */, "", n); sub(/;$/, "", n); gsub(/ /, "", n); out(n); next }
    /^typedef .*[A-Za-z_][A-Za-z0-9_]* *;$/ { n = $0; sub(/ *;$/, "", n); sub(/.*[^A-Za-z0-9_]/, "", n); out(n); next }
    /^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P) *\( *[A-Za-z_][A-Za-z0-9_]* *, *[A-Za-z_][A-Za-z0-9_]* *\)/ {
      s = $0; sub(/^[A-Z_]+ *\( */, "", s); sub(/ *\).*/, "", s); gsub(/ /, "", s); sub(/,/, ".", s)
      out("test " s); next
    }
    /^[A-Za-z_][A-Za-z0-9_:<>,*& \[\]]*[ *&][A-Za-z_][A-Za-z0-9_]* *\(/ {
      if ($0 ~ /\);$/ || $0 ~ /^[A-Z_]+ *\(/) next   # a declaration, or a macro call
      s = $0; sub(/ *\(.*/, "", s); n = s; sub(/.*[^A-Za-z0-9_]/, "", n)
      if (s ~ /::[A-Za-z_0-9]*$/ || n ~ /^(operator|main|PrintTo)$/) next
      out(n); next
    }
    /^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])* *(=|\{|;)/ {
      s = $0; sub(/(\[[^]]*\])* *(=|\{|;).*/, "", s); n = s; sub(/.*[^A-Za-z0-9_]/, "", n)
      if (s ~ /::[A-Za-z_0-9]*$/) next
      out(n); next
    }
    function out(n) { if (!((n, FILENAME) in done)) { done[n, FILENAME] = 1; print n "\t" FILENAME } }
  ' "$@"
}

units=$(find "$build" -path '*.dir/Unity/unity_*.cxx' | sort)
if [ -z "$units" ]; then
  echo "unity-names: no unity units under $build"
  exit 1
fi
map=$(mktemp)
names=$(mktemp)
trap 'rm -f "$map" "$names"' EXIT
# program<TAB>unit<TAB>source for every source of every unit.
for unit in $units; do
  program=$(basename "$(dirname "$(dirname "$unit")")" .dir)
  sed -nE "s:^#include \"(.*)\"\$:$program\t$(basename "$unit")\t\1:p" "$unit"
done >"$map"
mapfile -t sources < <(cut -f3 "$map" | sort -u)
names_of "${sources[@]}" >"$names"

awk -F'\t' '
  NR == FNR { units[$3] = units[$3] "\n" $1 "\t" $2; next }
  {
    name = $1; kind = $1 "\t" $2
    if (name ~ /=/) { sub(/=.*/, "", name); kind = $1 }   # an alias counts once per type
    n = split(substr(units[$2], 2), list, "\n")
    for (i = 1; i <= n; i++) {
      split(list[i], pu, "\t")
      key = pu[1] " " pu[2] ": \x27" name "\x27"
      if (name ~ /^test /) key = pu[1] ": \x27" substr(name, 6) "\x27 given twice"
      where[key] = where[key] " " $2
      if (!((key, kind) in kinds)) { kinds[key, kind] = 1; count[key]++ }
    }
  }
  END {
    bad = 0
    for (k in count) if (count[k] > 1) { print k " in" where[k]; bad = 1 }
    if (!bad) print "unity-names: no names meet"
    exit bad
  }
' "$map" "$names" | sort
exit "${PIPESTATUS[0]}"
