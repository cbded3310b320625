#pragma once
// Statistics and output of kesto-bench: the table for people, the JSON file for tools, and the
// one summary line that scripts read.

#include <string>
#include <vector>

#include "app/FrameProfile.h"

struct Summary {
    double median = 0.0;
    double p95 = 0.0; // nearest rank
    double max = 0.0;
    std::size_t count = 0;
};

// All zero for no values.
Summary summarize(std::vector<double> values);

struct BenchReport {
    std::string mode;   // "full" or "quick"
    std::string timing; // how the phases were timed, in words
    bool syncGl = false;
    std::string renderer;
    int width = 0;
    int height = 0;
    double gameTimeSeconds = 0.0;
    std::string loadBefore; // /proc/loadavg when the run began and when it ended: other work on
    std::string loadAfter;  // the machine slows both the game and the reference

    std::vector<FrameTimes> gameFrames;
    std::vector<int> throwsPerFrame; // parallel to gameFrames
    std::vector<FrameTimes> referenceFrames;
    double referenceParticles = 0.0;
    int referenceMeshTriangles = 0;

    double startupSeconds = 0.0;         // process start to the first presented frame
    double startupFromMainSeconds = 0.0; // main() to the first presented frame
    int exitStatus = 0;                  // of the game run
};

struct BenchRatios {
    double frame = 0.0;      // game median frame / reference median frame
    double throwFrame = 0.0; // median of the throw frames / game median frame; 0 without throws
    double startup = 0.0;    // seconds
    double logicShare = 0.0; // median of input + physics + rules per frame / game median frame
};

BenchRatios computeRatios(const BenchReport& report);

// The table, ending with the summary line.
void printReport(const BenchReport& report, const BenchRatios& ratios, const std::string& jsonPath);
bool writeJson(const BenchReport& report, const BenchRatios& ratios, const std::string& path);
// frame_ratio=R throw_ratio=T startup_s=S logic_share=L, two decimals each.
std::string summaryLine(const BenchRatios& ratios);
