#include "bench/Workload.h"

namespace {

// The camera starts with yaw 0: W walks towards -z, S towards +z, D towards +x, A towards -x, each
// at 7.5 units a second; two keys together walk 7.5 along each axis. The loop's corners, (22, 22)
// to (37, 37), are all within throwing range of the snowman at (45, 3, 45), so it throws about
// once a second for 11 s. Hits are real; "lives 3" before each stretch keeps the rabbit playing
// (a lost game would stop the walk) with the hearts the game starts with.
const char* const kFullWorkload = R"(# kesto-bench workload (full): about 19 s of game time
style classic      # the walk below goes where it did when the figures were first taken
frametime 16.666667
run 120            # standing at the start
press D
press S
run 180            # diagonally to (22, 22), coming within range of the snowman at (45, 3, 45)
release D
release S
lives 3
press D
run 122            # the loop around the snowman: east
release D
press S
run 122            # south
release S
lives 3
press A
run 122            # west
release A
press W
run 122            # north, back to (22, 22)
release W
lives 3
press W
press A
run 180            # diagonally back to the start, out of range
release W
release A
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
style classic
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
