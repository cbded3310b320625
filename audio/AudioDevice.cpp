#include "audio/AudioDevice.h"

#include <cstdio>

#include <AL/al.h>
#include <AL/alext.h>

#include "platform/FileSystem.h"

AudioDevice::~AudioDevice()
{
    close();
}

bool AudioDevice::open()
{
    // Opening a device makes ALSA (and OpenAL's own log) report every backend that finds no
    // card, about ten lines on a machine without one; the game says it in one line of its own.
    const QuietStandardError quiet;
    device = alcOpenDevice(nullptr);
    if (!device)
        return false;
    context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        close();
        return false;
    }
    return true;
}

void AudioDevice::close()
{
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device) {
        alcCloseDevice(device);
        device = nullptr;
    }
}

double AudioDevice::clockSeconds() const
{
    if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
        return -1.0;
    const auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (!getInteger64)
        return -1.0;
    ALCint64SOFT nanoseconds = 0;
    getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) * 1e-9;
}
