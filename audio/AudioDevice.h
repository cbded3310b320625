#pragma once
// The sound device and its one OpenAL context, made current for the whole process.

#include <AL/alc.h>

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default device without letting the sound stack write to the console (it
    // reports a missing device on standard error, line by line). false: no usable device.
    bool open();
    void close();
    bool isOpen() const { return context != nullptr; }

    // Seconds mixed since the device opened; -1 when the device cannot tell.
    double clockSeconds() const;

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};
