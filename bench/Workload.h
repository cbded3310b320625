#pragma once
// The scripted play of the benchmark, in the kesto-script language, so that it can be printed,
// replayed with kesto-script (with screenshots added) and parsed by the same reader.

#include <string>

// Full: about 21 s of game time at a fixed 16.67 ms a frame: 2 s standing at the start, a 16 s
// square walk past the snowman at (45, 3, 45), which throws while the rabbit is within 40 units,
// then 3 s of the debug camera (its point moved a little) while snowballs still fly.
// Quick: the same pieces in about 2.5 s, starting within throwing range, for a smoke test.
std::string benchWorkload(bool quick);
