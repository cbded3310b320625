#pragma once
// `kesto --record FILE`: the game as usual, with the session written to FILE as a kesto-script
// file (see app/Recorder.h). The recorder listens where the loop meets the outside world: the
// clock, the cursor read and the input callbacks.

#include <string>

// Before startUp, so that the start-up clock reading is seen. False (after one line) when the
// file cannot be written; the game then does not start.
bool startRecording(const std::string& path);
// After startUp: the header, and the recorder put between GLFW and the game's callbacks.
void attachRecording();
// After the main loop, before shutDown: the last passes and the closing "state", which is also
// printed on standard output.
void finishRecording();
