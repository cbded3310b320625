#pragma once
// Sound, as the rest of the game sees it: play a sound once (at a place in the world or on the
// listener), start and stop a loop, move the listener. Only audio/ talks to OpenAL. Without a
// sound device, or before startAudio, every call does nothing, so callers never check.

#include <string>

#include <glm/vec3.hpp>

enum class Sound {
    Step,      // a footstep in the snow
    Jump,
    Land,      // louder after a longer fall (the caller's gain)
    Throw,     // a snowman throws
    Hit,       // a snowball hits the rabbit
    HatPickUp,
    Win,
    GameOver,
    Restart,
    MenuMove,   // the menus' focus moves, or a value steps
    MenuChoose, // a menu entry is chosen
    Wind,       // the ambience loop
    Carrot,     // a carrot collected
    Checkpoint, // a checkpoint's lantern lit
};
inline constexpr int kSoundCount = 14;

inline constexpr const char* kSoundDirectory = "assets/sounds/";

// The file of a sound, below kSoundDirectory ("jump.wav").
const char* soundFileName(Sound sound);

// Opens the default sound device and loads every sound. Without a device: one line, and the
// game plays on silently. A file that cannot be used: one line naming it, that sound is silent.
// volume 0..1 scales everything; muted silences everything until unmuted. The sound files are
// read from directory (ending with '/'; the game passes where its data folder has them).
void startAudio(float volume, bool muted, const std::string& directory = kSoundDirectory);
// Stops every sound and releases what startAudio made.
void stopAudio();
// A device is open.
bool audioOn();

void setAudioMuted(bool muted);
// 0..1, every sound at once.
void setAudioVolume(float volume);

// Holds every sound where it is (the wind loop too), or lets them go on from there. While held,
// nothing new starts: a sound asked for meanwhile is dropped, a loop waits for the resume.
void pauseAudio(bool paused);

// Once per frame: the listener's place and where it looks (unit vectors).
void moveListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);

// Once, at a place in the world: fades with distance and comes from its direction.
void playSoundAt(Sound sound, const glm::vec3& position, float gain = 1.0f);
// Once, on the listener: the same wherever the listener is.
void playSound(Sound sound, float gain = 1.0f);
// Once, on the listener, even while every other sound is held (the menus' own sounds, over a paused
// game). It only takes a source no other sound has, so a held sound is never cut short for it.
void playInterfaceSound(Sound sound, float gain = 1.0f);
// A loop on the listener; starting one that already plays changes nothing.
void startLoop(Sound sound, float gain);
void stopLoop(Sound sound);

// Seconds of sound the device has mixed since it opened, or -1 without a device. Lets a
// script find its events in a recording of the output.
double audioClockSeconds();
