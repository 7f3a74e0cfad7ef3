#!/bin/sh
# A built Linux module as it ships (the VST3 module, and the CLAP module):
#   shipped-module.sh <module> <symbols file>
# 1. stripped: neither a symbol table nor debugging sections;
# 2. its .gnu_debuglink names the symbols file kept in the build tree;
# 3. none of the framework's plug-in hosting code: none of its classes' type
#    names in the module, and in the symbols file (which must list the
#    module's own functions, or the check would pass on an empty table) no
#    symbol of the hosting entry points and no vtable, type information,
#    constructor or destructor of a hosting class. A few one-line member
#    functions of a hosting class may still be named there: the compiler's
#    identical-code folding gives the plug-in's own identical functions (the
#    VST3 SDK's "not implemented" answers, a reference count) one body under
#    one of the names.
set -eu
module="$1"
symbols="$2"
faults=0
fault() {
    echo "FAIL $module: $*" >&2
    faults=$((faults + 1))
}

if readelf -S -W "$module" | grep -Eq ' \.(symtab|debug_[a-z_]+) '; then
    fault "not stripped: $(readelf -S -W "$module" | grep -Eo ' \.(symtab|debug_[a-z_]+) ' | tr -d '\n')"
fi

if ! readelf --string-dump=.gnu_debuglink "$module" 2>/dev/null | grep -Fq "$(basename "$symbols")"; then
    fault "its .gnu_debuglink does not name $(basename "$symbols")"
fi

# The framework's classes that load and drive other plug-ins.
hosting='VST3PluginFormat|VST3PluginInstance|VST3ModuleHandle|VST3HostContext|VST3ComponentHolder|VST3PluginWindow|AudioPluginFormatManager|PluginDirectoryScanner|KnownPluginList'

table="$(nm "$symbols" | awk '{ print $NF }')"
echo "$table" | grep -q OstrelProcessor || fault "the symbols file $symbols does not list the OstrelProcessor functions"
entry_points='VST3PluginFormat|AudioPluginFormatManager|PluginDirectoryScanner'
class_level="^_ZT[VIS].*($hosting)|($hosting)(C[12]|D[012])E"
found="$(echo "$table" | grep -E "$entry_points|$class_level" || true)"
if [ -n "$found" ]; then
    fault "$(echo "$found" | wc -l) symbols of the hosting code, for example:"
    echo "$found" | head -5 >&2
fi

if LC_ALL=C grep -aEq "$hosting" "$module"; then
    fault "carries hosting type names: $(LC_ALL=C grep -aEo "$hosting" "$module" | sort -u | tr '\n' ' ')"
fi

[ "$faults" -eq 0 ] || exit 1
echo "ok   $module: stripped, symbols in $symbols, no hosting code" \
     "($(echo "$table" | grep -Ec "$hosting" || true) member-function names shared by identical-code folding)"
