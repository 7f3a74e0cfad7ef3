#!/bin/sh
# Scans the built module with Debian's qtractor plug-in scanner, which reads
# "CLAP:<path>" lines and prints one line per plug-in:
#   CLAP|<name>|<audio ins>:<audio outs>|<midi ins>:<midi outs>|<params>:...|<flags>|<path>|<index>|<id>
# and checks that it lists KA Lumadrift with two audio inputs and two outputs.
set -eu
module="$1"
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
if [ ! -x "$scanner" ]; then
    echo "qtractor's scanner is missing: tools/install-build-deps.sh installs qtractor" >&2
    exit 1
fi
out="$(printf 'CLAP:%s\n' "$module" | "$scanner")"
echo "$out"
echo "$out" | grep -q "^CLAP|KA Lumadrift|2:2|0:0|16:0|" || {
    echo "the scanner did not list KA Lumadrift with 2 inputs, 2 outputs and 16 parameters" >&2
    exit 1
}
