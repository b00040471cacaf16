#!/bin/sh
# Runs one compile of the clang syntax check and leaves the (empty) object file the build tool
# waits for, so that a checked source is compiled again only when it changes.
out=
prev=
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
"$@" || exit $?
if [ -n "$out" ] && [ ! -e "$out" ]; then : > "$out"; fi
