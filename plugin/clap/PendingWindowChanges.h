#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The changes made in the plug-in window that the host has not heard of yet:
// one mark per parameter rather than a list of values. A parameter whose
// value is marked goes out at the value it has when it is sent, so any number
// of changes fits, the last value of every parameter arrives, and a value the
// host sets in the meantime takes the place of the window's. Gestures are
// kept per parameter too, and the host hears a begin and its end in turn
// however many gestures the window made between two sends.
//
// Threads. The main thread marks the window's changes. The thread the host
// processes on takes the marks and sends (`sendAll`), and applies the host's
// values (`hostValueArriving`): the audio thread in process() and in a flush
// while active, the main thread in a flush while inactive. A host never runs
// those two at once, so what the sending side keeps of the host needs no
// atomics. Neither side allocates or waits for the other.
//
// Order, for a value. The window: the framework stores the parameter's value,
// then tells its listeners, and `valueChanged` marks it (release). The host:
// `hostValueArriving` clears the mark (acquire and release), then the caller
// stores the host's value. The sender: the mark is taken (acquire), then the
// value is read. If the host's clearing comes after the window's mark, it
// sees the mark, so the window's store comes before the host's: the host's
// value is the parameter's, nothing goes out, and the host and the plug-in
// agree. If the window's mark comes after the clearing, it goes out later at
// the parameter's value as it is then, which is no older than the host's
// (the sender runs on the thread that stored it). Either way no value older
// than one the host set since reaches it.
//
// Gestures. Each parameter's word holds, besides its two marks, whether the
// window has a gesture open and how many it has begun, changed together by
// the main thread and read together by the sender as it takes the marks, so
// the sender always sees one moment of the window's gestures.
template <int parameterCount>
class PendingWindowChanges
{
public:
    enum class Event
    {
        gestureBegin,
        value,
        gestureEnd
    };

    // Main thread: the window's changes.
    void gestureBegan(int index) noexcept
    {
        update(index, [](std::uint32_t w) { return (w + gestureCountUnit) | gestureOpen | gestureMark; });
    }

    void valueChanged(int index) noexcept { words[(std::size_t)index].fetch_or(valueMark, std::memory_order_release); }

    void gestureEnded(int index) noexcept
    {
        update(index, [](std::uint32_t w) { return (w & ~gestureOpen) | gestureMark; });
    }

    // Sending thread, before it stores a value the host set: the window's
    // value waiting to go out is superseded.
    void hostValueArriving(int index) noexcept
    {
        words[(std::size_t)index].fetch_and(~valueMark, std::memory_order_acq_rel);
    }

    // Sending thread: hands each parameter's pending gesture begin, value and
    // gesture end, in that order, to `send(index, Event)`, which returns false
    // when the host takes no more; what did not go out stays pending.
    template <typename Send>
    void sendAll(Send&& send) noexcept
    {
        constexpr auto marks = valueMark | gestureMark;
        for (int index = 0; index < parameterCount; ++index)
        {
            auto& word = words[(std::size_t)index];
            const auto taken = word.fetch_and(~marks, std::memory_order_acquire);
            if ((taken & marks) == 0)
                continue;
            if (const auto unsent = sendOne(index, taken, send); unsent != 0)
            {
                word.fetch_or(unsent, std::memory_order_relaxed);
                return;
            }
        }
    }

private:
    static constexpr std::uint32_t valueMark = 1u << 0;
    static constexpr std::uint32_t gestureMark = 1u << 1;
    static constexpr std::uint32_t gestureOpen = 1u << 2;
    static constexpr std::uint32_t gestureCountUnit = 1u << 3; // the bits above count the gestures begun
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

    // What the host has heard of one parameter's gestures.
    struct HostGestures
    {
        bool open = false;
        std::uint32_t begunHeard = 0; // the window's count of begun gestures when last sent
    };

    template <typename Change>
    void update(int index, Change change) noexcept
    {
        auto& word = words[(std::size_t)index];
        auto expected = word.load(std::memory_order_relaxed);
        while (!word.compare_exchange_weak(expected, change(expected), std::memory_order_release,
                                           std::memory_order_relaxed))
        {
        }
    }

    // Sends what `taken` holds for one parameter; returns the marks of what
    // the host had no room for.
    template <typename Send>
    std::uint32_t sendOne(int index, std::uint32_t taken, Send& send) noexcept
    {
        auto& host = heard[(std::size_t)index];
        const bool gestureChanged = (taken & gestureMark) != 0;
        const auto begun = taken / gestureCountUnit;

        // A gesture the window began since the host last heard: a begin, unless
        // the host still has one open (the window ended it and began another
        // in between; the host hears them as one).
        if (gestureChanged && begun != host.begunHeard)
        {
            if (!host.open && !send(index, Event::gestureBegin))
                return taken & (valueMark | gestureMark);
            host.open = true;
            host.begunHeard = begun;
        }
        if ((taken & valueMark) != 0 && !send(index, Event::value))
            return taken & (valueMark | gestureMark);
        if (gestureChanged && host.open && (taken & gestureOpen) == 0)
        {
            if (!send(index, Event::gestureEnd))
                return gestureMark;
            host.open = false;
        }
        return 0;
    }

    std::array<std::atomic<std::uint32_t>, parameterCount> words{};
    std::array<HostGestures, parameterCount> heard{};
};
