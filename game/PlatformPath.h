#pragma once
// Where a moving platform is: a function of the fixed steps since the level's start or restart
// alone, so that a recording, its replay and a ghost see it in the same place at the same step.

#include <vector>

#include <glm/vec3.hpp>

class PlatformPath {
public:
    // points: at least two; speed in units a second; loop: from the last point straight back to
    // the first and round again, otherwise back along the path and forth again.
    PlatformPath(std::vector<glm::vec3> points, float speed, bool loop);

    // The centre after steps fixed steps of 1/60 s (step 0: the first point).
    glm::vec3 at(long steps) const;
    // The length of one round (there and back for a back-and-forth path).
    double roundLength() const { return roundLength_; }

private:
    std::vector<glm::vec3> points_; // a loop's path ends where it started
    std::vector<double> startsAt_;  // the distance along the path where each leg starts
    double speed_ = 0.0;
    double roundLength_ = 0.0;
    bool loop_ = false;
};
