#pragma once
// `kesto --record FILE`: the game as usual, with the session written to FILE as a kesto-script
// file (see records/Recorder.h). The recorder listens where the loop meets the outside world: the
// clock, the cursor read and the input callbacks.

#include <string>

// Before startUp, so that the start-up clock reading is seen. False (after one line) when the
// file cannot be written; the game then does not start.
bool startRecording(const std::string& path);
// Before startUp as well: the session kept in memory, so that a best run can be kept with its
// proof (the time trial). Works alongside a file.
void startRunRecording();
// After startUp: the header, and the recorders put between the game's sources of input (GLFW's,
// or kesto-script's) and the game's callbacks. Does nothing when nothing is recorded. onTitle: the
// session begins on the title screen, and its replay must too.
void attachRecording(bool onTitle);
// A script command that changed the game between passes (kesto-script's teleport, lives).
void recordScriptCommand(const std::string& line);
// The session kept in memory (startRunRecording) up to now, as a kesto-script file.
std::string runRecordingSoFar();
// After the main loop, before shutDown: the last passes and the closing "state", which is also
// printed on standard output.
void finishRecording();
