#pragma once
// What moves in a level by the fixed step rather than by the frame: the moving platforms, which
// are where their path is after the steps since the level's start or its last restart, and the
// carrots, collected at the step the rabbit touches them. Both follow the steps alone, so a
// recording, its replay and the ghost of a run meet them exactly as the run did.

#include <string>

struct CarrotCount {
    int collected = 0;
    int total = 0;
};

// Before the world's step: every platform moves to where its path is one step on, and carries
// the rabbit standing on it.
void moveLevelParts();
// After the world's step: the carrots the rabbit touches are collected, with a sound.
void collectTouchedCarrots();
// At the level's start and on a restart: the step count from 0, the platforms at their paths'
// starts, every carrot back.
void restartLevelMotion();

long levelSteps();
CarrotCount carrotCount();
// "3/10": the HUD's count and the state line's.
std::string carrotCountText(const CarrotCount& count);
