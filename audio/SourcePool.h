#pragma once
// A fixed set of OpenAL sources, made once: a new sound takes an idle source, or else the
// one-shot sound started longest ago gives up its source. Loops hold theirs until stopped.

#include <array>
#include <cstdint>

#include <AL/al.h>

// Enough for a footstep, a landing, a few throws and hits at once, and the wind.
inline constexpr int kSourcePoolSize = 16;

class SourcePool {
public:
    SourcePool() = default;
    ~SourcePool();
    SourcePool(const SourcePool&) = delete;
    SourcePool& operator=(const SourcePool&) = delete;

    // Makes the sources (fewer if the device runs out); needs a current context.
    void create();
    void release();
    int size() const { return count; }

    // A stopped source with no buffer, for a new sound; 0 when every source holds a loop.
    // hold: the source is not taken for another sound until put back with giveBack.
    ALuint take(bool hold);
    // A source no sound has (neither playing nor paused nor held); 0 when there is none.
    ALuint takeIdle();
    void giveBack(ALuint source);

    // Pauses every playing source; resume() plays them on from where they were (and any source
    // marked with holdForResume from its start).
    void pause();
    void resume();
    void holdForResume(ALuint source);

private:
    // The slot a new sound takes: an idle one, else (unless idleOnly) the oldest one-shot's; -1.
    int chooseSlot(bool idleOnly) const;
    ALuint takeSlot(int slot, bool hold);

    std::array<ALuint, kSourcePoolSize> sources{};
    std::array<std::uint64_t, kSourcePoolSize> startedAt{}; // take() count when last taken
    std::array<bool, kSourcePoolSize> held{};
    std::array<bool, kSourcePoolSize> pausedHere{}; // paused by pause(), to be resumed
    std::uint64_t takes = 0;
    int count = 0;
};
