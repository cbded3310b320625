#pragma once
// What the game asks of the machine it runs on, and the only place that asks: how the loop is
// run, where the running program and the player's base folders are, and whether a child process
// may vet model files. Desktop.cpp is the answer on Linux, Browser.cpp in the page, Windows.cpp on
// Windows; the rest of the game is the same source. The machine's files are in FileSystem.h, its
// child processes in ChildProcess.h.

#include <string>

// Runs the game: pass until it returns false, then finished. The desktop calls pass in a loop; a
// browser calls it once per animation frame and returns to the page in between, so a pass never
// waits for anything that only another pass, an event or a child process would bring.
void runLoop(bool (*pass)(), void (*finished)());
// Whether a pass may wait on the wall clock (a script's "sleep"): the desktop's may; a browser's
// must return to the page, which cannot draw or answer while a pass runs.
bool passesMayWait();

// The running program's own file, or "" when it cannot be read; the data folder is found from it
// (render/DataPaths.h).
std::string runningExecutable();

// One of the player's base folders, after the XDG base-directory conventions: the value of
// variable when it is an absolute path (the conventions ignore a relative one), else the home
// folder followed by fallback ("/.config"), else "". On Windows, without the variable, the
// player's roaming application data (%APPDATA%) for the settings and the records, the local one
// (%LOCALAPPDATA%) for the caches.
std::string userBaseFolder(const char* variable, const char* fallback);

// The name of the game's own folder in each base folder: "kesto" as Debian's games name theirs,
// "Kesto" as Windows programs do.
std::string gameFolderName();

// The languages the player chose for the machine's own interface, best first, as the LANGUAGE
// variable lists them ("de_DE:fr"); "" where the environment's variables say it (Linux).
std::string preferredLanguages();

// Sets the standard streams up as the game writes them: a '\n' stays one byte (Windows would
// write "\r\n" to a text stream, and the tests compare the lines byte for byte).
void prepareStandardStreams();

// Whether model files are vetted by a forked child before their first import
// (render/ImportCheck.h). A platform without child processes vets its shipped models when the
// build is made and imports only those; there every file counts as vetted.
bool vetsModelsInChild();

// Whose full screen the game's key and option ask for: its window's (the desktop: the window
// fills the monitor, and the setting starts the next game so) or the page's around the game (the
// browser: the Fullscreen API, which only follows a player's key or click and is never a
// start-up setting, as a page cannot begin full-screen).
bool fullScreenIsTheWindows();
// The page's full screen, where fullScreenIsTheWindows() is false: asked for or left (the answer
// comes later; a refusal is said on the console), and whether it is on now.
void setPageFullScreen(bool on);
bool pageFullScreen();

// Whether the GL draws faces as lines (the wireframe view, F3): WebGL has no polygon mode.
bool drawsWireframe();

// Whether playing captures the cursor. A page may capture it only at a click, and a browser
// refuses any other request with an error, so there the cursor stays free and the camera turns
// with a held button.
bool capturesCursor();
