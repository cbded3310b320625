/*
 * Changes the pause flag and the audio together, and only when the state differs.
 */
#include "game/Pause.h"

#include "audio/Audio.h"

bool paused = false;

void setPaused(bool on)
{
    if (on == paused)
        return;
    paused = on;
    pauseAudio(on);
}
