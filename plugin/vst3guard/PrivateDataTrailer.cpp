/*
 * Decides how much of a saved component state may reach the framework. hasSoundTrailer reads the
 * length field in front of the closing identifier and checks that the tree and its 8 zero bytes
 * fit before it. It then walks the tree with TreeReader, which moves one cursor forward through
 * the bytes and fails on any count, type or size it does not expect. bytesToPassOn strips
 * identifiers from the end until what remains either lacks one or carries a trailer that passes.
 */
#include "PrivateDataTrailer.h"

#include <cstring>

namespace vst3_guard
{
namespace
{
// Compared without its terminating zero, so identifierBytes is 15.
constexpr char trailerIdentifier[] = "JUCEPrivateData";
constexpr std::size_t identifierBytes = sizeof(trailerIdentifier) - 1;
constexpr std::size_t lengthBytes = 8, zeroMarkerBytes = 8;

// Limits of a private tree we pass on: the framework's holds one node with
// one property.
constexpr int maxTreeDepth = 4;
// readTree refuses any depth beyond maxTreeDepth and counts every node against maxTreeNodes. Both
// the recursion and the total work therefore stay bounded, whatever counts the data states.
constexpr int maxTreeNodes = 16;
constexpr std::int64_t maxProperties = 16;
constexpr std::int64_t maxChildren = 8;

// The framework's binary value-tree format, read without trusting anything.
class TreeReader
{
public:
    TreeReader(const std::uint8_t* bytes, std::size_t size)
        : next(bytes)
        , left(size)
    {
    }

    // One node and its subtree; false when it is not what the framework
    // writes or goes beyond the limits.
    bool readTree(int depth)
    {
        // nodes grows before the check and across the whole tree, so a 17th node anywhere fails.
        // The root is depth 0, so at most five levels pass.
        if (depth > maxTreeDepth || ++nodes > maxTreeNodes || !readNonEmptyString())
            return false;

        std::int64_t properties = 0;
        if (!readCompressedInt(properties) || properties < 0 || properties > maxProperties)
            return false;

        for (std::int64_t i = 0; i < properties; ++i)
            if (!readNonEmptyString() || !readValue())
                return false;

        std::int64_t children = 0;
        // Counts are checked before the loop, so a stated child count in the millions fails here
        // instead of looping.
        if (!readCompressedInt(children) || children < 0 || children > maxChildren)
            return false;

        for (std::int64_t i = 0; i < children; ++i)
            if (!readTree(depth + 1))
                return false;

        return true;
    }

    bool atEnd() const { return left == 0; }

private:
    bool skip(std::size_t count)
    {
        if (count > left)
            return false;
        next += count;
        left -= count;
        return true;
    }

    bool readNonEmptyString()
    {
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(next, 0, left));
        // A name needs at least one byte before its zero. An empty name, or one with no zero in
        // the remaining bytes, fails; the zero itself is consumed.
        return zero != nullptr && zero != next && skip((std::size_t)(zero - next) + 1);
    }

    // A size byte (count of bytes, top bit for the sign) and up to four
    // little-endian bytes.
    bool readCompressedInt(std::int64_t& value)
    {
        if (left == 0)
            return false;

        const auto sizeByte = *next;
        skip(1);
        // Example: the bytes 0x82 0x10 0x01 give count 2 and magnitude 0x0110. The sign bit is
        // set, so value is -272. A count above 4 or beyond the remaining bytes fails.
        const std::size_t count = sizeByte & 0x7fu;

        if (count > 4 || count > left)
            return false;

        std::uint32_t magnitude = 0;
        for (std::size_t k = 0; k < count; ++k)
            magnitude |= (std::uint32_t)next[k] << (8 * k);
        skip(count);

        // A four-byte magnitude with its top bit set becomes a negative int32 first, so the
        // callers' range checks see a negative number rather than a large one.
        const auto asInt = (std::int64_t)(std::int32_t)magnitude;
        value = (sizeByte & 0x80u) != 0 ? -asInt : asInt;
        return true;
    }

    // A property value: its byte count, a type marker and the data. Plain
    // values only; arrays (which nest) are refused.
    bool readValue()
    {
        std::int64_t count = 0;
        // count covers the marker byte and the data, and it is checked against the remaining bytes
        // before either is read. A count of 0 is a value with no marker.
        if (!readCompressedInt(count) || count < 0 || (std::uint64_t)count > left)
            return false;
        if (count == 0)
            return true;

        enum Marker : std::uint8_t
        {
            intValue = 1,
            boolTrue,
            boolFalse,
            doubleValue,
            stringValue,
            int64Value,
            arrayValue,
            binaryValue,
            undefinedValue
        };
        const auto marker = *next;
        skip(1);
        // Example: an int property has count 5, marker 1 and four data bytes.
        const auto data = (std::size_t)count - 1;

        // Each fixed-size type must state exactly its own size; arrays and any unknown marker
        // fail.
        switch (marker)
        {
            case intValue:
                return data == 4 && skip(data);
            case int64Value:
            case doubleValue:
                return data == 8 && skip(data);
            case boolTrue:
            case boolFalse:
            case undefinedValue:
                return data == 0;
            case stringValue:
            case binaryValue:
                return skip(data);
            default:
                return false;
        }
    }

    const std::uint8_t* next;
    std::size_t left;
    int nodes = 0;
};

bool endsWithIdentifier(const std::uint8_t* data, std::size_t size)
{
    return size >= identifierBytes
           && std::memcmp(data + size - identifierBytes, trailerIdentifier, identifierBytes) == 0;
}
} // namespace

bool hasSoundTrailer(const std::uint8_t* data, std::size_t size)
{
    // The identifier is checked first. The size must then hold the identifier, the length and the
    // zero marker together, 31 bytes, before any offset is taken.
    if (data == nullptr || !endsWithIdentifier(data, size) || size < identifierBytes + lengthBytes + zeroMarkerBytes)
        return false;

    const std::size_t lengthAt = size - identifierBytes - lengthBytes;
    std::uint64_t treeBytes = 0;
    for (std::size_t k = 0; k < lengthBytes; ++k)
        treeBytes |= (std::uint64_t)data[lengthAt + k] << (8 * k);

    // Both limits keep treeAt - zeroMarkerBytes from going below 0. Example: size 71 puts the
    // length at 48. A stated length of 40 leaves the tree at 8 and the marker at 0 to 7, while 41
    // fails.
    if (treeBytes > maxTrailerTreeBytes || treeBytes + zeroMarkerBytes > lengthAt)
        return false;

    const std::size_t treeAt = lengthAt - (std::size_t)treeBytes;
    for (std::size_t k = treeAt - zeroMarkerBytes; k < treeAt; ++k)
        if (data[k] != 0)
            return false;

    if (treeBytes == 0)
        return true; // the framework skips an empty tree

    TreeReader reader(data + treeAt, (std::size_t)treeBytes);
    // The tree must use up exactly the stated bytes; leftover bytes inside the length fail.
    return reader.readTree(0) && reader.atEnd();
}

std::size_t bytesToPassOn(const std::uint8_t* data, std::size_t size)
{
    // Each pass shortens size by 15. The loop stops once the end no longer reads as the identifier
    // or a trailer passes, and at the latest when size falls below 15. Example: a state ending in
    // an identifier whose length is too large loses those 15 bytes, and if the bytes before them
    // again end in the identifier, the check repeats.
    while (endsWithIdentifier(data, size) && !hasSoundTrailer(data, size))
        size -= identifierBytes;

    return size;
}
} // namespace vst3_guard
