// The built Linux module: its exact list of exported symbols, and the four
// resource lookups called through dlsym.
//   artwork_module_tests <path of KA Lumadrift.so> <committed pictures folder>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// main fills both from its two arguments before RUN_ALL_TESTS, so every test reads them already
// set: the module to load and the folder whose files the lookups must reproduce.
std::string modulePath, picturesFolder;

using GetNamedResource = const char* (*)(const char*, int&);
using GetOriginalFilename = const char* (*)(const char*);

// One line of nm output, reduced to its one-letter symbol type and the symbol name.
struct ExportedSymbol
{
    char type;
    std::string name;
};

/** The dynamic symbols the module defines, as nm reports them. */
std::vector<ExportedSymbol> definedDynamicSymbols(const std::string& path)
{
    std::vector<ExportedSymbol> symbols;
    // nm -D lists the dynamic symbol table; --defined-only drops the symbols the module imports,
    // leaving what it exports.
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");

    if (pipe == nullptr)
        return symbols;

    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        // "<address> <type> <name>"
        std::istringstream fields(line);
        std::string address, type, name;
        // A line with fewer than three fields is skipped; only the first letter of the type field
        // is kept.
        if (fields >> address >> type >> name)
            symbols.push_back({type[0], name});
    }

    // EXPECT, not ASSERT: a failing nm is reported, yet the symbols read so far are still returned
    // to the caller.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return symbols;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LoadedModule : public testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load, so an unresolved import fails here; RTLD_LOCAL
        // keeps the module's symbols out of later global lookups.
        handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }

    void TearDown() override
    {
        // SetUp's failed ASSERT leaves handle null, and TearDown still runs, hence the check.
        if (handle != nullptr)
            dlclose(handle);
    }

    struct ResourceLookups
    {
        GetNamedResource getNamedResource = nullptr;
        GetOriginalFilename getOriginalFilename = nullptr;
    };

    /** The two lookups of a resource module, by the mangled form of its namespace. */
    ResourceLookups lookupsOf(const std::string& mangledNamespace) const
    {
        // Builds the mangled name from the namespace's length-prefixed form: "10BinaryData" gives
        // _ZN10BinaryData16getNamedResourceEPKcRi, where PKc is const char* and Ri is int&. A
        // symbol that is absent yields a null pointer, which the caller asserts against.
        return {reinterpret_cast<GetNamedResource>(
                    dlsym(handle, ("_ZN" + mangledNamespace + "16getNamedResourceEPKcRi").c_str())),
                reinterpret_cast<GetOriginalFilename>(
                    dlsym(handle, ("_ZN" + mangledNamespace + "32getNamedResourceOriginalFilenameEPKc").c_str()))};
    }

    /** Both lookups of a resource module find nothing for each name. */
    static void expectNothingFound(const ResourceLookups& lookups, const std::vector<const char*>& names)
    {
        for (const char* name : names)
        {
            SCOPED_TRACE(name == nullptr ? "null" : name);
            // Starts away from zero so the check proves a miss writes 0 into size rather than
            // leaving it alone.
            int size = 777;
            EXPECT_EQ(lookups.getNamedResource(name, size), nullptr);
            EXPECT_EQ(size, 0);
            EXPECT_EQ(lookups.getOriginalFilename(name), nullptr);
        }
    }

    void* handle = nullptr;
};

TEST(ModuleExports, OnlyTheEntryPointsAndTheResourceLookups)
{
    // Exactly seven names, the three entry points and two lookups for each of the two namespaces;
    // set equality fails on any extra or any missing symbol.
    const std::set<std::string> expected{
        "GetPluginFactory",
        "ModuleEntry",
        "ModuleExit",
        "_ZN10BinaryData16getNamedResourceEPKcRi",
        "_ZN10BinaryData32getNamedResourceOriginalFilenameEPKc",
        "_ZN17KACommonFontsData16getNamedResourceEPKcRi",
        "_ZN17KACommonFontsData32getNamedResourceOriginalFilenameEPKc",
    };

    std::set<std::string> exported;
    for (const auto& symbol : definedDynamicSymbols(modulePath))
    {
        // A GNU-unique symbol ('u') would pin the module in the host process.
        EXPECT_NE(symbol.type, 'u') << symbol.name;
        exported.insert(symbol.name);
    }

    EXPECT_EQ(exported, expected);
}

TEST(ModuleExports, TheModuleUnloadsWhenItsLastHandleCloses)
{
    // A GNU-unique or otherwise pinned symbol keeps a module mapped for ever.
    void* handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // dlclose returns 0 on success; this is the only handle, so the module may now be unmapped.
    ASSERT_EQ(dlclose(handle), 0);
    // RTLD_NOLOAD returns a handle only if the module is still resident, so null shows the close
    // really unloaded it.
    EXPECT_EQ(dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(LoadedModule, ResourceLookupsThroughDlsym)
{
    struct Case
    {
        const char* mangledNamespace;
        const char* name;
        const char* originalFilename;
        std::string bytes; // the resource's bytes, or their start
        bool wholeResource;
        std::vector<const char*> misses;
    };

    // The two pictures are compared whole against the committed files; the font only by its first
    // four bytes, the outline version 1.0.
    const Case cases[] = {
        {"10BinaryData",
         "pannello_jpg",
         "pannello.jpg",
         readFile(picturesFolder + "/pannello.jpg"),
         true,
         {"pannello.jpg", "", nullptr, "no_such_png"}},
        {"10BinaryData",
         "pot_green2_a_png",
         "pot_green2_a.png",
         readFile(picturesFolder + "/pot_green2_a.png"),
         true,
         {"pot_green2_a.png", "POT_GREEN2_A_PNG"}},
        // TrueType outlines start with the version 1.0.
        {"17KACommonFontsData",
         "InterRegular_ttf",
         "Inter-Regular.ttf",
         std::string("\x00\x01\x00\x00", 4),
         false,
         {"Inter-Regular.ttf", "", nullptr}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto lookups = lookupsOf(c.mangledNamespace);
        ASSERT_NE(lookups.getNamedResource, nullptr);
        ASSERT_NE(lookups.getOriginalFilename, nullptr);

        int size = 0;
        const char* data = lookups.getNamedResource(c.name, size);
        ASSERT_NE(data, nullptr);
        // Guards against an unreadable file: empty expected bytes would make the memcmp below pass
        // trivially.
        ASSERT_FALSE(c.bytes.empty());
        // The resource may be longer than the expected prefix, but never shorter, so memcmp stays
        // inside both buffers.
        ASSERT_GE((size_t)size, c.bytes.size());
        if (c.wholeResource)
        {
            EXPECT_EQ((size_t)size, c.bytes.size());
        }
        EXPECT_EQ(std::memcmp(data, c.bytes.data(), c.bytes.size()), 0);

        EXPECT_STREQ(lookups.getOriginalFilename(c.name), c.originalFilename);
        expectNothingFound(lookups, c.misses);
    }
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    // InitGoogleTest has already removed gtest's own flags from argv, so argc counts only the
    // program and the two paths; anything else exits with 2.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: artwork_module_tests <module .so> <pictures folder>\n");
        return 2;
    }

    modulePath = argv[1];
    picturesFolder = argv[2];
    return RUN_ALL_TESTS();
}
