#include "GlibcRandom.h"

#include <cerrno>

namespace {

// glibc's TYPE_3 generator, the one a 128-byte state selects: x[i] = x[i-3] + x[i-31].
constexpr int kDegree = 31;
constexpr int kSeparation = 3;

} // namespace

int glibcSrandomR(unsigned int seed, GlibcRandomState* data)
{
    std::int32_t* state = data->state;
    if (seed == 0)
        seed = 1;
    state[0] = static_cast<std::int32_t>(seed);
    std::int32_t word = static_cast<std::int32_t>(seed);
    for (int i = 1; i < kDegree; ++i) {
        // 16807 * word % 2147483647 without overflow (Schrage's method), as glibc computes it.
        const std::int32_t hi = word / 127773;
        const std::int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        state[i] = word;
    }
    data->fptr = &state[kSeparation];
    data->rptr = &state[0];
    std::int32_t discard = 0;
    for (int i = 0; i < kDegree * 10; ++i)
        glibcRandomR(data, &discard);
    return 0;
}

int glibcInitstateR(unsigned int seed, char* stateBuffer, std::size_t size, GlibcRandomState* data)
{
    // Only the 128-byte state the game asks for; glibc's smaller types are not needed here.
    if (size < 128 || !stateBuffer || !data) {
        errno = EINVAL;
        return -1;
    }
    // glibc keeps the type in the buffer's first word and the table after it.
    auto* words = reinterpret_cast<std::int32_t*>(stateBuffer);
    data->rand_type = 3;
    data->rand_deg = kDegree;
    data->rand_sep = kSeparation;
    data->state = &words[1];
    data->end_ptr = &words[1 + kDegree];
    glibcSrandomR(seed, data);
    words[0] = static_cast<std::int32_t>(5 * (data->rptr - data->state) + 3);
    return 0;
}

int glibcRandomR(GlibcRandomState* data, std::int32_t* result)
{
    std::int32_t* fptr = data->fptr;
    std::int32_t* rptr = data->rptr;
    const std::uint32_t value = static_cast<std::uint32_t>(*fptr) + static_cast<std::uint32_t>(*rptr);
    *fptr = static_cast<std::int32_t>(value);
    *result = static_cast<std::int32_t>(value >> 1);
    ++fptr;
    if (fptr >= data->end_ptr) {
        fptr = data->state;
        ++rptr;
    } else {
        ++rptr;
        if (rptr >= data->end_ptr)
            rptr = data->state;
    }
    data->fptr = fptr;
    data->rptr = rptr;
    return 0;
}
