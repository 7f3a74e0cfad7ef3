#!/bin/bash
# Runs a command (ctest on the Windows tree, say) with wine ready for it:
# a display (Xvfb, unless DISPLAY is set), a wine prefix of our own in the
# build folder, and wine's server already running.
#
#   tests/windows/run-under-wine.sh <wine prefix folder> <command> [args...]
#
# Wine's background server inherits the output of whichever wine process
# starts it and keeps it open after that process ends, which hangs anything
# reading that output to its end (a pipe into tail, a test runner). So the
# server and the prefix's first boot are started here with their output sent
# to /dev/null, and the server is stopped when the command is done.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 <wine prefix folder> <command> [args...]" >&2
    exit 2
fi

if [ -z "${DISPLAY:-}" ]; then
    # The editor is drawn through wine's X11 driver: give it a screen.
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

WINEPREFIX="$(mkdir -p "$1" && cd "$1" && pwd)"
shift
export WINEPREFIX
# No Mono or Gecko install prompt (nothing here needs them), no debug chatter.
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"

stop_server() {
    wineserver -k >/dev/null 2>&1 || true
}
trap stop_server EXIT

wineserver -p </dev/null >/dev/null 2>&1
wine wineboot --init </dev/null >/dev/null 2>&1

status=0
"$@" || status=$?
exit "$status"
