#pragma once
// Where the rabbit was at every fixed step of a run: pose 0 where the run started, pose i after
// its i-th step. The best run's track rides at the end of its recording as comment lines, which
// kesto-script skips:
//
//   # ghost 1 level LEVEL fingerprint HEX poses N
//   # g X Y Z YAW          (N lines: the feet in world units, the facing in radians)
//   # ghost end
//
// The fingerprint names the level the run was made on; a track made on another (the level
// changed since) does not fit and is refused, as is a damaged one.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

struct GhostPose {
    glm::vec3 feet{0.0f};
    float yaw = 0.0f;
};

class GhostTrack {
public:
    void clear() { poses_.clear(); }
    void reserve(std::size_t count) { poses_.reserve(count); }
    void add(const GhostPose& pose) { poses_.push_back(pose); }
    bool empty() const { return poses_.empty(); }
    std::size_t size() const { return poses_.size(); }
    // The pose after step steps; the last one once the run is over (the ghost waits at the end).
    const GhostPose& at(long steps) const;

    std::string text(const std::string& level, std::uint32_t fingerprint) const;
    // Reads the track from a run file's text. False, with why, when there is none, it is damaged,
    // it was made on another level, or it does not hold expectedPoses poses.
    bool parse(const std::string& fileText, const std::string& level, std::uint32_t fingerprint,
               std::size_t expectedPoses, std::string& why);

    // The number of poses the track in a run file's text names in its header; -1 without one.
    static long posesNamed(const std::string& fileText);
    // The level the track in a run file's text names in its header; "" without one.
    static std::string levelNamed(const std::string& fileText);

private:
    std::vector<GhostPose> poses_;
};
