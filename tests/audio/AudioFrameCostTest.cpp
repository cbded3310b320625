// What sound costs a frame of the game: moving the listener every frame, a footstep now and
// then, the wind looping. Measured on a real OpenAL Soft device (its wave writer).
// This binary counts every operator new, to show that none happens in a frame.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "WaveDevice.h"
#include "audio/Audio.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(AudioFrameCost, UnderTwoTenthsOfAMillisecondWithoutAllocation)
{
    const WaveDevice wave;
    startAudio(0.8f, false);
    ASSERT_TRUE(audioOn());
    startLoop(Sound::Wind, 0.5f);

    constexpr int kFrames = 3000;
    const long before = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        const float t = static_cast<float>(frame) * 0.01f;
        moveListener(glm::vec3(std::sin(t) * 20.0f, 10.0f, std::cos(t) * 20.0f),
                     glm::vec3(std::cos(t), 0.0f, -std::sin(t)), glm::vec3(0.0f, 1.0f, 0.0f));
        // A footstep every 20 frames (three a second at 60 frames a second), a throw every 60.
        if (frame % 20 == 0)
            playSoundAt(Sound::Step, glm::vec3(0.0f, 2.0f, 0.0f));
        if (frame % 60 == 0)
            playSoundAt(Sound::Throw, glm::vec3(-20.0f, 8.0f, -5.0f));
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long allocated = allocations.load() - before;

    const double perFrameMs = ms / kFrames;
    std::printf("audio work per frame: %.4f ms (mean of %d frames), %ld allocations\n", perFrameMs, kFrames, allocated);
    RecordProperty("audio_ms_per_frame", std::to_string(perFrameMs));
    EXPECT_LT(perFrameMs, 0.2);
    EXPECT_EQ(allocated, 0);
    stopAudio();
}
