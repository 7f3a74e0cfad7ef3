#pragma once

#include <atomic>

// CLAP's audio thread is a role, not an OS thread: a host may call process,
// and params.flush while the plug-in is active, on any thread of its pool, but
// never two of those calls at once. A call holds the turn while it runs; a
// call that finds the turn taken was made on a thread where CLAP does not
// allow it, and is refused instead of racing the one that holds it. Neither
// taking nor giving back the turn waits or allocates.
class AudioThreadTurn
{
public:
    explicit AudioThreadTurn(std::atomic<bool>& turnTaken) noexcept
        : taken(turnTaken)
        , holding(!turnTaken.exchange(true, std::memory_order_acquire))
    {
    }

    ~AudioThreadTurn()
    {
        if (holding)
            taken.store(false, std::memory_order_release);
    }

    AudioThreadTurn(const AudioThreadTurn&) = delete;
    AudioThreadTurn& operator=(const AudioThreadTurn&) = delete;

    // Whether this call holds the turn (no other call had it).
    bool held() const noexcept { return holding; }

private:
    std::atomic<bool>& taken;
    const bool holding;
};
