#pragma once
// The menus over the game: the title screen at start, the pause menu whenever the game is
// paused, and what their entries do to the game (the level, the settings, the keys).

#include <string>

struct GLFWwindow;

// kesto opens on the title screen; --level, --record and kesto-script (unless its script starts
// with "title") start straight in their level.
extern bool startOnTitle;

// After the level set-up: the menus get the game, and the title opens if startOnTitle.
void setUpMenus();
// After the input handling (which hands the menus their keys and pad buttons): the pad's stick
// and the pointer steer the menu, F11 switches full-screen, and the pause menu follows the pause
// (opened by P, Y or a lost focus; closed by a resume or a restart).
void followMenus(GLFWwindow* window);
// A menu open over the game takes presses before the actions do: a key (padButton -1) or a pad
// button (key -1); true when it took the press.
bool menusTakePress(int key, int padButton);
bool menusOpen();
// The title screen hides the HUD.
bool titleShown();
void drawMenus();
// Before the GL context goes.
void releaseMenus();

// A level chosen in the level select, for the frame pass to start; "" for none. Taking it
// clears it.
std::string takeChosenLevel();
// A run to watch on the chosen level, chosen in its screen of the level select; taking it clears it.
enum class WatchChoice { None, Best, Author };
WatchChoice takeChosenWatch();
// Escape while a run is watched: the watching ends, and the level select opens over the paused
// level, which plays from its start when the player goes back to it.
void leaveWatchingForLevels();

// Once the chosen level has started: it is the one the title's Play starts, now and at the next
// start ([game] level). A level that failed to start is never written, so it cannot stop a start.
void rememberChosenLevel(const std::string& name);
