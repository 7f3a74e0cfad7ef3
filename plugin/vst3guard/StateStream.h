#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <pluginterfaces/base/ibstream.h>

// A component state in memory, read whole from the host's stream before the
// framework sees any of it, and handed to the framework as a stream again.
namespace vst3_guard
{
// Largest component state read from a host (our blob is at most 1 MiB of
// text; the framework's trailer is tiny). A longer stream is refused whole.
inline constexpr std::size_t maxComponentStateBytes = 8u << 20;

// Reads `stream` from its start to its end into `bytes`. False when it cannot
// be rewound, a read fails before the end, or it holds more than
// maxComponentStateBytes.
bool readWholeStream(Steinberg::IBStream& stream, std::vector<std::uint8_t>& bytes);

// A read-only stream over bytes that outlive it, with a known size (so the
// framework takes it in one read). It lives on the caller's stack for one
// call: reference counts are kept but never delete it.
class MemoryStateStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    MemoryStateStream(const std::uint8_t* data, std::size_t size);
    virtual ~MemoryStateStream() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

    Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64 size) override;

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    Steinberg::uint32 references = 1;
};
} // namespace vst3_guard
