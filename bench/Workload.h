#pragma once
// The scripted play of the benchmark, in the kesto-script language, so that it can be printed,
// replayed with kesto-script (with screenshots added) and parsed by the same reader.

#include <string>

// Full: about 19 s of game time at a fixed 16.67 ms a frame: 2 s standing at the start, a walk out
// to the snowman at (45, 3, 45), a square loop around it while it throws, the walk back, then 3 s
// of the debug camera (its point moved a little).
// Quick: the same pieces in about 2.5 s, starting within throwing range, for a smoke test.
std::string benchWorkload(bool quick);
