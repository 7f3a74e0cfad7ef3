#!/bin/sh
# Removes one symbol's export directive from mingw object files, in place:
#   drop-export.sh <objcopy> <symbol> <object file>...
# A function declared __declspec(dllexport) is exported by every DLL it is
# linked into, whatever the linker is told (a .def file or --exclude-symbols
# only limit automatic exports); the compiler records the export as a
# -export:"name" directive in the object's .drectve section. The VST3 module
# wraps the framework's factory function, compiled under another name but
# still marked for export; dropping its directive keeps it out of the
# module's export table. Objects without the directive are left untouched.
set -eu
objcopy="$1"
symbol="$2"
shift 2
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for object in "$@"; do
    rm -f "$scratch/directives"
    "$objcopy" --dump-section .drectve="$scratch/directives" "$object" 2>/dev/null || continue
    [ -f "$scratch/directives" ] || continue
    sed "s/ -export:\"$symbol\"//" "$scratch/directives" > "$scratch/kept"
    if ! cmp -s "$scratch/directives" "$scratch/kept"; then
        "$objcopy" --update-section .drectve="$scratch/kept" "$object"
    fi
done
