#!/bin/sh
# The module's dynamic symbol table defines one symbol: the data object
# clap_entry (nm type D); everything else, the framework included, stays inside.
set -eu
exports="$(nm -D --defined-only "$1" | awk '{ print $2 " " $3 }')"
if [ "$exports" != "D clap_entry" ]; then
    echo "unexpected exports of $1:" >&2
    echo "$exports" >&2
    exit 1
fi
