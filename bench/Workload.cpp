#include "bench/Workload.h"

namespace {

// The camera starts with yaw 0: W walks towards -z, S towards +z, D towards +x, A towards -x.
// 240 frames of walking are 30 units at 7.5 units a second.
const char* const kFullWorkload = R"(# kesto-bench workload (full): about 21 s of game time
frametime 16.666667
run 120            # standing at the start
press D
run 240            # east to x 30
release D
press S
run 240            # south to z 30; the snowman at (45, 3, 45) is within range and throws
release S
press A
run 240            # west back to x 0, still within range for a while
release A
press W
run 240            # north back to the start
release W
press F6
run 1              # the debug camera, showing the player camera's frustum
release F6
run 59
press S
run 60             # the debug point backs away
release S
run 60
)";

// Starts at (30, _, 30), 21 units from the snowman, so that it throws at once.
const char* const kQuickWorkload = R"(# kesto-bench workload (quick): about 2.5 s of game time
frametime 16.666667
run 30             # standing at the start
teleport 30 5.5 30
run 30
press A
run 60             # walking west within range
release A
press F6
run 1
release F6
run 29
)";

} // namespace

std::string benchWorkload(bool quick)
{
    return quick ? kQuickWorkload : kFullWorkload;
}
