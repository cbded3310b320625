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

class Lumox;

// Before the world's step: every platform moves to where its path is one step on, and carries
// the rabbit standing on it.
void moveLevelParts();
// After the world's step: the carrots the rabbit touches are collected, with a sound.
void collectTouchedCarrots();
// After the world's step: a dark checkpoint the rabbit touches is lit, with a sound, and keeps
// what the rabbit has then (its carrots, the hat).
void lightTouchedCheckpoints();
// Instead of losing: the rabbit back at the checkpoint lit last, with full hearts and the carrots
// and hat it had there (the hat lies at its start again if it was picked up since). False, and
// nothing changes, while no checkpoint is lit: the game is lost as on a level without them.
bool returnToCheckpoint(Lumox& rabbit);
// At the level's start and on a restart: the step count from 0, the platforms at their paths'
// starts, every carrot back, every checkpoint dark.
void restartLevelMotion();

long levelSteps();
CarrotCount carrotCount();
// Which checkpoint the rabbit would return to: its number in the level's order, 1 for the
// first; 0 while none is lit.
int returnCheckpoint();
// "3/10": the HUD's count and the state line's.
std::string carrotCountText(const CarrotCount& count);
