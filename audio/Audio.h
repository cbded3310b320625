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

// The music loops, in the order of audio/MusicNames.h (the names levels give them).
enum class Music {
    Menu,  // calm: the title and the menus
    Day,   // bright: the day's levels
    Night, // hushed: dusk and night
};
inline constexpr int kMusicCount = 3;
inline constexpr const char* kMusicDirectory = "assets/music/";
// The file of a loop, below kMusicDirectory ("music-day.wav").
const char* musicFileName(Music music);
// The loop a level file names ("day"); Day for a name that is none.
Music musicNamed(const std::string& name);

// The file of a sound, below kSoundDirectory ("jump.wav").
const char* soundFileName(Sound sound);

// Opens the default sound device and loads every sound and music loop. Without a device: one
// line, and the game plays on silently. A file that cannot be used: one line naming it, that
// sound is silent. volume 0..1 scales the sound effects, musicVolume 0..1 the music; muted
// silences everything until unmuted. The files are read from directory and musicDirectory
// (ending with '/'; the game passes where its data folder has them).
void startAudio(float volume, bool muted, const std::string& directory = kSoundDirectory, float musicVolume = 1.0f,
                const std::string& musicDirectory = kMusicDirectory);
// Stops every sound and releases what startAudio made.
void stopAudio();
// A device is open.
bool audioOn();

void setAudioMuted(bool muted);
// 0..1, every sound effect at once (the wind and the menus' sounds too), not the music.
void setAudioVolume(float volume);
// 0..1, the music alone.
void setMusicVolume(float volume);

// Holds every sound where it is (the wind loop too), or lets them go on from there. While held,
// nothing new starts: a sound asked for meanwhile is dropped, a loop waits for the resume. The
// music plays on (see dimMusic).
void pauseAudio(bool paused);

// Plays a music loop on the listener from its start, in place of the one playing; the loop that
// plays already goes on as it is.
void playMusic(Music music);
void stopMusic();
// The music softer (a paused game) or back at its volume.
void dimMusic(bool dimmed);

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
