// The built VST3 module driven through the raw VST3 interfaces, as a host
// does: load, factory, an audio component and its controller connected, the
// state calls and the audio calls. Used only inside a child process.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include "RawVst3Module.h"

namespace hostile
{
using namespace Steinberg;

// A host's state stream: reads what it holds, collects what is written.
class HostStream : public IBStream
{
public:
    explicit HostStream(std::string initial = {})
        : bytes(std::move(initial))
    {
    }

    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count = std::min((std::size_t)std::max(numBytes, 0), bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = (int32)count;
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        bytes.replace(position, std::min(bytes.size() - position, (std::size_t)numBytes),
                      static_cast<const char*>(buffer), (std::size_t)numBytes);
        position += (std::size_t)numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64)position : (int64)bytes.size();
        position = (std::size_t)std::clamp<int64>(base + pos, 0, (int64)bytes.size());
        if (result != nullptr)
            *result = (int64)position;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        *pos = (int64)position;
        return kResultOk;
    }

    std::string bytes;
    std::size_t position = 0;
};

using raw_vst3::query;

// One loaded module with its factory; everything is left to process exit.
class LoadedModule
{
public:
    explicit LoadedModule(const char* path)
        : handle(::dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        if (auto entry = (bool (*)(void*))::dlsym(handle, "ModuleEntry"); entry == nullptr || !entry(handle))
            return;
        if (auto getFactory = (IPluginFactory * (*)())::dlsym(handle, "GetPluginFactory"))
            factory = getFactory();
    }

    void* handle;
    IPluginFactory* factory = nullptr;
};

// The VST3 number of a parameter: the framework's string hash of its
// identifier with the top bit cleared.
inline Vst::ParamID parameterNumber(const char* identifier)
{
    std::uint32_t hash = 0;
    for (const char* c = identifier; *c != 0; ++c)
        hash = 31 * hash + (std::uint8_t)*c;
    return hash & 0x7fffffff;
}

// An audio component connected to its controller, as a host sets them up.
struct Instance
{
    explicit Instance(IPluginFactory& factory)
    {
        const auto pair = raw_vst3::hookUp(factory);
        component = pair.component;
        controller = pair.controller;
        componentPoint = pair.componentPoint;
        controllerPoint = pair.controllerPoint;
        if (component == nullptr || controller == nullptr)
            return;
        processor = query<Vst::IAudioProcessor>(component, Vst::IAudioProcessor_iid);
    }

    // What a host does when it removes the instance: the two halves
    // disconnected, terminated, and every reference given back.
    void release()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        for (FUnknown* held : std::initializer_list<FUnknown*>{componentPoint, controllerPoint, processor})
            if (held != nullptr)
                held->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        component = nullptr;
        controller = nullptr;
        processor = nullptr;
        componentPoint = controllerPoint = nullptr;
    }

    bool valid() const { return component != nullptr && controller != nullptr && processor != nullptr; }

    // The state a host would store for this instance.
    std::string state()
    {
        HostStream stream;
        component->getState(&stream);
        return stream.bytes;
    }

    tresult restore(const std::string& bytes)
    {
        HostStream stream(bytes);
        return component->setState(&stream);
    }

    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};
} // namespace hostile
