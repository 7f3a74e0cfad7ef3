/*
 * Moves component state between a host stream and the framework. readWholeStream copies a host
 * stream into a capped byte vector. MemoryStateStream serves such bytes back as a read-only
 * seekable stream of known size. KeptBytesStream forwards every call to the host stream and
 * records any write the host refused or shortened. Neither stream lets its reference count reach
 * zero, so each must outlive the call it is lent to.
 */
#include "StateStream.h"

#include <algorithm>
#include <cstring>

#include "InterfaceIds.h"

namespace vst3_guard
{
using namespace Steinberg;

bool readWholeStream(IBStream& stream, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();

    // Rewinding first captures bytes that were consumed earlier; a stream that cannot seek is
    // refused.
    if (stream.seek(0, IBStream::kIBSeekSet, nullptr) != kResultOk)
        return false;

    constexpr int32 chunkBytes = 64 * 1024;
    std::uint8_t chunk[chunkBytes];

    for (;;)
    {
        int32 count = 0;
        const auto status = stream.read(chunk, chunkBytes, &count);

        // A count outside 0..chunkBytes would overrun chunk, so it fails the whole read.
        if (count < 0 || count > chunkBytes)
            return false;
        if (count == 0)
            return status == kResultOk || status == kResultFalse; // the end, however the host reports it
        // Checked before inserting, so bytes never grows past the cap.
        if (bytes.size() + (std::size_t)count > maxComponentStateBytes)
            return false;

        bytes.insert(bytes.end(), chunk, chunk + count);

        // A last chunk reported with kResultFalse is still kept before stopping.
        if (status != kResultOk)
            return true; // the host's way of saying this was the last piece
    }
}

MemoryStateStream::MemoryStateStream(const std::uint8_t* bytes, std::size_t byteCount)
    : data(bytes)
    , size(byteCount)
{
}

tresult PLUGIN_API MemoryStateStream::queryInterface(const TUID iid, void** obj)
{
    // ISizeableStream is a separate base, so it needs its own cast to yield the right pointer.
    if (sameInterface(iid, FUnknown_iid) || sameInterface(iid, IBStream_iid))
        *obj = static_cast<IBStream*>(this);
    else if (sameInterface(iid, ISizeableStream_iid))
        *obj = static_cast<ISizeableStream*>(this);
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }

    addRef();
    return kResultOk;
}

uint32 PLUGIN_API MemoryStateStream::addRef()
{
    return ++references;
}
uint32 PLUGIN_API MemoryStateStream::release()
{
    // The count stops at 1, so no release destroys this stack object.
    return references > 1 ? --references : 1;
}

tresult PLUGIN_API MemoryStateStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Negative requests read nothing; asking for 100 bytes with 40 left copies 40 and leaves
    // position at size.
    const auto count = std::min((std::size_t)std::max(numBytes, 0), size - position);
    if (count > 0)
        std::memcpy(buffer, data + position, count);
    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = (int32)count;
    return kResultOk;
}

tresult PLUGIN_API MemoryStateStream::write(void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    return kNotImplemented;
}

tresult PLUGIN_API MemoryStateStream::seek(int64 pos, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end: seek(-4) on 10 bytes targets 6.
    const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64)position : (int64)size;
    const int64 target = base + pos;

    // Refusing targets outside 0..size keeps position within size, which read relies on.
    if (target < 0 || target > (int64)size)
        return kResultFalse;

    position = (std::size_t)target;
    if (result != nullptr)
        *result = target;
    return kResultOk;
}

tresult PLUGIN_API MemoryStateStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = (int64)position;
    return kResultOk;
}

tresult PLUGIN_API MemoryStateStream::getStreamSize(int64& streamSize)
{
    streamSize = (int64)size;
    return kResultOk;
}

tresult PLUGIN_API MemoryStateStream::setStreamSize(int64)
{
    return kNotImplemented;
}

KeptBytesStream::KeptBytesStream(IBStream& hostStream)
    : host(hostStream)
{
}

tresult PLUGIN_API KeptBytesStream::queryInterface(const TUID iid, void** obj)
{
    if (!sameInterface(iid, FUnknown_iid) && !sameInterface(iid, IBStream_iid))
    {
        *obj = nullptr;
        return kNoInterface;
    }
    *obj = static_cast<IBStream*>(this);
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API KeptBytesStream::addRef()
{
    return ++references;
}
uint32 PLUGIN_API KeptBytesStream::release()
{
    return references > 1 ? --references : 1;
}

tresult PLUGIN_API KeptBytesStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    return host.read(buffer, numBytes, numBytesRead);
}

tresult PLUGIN_API KeptBytesStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    // Starting kept at numBytes means a host that never writes the count is taken to have kept
    // every byte.
    int32 kept = numBytes;
    const auto result = host.write(buffer, numBytes, &kept);
    if (result != kResultOk || kept != numBytes)
        keptAll = false;
    if (numBytesWritten != nullptr)
        *numBytesWritten = kept;
    return result;
}

tresult PLUGIN_API KeptBytesStream::seek(int64 pos, int32 mode, int64* result)
{
    return host.seek(pos, mode, result);
}

tresult PLUGIN_API KeptBytesStream::tell(int64* pos)
{
    return host.tell(pos);
}
} // namespace vst3_guard
