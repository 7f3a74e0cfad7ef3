#!/usr/bin/python3
"""Checks the built Windows modules as a Windows loader and Explorer see them.

  check-deliverables.py --vst3 "KA Lumadrift.vst3" [--clap "KA Lumadrift.clap"]

For each module: 64-bit x86 DLL, exactly the expected exports, imports from
Windows system DLLs only (no mingw runtime, no library built here), stripped
(no symbol table, no debugging sections) and without the framework's VST3
plug-in hosting (none of its classes' type names). The VST3 module carries
the version resource below; the CLAP module carries none.
Prints every fault and exits 1 if there is one.

Needs Debian's python3-pefile (run with /usr/bin/python3).
"""
import argparse
import re
import sys

import pefile

PRODUCT = "KA Lumadrift"
COMPANY = "Kestrovan Audio"
VERSION = "2.1.0"
# Numeric file version 2.1.0.0; the numeric product version stays unset.
FILE_VERSION_MS_LS = ((2 << 16) | 1, 0)
PRODUCT_VERSION_MS_LS = (0, 0)
# US English, Windows code page 1252.
TRANSLATION = (0x0409, 1252)
STRING_TABLE_KEY = "040904E4"

EXPECTED_STRINGS = {
    "CompanyName": COMPANY,
    "FileDescription": PRODUCT,
    "FileVersion": VERSION,
    "ProductName": PRODUCT,
    "ProductVersion": VERSION,
}

EXPECTED_EXPORTS = {
    "vst3": {"GetPluginFactory", "InitDll", "ExitDll"},
    "clap": {"clap_entry"},
}

# DLLs that ship with every 64-bit Windows (and with wine). A mingw runtime
# (libstdc++-6, libgcc_s_seh-1, libwinpthread-1) or a codec DLL (zlib1,
# libpng16, libjpeg-62) must not appear: the user would not have it.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll",
    "d2d1.dll", "d3d11.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll",
    "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll",
    "rpcrt4.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "uxtheme.dll", "version.dll", "wininet.dll", "winmm.dll", "ws2_32.dll",
    "wsock32.dll",
}


# The framework's classes that load and drive VST3 plug-ins; the modules are
# linked without them (cmake/KaShippedModule.cmake).
VST3_HOSTING_CLASSES = re.compile(
    rb"VST3PluginFormat|VST3PluginInstance|VST3ModuleHandle|VST3HostContext|VST3ComponentHolder"
    rb"|VST3PluginWindow")


def exports_of(pe):
    if not hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        return set()
    return {
        (symbol.name or b"").decode("ascii", "replace")
        for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols
    }


def imports_of(pe):
    if not hasattr(pe, "DIRECTORY_ENTRY_IMPORT"):
        return set()
    return {entry.dll.decode("ascii", "replace").lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}


def version_resource(pe):
    """(fixed info, {table key: {name: value}}, [translations]) or None."""
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        return None
    fixed = pe.VS_FIXEDFILEINFO[0]
    tables = {}
    translations = []
    for file_info in getattr(pe, "FileInfo", []):
        for entry in file_info:
            key = entry.Key.decode("ascii", "replace")
            if key == "StringFileInfo":
                for table in entry.StringTable:
                    strings = {
                        name.decode("utf-8"): value.decode("utf-8")
                        for name, value in table.entries.items()
                    }
                    tables[table.LangID.decode("ascii").upper()] = strings
            elif key == "VarFileInfo":
                for var in entry.Var:
                    for value in var.entry.values():
                        if isinstance(value, str) and " " in value:
                            lang, codepage = value.split()
                            translations.append((int(lang, 16), int(codepage, 16)))
    return fixed, tables, translations


def check_common(pe, kind, faults):
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]:
        faults.append(f"machine 0x{pe.FILE_HEADER.Machine:x} is not x86-64")
    if not pe.is_dll():
        faults.append("not a DLL")

    exports = exports_of(pe)
    if exports != EXPECTED_EXPORTS[kind]:
        faults.append(f"exports {sorted(exports)}, expected {sorted(EXPECTED_EXPORTS[kind])}")

    foreign = sorted(imports_of(pe) - SYSTEM_DLLS)
    if foreign:
        faults.append(f"imports from non-system DLLs: {foreign}")

    if pe.FILE_HEADER.NumberOfSymbols != 0:
        faults.append(f"not stripped: {pe.FILE_HEADER.NumberOfSymbols} symbols")
    debug_sections = sorted(
        name for name in (section.Name.rstrip(b"\0").decode("ascii", "replace") for section in pe.sections)
        if name.startswith(".debug"))
    if debug_sections:
        faults.append(f"not stripped: debugging sections {debug_sections}")

    hosting = sorted({match.decode("ascii") for match in VST3_HOSTING_CLASSES.findall(pe.__data__)})
    if hosting:
        faults.append(f"carries the VST3 plug-in hosting: {hosting}")


def check_version_resource(pe, faults):
    found = version_resource(pe)
    if found is None:
        faults.append("no version resource")
        return
    fixed, tables, translations = found
    file_version = (fixed.FileVersionMS, fixed.FileVersionLS)
    product_version = (fixed.ProductVersionMS, fixed.ProductVersionLS)
    if file_version != FILE_VERSION_MS_LS:
        faults.append(f"numeric file version {file_version}, expected {FILE_VERSION_MS_LS}")
    if product_version != PRODUCT_VERSION_MS_LS:
        faults.append(f"numeric product version {product_version}, expected unset")
    if list(tables) != [STRING_TABLE_KEY]:
        faults.append(f"string tables {sorted(tables)}, expected only {STRING_TABLE_KEY}")
    strings = tables.get(STRING_TABLE_KEY, {})
    # Terminators are part of no value.
    strings = {name: value.rstrip("\0") for name, value in strings.items()}
    if strings != EXPECTED_STRINGS:
        faults.append(f"version strings {strings}, expected {EXPECTED_STRINGS}")
    if translations != [TRANSLATION]:
        faults.append(f"translations {translations}, expected {[TRANSLATION]}")


def check(path, kind):
    faults = []
    try:
        pe = pefile.PE(path)
    except (OSError, pefile.PEFormatError) as error:
        return [f"cannot read: {error}"]
    check_common(pe, kind, faults)
    if kind == "vst3":
        check_version_resource(pe, faults)
    elif hasattr(pe, "VS_FIXEDFILEINFO"):
        faults.append("carries a version resource")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vst3", help="the VST3 module (the DLL inside the bundle)")
    parser.add_argument("--clap", help="the CLAP module")
    args = parser.parse_args()
    if not args.vst3 and not args.clap:
        parser.error("nothing to check")

    failed = False
    for kind, path in (("vst3", args.vst3), ("clap", args.clap)):
        if not path:
            continue
        faults = check(path, kind)
        for fault in faults:
            print(f"FAIL {path}: {fault}")
        if not faults:
            print(f"ok   {path}")
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
