/*
 * Hands out a fixed set of OpenAL sources and tracks, slot by slot, which are held, when each was
 * taken and which wait for a resume. Taking picks a slot, then empties it for the new sound.
 * Whether a source is busy is asked of OpenAL each time, so finished sounds free theirs without a
 * call.
 */
#include "audio/SourcePool.h"

SourcePool::~SourcePool()
{
    release();
}

void SourcePool::create()
{
    release();
    // Clears an older error, which the loop would take for a failed alGenSources.
    alGetError();
    while (count < kSourcePoolSize) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0)
            break;
        sources[count++] = source;
    }
}

void SourcePool::release()
{
    for (int i = 0; i < count; ++i) {
        alSourceStop(sources[i]);
        alDeleteSources(1, &sources[i]);
        sources[i] = 0;
        held[i] = false;
        pausedHere[i] = false;
        startedAt[i] = 0;
    }
    count = 0;
}

int SourcePool::chooseSlot(bool idleOnly) const
{
    int oldest = -1;
    for (int i = 0; i < count; ++i) {
        if (held[i])
            continue;
        ALint state = AL_STOPPED;
        alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
        // A paused source is busy: it goes on when the game resumes.
        if (state != AL_PLAYING && state != AL_PAUSED)
            return i;
        // With startedAt 7, 4 and 9, all playing, slot 1 is chosen.
        if (oldest < 0 || startedAt[i] < startedAt[oldest])
            oldest = i;
    }
    return idleOnly ? -1 : oldest;
}

ALuint SourcePool::take(bool hold)
{
    return takeSlot(chooseSlot(false), hold);
}

ALuint SourcePool::takeIdle()
{
    return takeSlot(chooseSlot(true), false);
}

ALuint SourcePool::takeSlot(int slot, bool hold)
{
    if (slot < 0)
        return 0;
    const ALuint source = sources[slot];
    // Stopped first, because OpenAL rejects a buffer change on a playing or paused source.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    startedAt[slot] = ++takes;
    held[slot] = hold;
    // A mark left by the previous sound would make resume() start this one.
    pausedHere[slot] = false;
    return source;
}

// A source that is not in the pool, 0 included, matches no slot and changes nothing.
void SourcePool::giveBack(ALuint source)
{
    for (int i = 0; i < count; ++i) {
        if (sources[i] == source) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            held[i] = false;
            pausedHere[i] = false;
        }
    }
}

void SourcePool::pause()
{
    for (int i = 0; i < count; ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
        // Sources already paused keep their marks, so pausing twice loses none.
        if (state == AL_PLAYING) {
            alSourcePause(sources[i]);
            pausedHere[i] = true;
        }
    }
}

void SourcePool::resume()
{
    for (int i = 0; i < count; ++i) {
        // alSourcePlay continues a paused source but starts a stopped one from the beginning.
        if (pausedHere[i])
            alSourcePlay(sources[i]);
        pausedHere[i] = false;
    }
}

// The mark alone does not reserve the source: chooseSlot still sees it as idle unless it was taken
// with hold.
void SourcePool::holdForResume(ALuint source)
{
    for (int i = 0; i < count; ++i) {
        if (sources[i] == source)
            pausedHere[i] = true;
    }
}
