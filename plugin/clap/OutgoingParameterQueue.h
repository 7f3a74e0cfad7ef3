#pragma once

#include <array>
#include <cstdint>

#include <juce_core/juce_core.h>

// Parameter changes made in the plug-in window (gesture begin, value, gesture
// end) on their way to the host. The message thread writes, and the thread
// that runs process() or flush() reads: one writer and one reader, without a
// lock or an allocation on either side. A full queue drops the change; the
// next value of that parameter carries the state on.
class OutgoingParameterQueue
{
public:
    enum class Kind : std::uint8_t
    {
        gestureBegin,
        value,
        gestureEnd
    };

    struct Change
    {
        Kind kind;
        int index;    // parameter position in host order
        double value; // normalised, for Kind::value
    };

    bool push(const Change& change)
    {
        const auto scope = fifo.write(1);
        if (scope.blockSize1 + scope.blockSize2 != 1)
            return false;
        slots[(std::size_t)(scope.blockSize1 == 1 ? scope.startIndex1 : scope.startIndex2)] = change;
        return true;
    }

    // Hands every queued change to `sink` in the order they were made.
    template <typename Sink>
    void drain(Sink&& sink)
    {
        const auto scope = fifo.read(fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            sink(slots[(std::size_t)(scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            sink(slots[(std::size_t)(scope.startIndex2 + i)]);
    }

private:
    static constexpr int capacity = 1024;
    juce::AbstractFifo fifo{capacity};
    std::array<Change, capacity> slots{};
};
