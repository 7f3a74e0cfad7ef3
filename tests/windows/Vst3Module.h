#pragma once
// A VST3 module file opened the way a host opens it: the shared library is
// loaded, its entry function called (InitDll on Windows, ModuleEntry on
// Linux) and its factory fetched; the exit function runs on destruction.
#include <pluginterfaces/base/ipluginbase.h>

#include <string>

namespace bare_host
{
class Vst3Module
{
public:
    // The module file itself (the DLL or .so inside the bundle). Under wine a
    // Unix absolute path is reached through drive Z:.
    explicit Vst3Module(const std::string& path);
    ~Vst3Module();

    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // Empty once the module is loaded, entered and has handed out a factory.
    const std::string& error() const { return loadError; }

    // An exported symbol, or null.
    void* symbol(const char* name) const;

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }

    // Releases the factory and calls the module's exit function (once);
    // returns what it reported.
    bool leave();

private:
    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    std::string loadError;
};
} // namespace bare_host
