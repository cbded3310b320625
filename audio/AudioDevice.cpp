#include "audio/AudioDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <AL/al.h>
#include <AL/alext.h>

namespace {

// Standard error goes to /dev/null while it lives. Opening a device makes ALSA (and OpenAL's
// own log) report every backend that finds no card, about ten lines on a machine without one;
// the game says it in one line of its own. A redirect of the descriptor catches whatever
// library writes there, where a per-library error hook would catch only that library. It is
// held only around the opening, at start-up, before any other thread of ours runs.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

} // namespace

AudioDevice::~AudioDevice()
{
    close();
}

bool AudioDevice::open()
{
    const QuietStderr quiet;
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
