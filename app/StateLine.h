#pragma once
// The one-line summary of the game's state that scripts print with "state" and a recording
// ends with: the same line from both makes a replay comparable with its recording.

#include <string>

// "state frame=F pos=X,Y,Z vel=X,Y,Z lives=L hasHat=B ... paused=B goal=MS level=NAME" for the given
// count of loop passes.
std::string stateLine(long frames);
