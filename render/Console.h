#pragma once
// The console pause before a fatal exit: waits for a key only when someone can press one.

void consolePause();
// Prints nothing itself: the caller has printed the reason. Pauses, then ends the process with status 1.
[[noreturn]] void fatalExit();
