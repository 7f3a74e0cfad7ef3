#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <pluginterfaces/base/ibstream.h>

// The streams between the host and the framework for a component state: a
// state read whole from the host's stream before the framework sees any of
// it, and handed to the framework as a stream again; and the host's stream
// as the framework writes a state into it.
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

// The host's stream as the framework writes a state into it. The framework
// writes without asking how many bytes the host kept, and reports a state
// the host cut short as saved; every write here passes the host a count, and
// one the host refused or did not keep whole is remembered. A host that
// leaves the count as it finds it is taken to have kept every byte. Reads,
// seeks and tells go to the host's stream. It lives on the caller's stack for
// one call: reference counts are kept but never delete it.
class KeptBytesStream : public Steinberg::IBStream
{
public:
    explicit KeptBytesStream(Steinberg::IBStream& host);
    virtual ~KeptBytesStream() = default;

    // False once the host kept less of a write than it was given.
    bool keptEveryByte() const { return keptAll; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

private:
    Steinberg::IBStream& host;
    bool keptAll = true;
    Steinberg::uint32 references = 1;
};
} // namespace vst3_guard
