/*
 * Opens a VST3 module the way a host does: load the library, call its entry function, then fetch
 * the factory. Each step runs only if the one before succeeded, and loadError keeps the first
 * failure. leave undoes the factory and entry steps, and the destructor calls leave and then
 * closes the library. Four small helpers hide the platform loader (LoadLibraryW and GetProcAddress
 * on Windows, dlopen and dlsym elsewhere), so the class body is the same on both.
 */
#include "Vst3Module.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace bare_host
{
namespace
{
#if defined(_WIN32)
// Prefixes a Unix absolute path with drive Z:, turns slashes into backslashes, then converts from
// UTF-8 to UTF-16. For example, "/tmp/a.vst3" becomes "Z:\tmp\a.vst3".
std::wstring windowsPath(std::string path)
{
    if (!path.empty() && path.front() == '/')
        path = "Z:" + path;
    for (auto& c : path)
        if (c == '/')
            c = '\\';
    // With input length -1, the first call returns the size including the terminator and the
    // second fills the buffer. The final resize drops the terminator. If conversion fails and
    // length is 0, std::max keeps the buffer at one character, so the result is empty rather than
    // underflowing.
    const auto length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide((size_t)std::max(length, 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

void* openLibrary(const std::string& path, std::string& error)
{
    auto* handle = LoadLibraryW(windowsPath(path).c_str());
    if (handle == nullptr)
        error = "LoadLibraryW failed with error " + std::to_string(GetLastError());
    return (void*)handle;
}

void* findSymbol(void* library, const char* name)
{
    return (void*)GetProcAddress((HMODULE)library, name);
}

void closeLibrary(void* library)
{
    FreeLibrary((HMODULE)library);
}

bool callEntry(void* library)
{
    auto entry = (bool (*)())findSymbol(library, "InitDll");
    return entry != nullptr && entry();
}

bool callExit(void* library)
{
    auto exitFunction = (bool (*)())findSymbol(library, "ExitDll");
    return exitFunction != nullptr && exitFunction();
}
#else
void* openLibrary(const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every symbol at load time, so missing imports fail here and not at a later
    // call. RTLD_LOCAL keeps the module's symbols out of the global namespace.
    auto* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        error = dlerror();
    return handle;
}

void* findSymbol(void* library, const char* name)
{
    return dlsym(library, name);
}

void closeLibrary(void* library)
{
    dlclose(library);
}

bool callEntry(void* library)
{
    // ModuleEntry is passed the library handle, while InitDll on Windows takes no argument.
    auto entry = (bool (*)(void*))findSymbol(library, "ModuleEntry");
    return entry != nullptr && entry(library);
}

bool callExit(void* library)
{
    auto exitFunction = (bool (*)())findSymbol(library, "ModuleExit");
    return exitFunction != nullptr && exitFunction();
}
#endif
} // namespace

Vst3Module::Vst3Module(const std::string& path)
{
    library = openLibrary(path, loadError);
    if (library == nullptr)
        return;

    // entered records success, so leave calls the exit function only for a module whose entry
    // succeeded.
    entered = callEntry(library);
    if (!entered)
    {
        loadError = "the module's entry function is missing or failed";
        return;
    }

    using GetFactory = Steinberg::IPluginFactory* (*)();
    auto getFactory = (GetFactory)findSymbol(library, "GetPluginFactory");
    pluginFactory = getFactory != nullptr ? getFactory() : nullptr;
    if (pluginFactory == nullptr)
        loadError = "GetPluginFactory is missing or returned null";
}

Vst3Module::~Vst3Module()
{
    leave();
    if (library != nullptr)
        closeLibrary(library);
}

// Releases the factory before the exit function runs. entered is cleared before that call, so a
// second leave, such as the destructor's after an explicit one, returns false without calling exit
// again.
bool Vst3Module::leave()
{
    if (pluginFactory != nullptr)
        pluginFactory->release();
    pluginFactory = nullptr;
    if (!entered)
        return false;
    entered = false;
    return callExit(library);
}

void* Vst3Module::symbol(const char* name) const
{
    return library != nullptr ? findSymbol(library, name) : nullptr;
}
} // namespace bare_host
