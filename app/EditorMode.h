#pragma once
// The level editor as a screen of the game: Levels -> New level, or a level's Edit a copy, opens
// it over the level being made, held still; F5 plays it from the rabbit's start (no clock, ghost
// or record) and Escape comes back to the editor where it was; F2 saves it into the player's
// levels folder. The editor takes the keys and the pointer before the game's actions do.

#include <string>

struct GLFWwindow;

// From the menus: the editor on a new level (copyOf "") or on a copy of a level (a name or a path).
void requestEditor(const std::string& copyOf);
// The editor is shown (not during its play-test).
bool editorShown();
bool playTesting();
// A press for the editor first (a key, padButton -1, or a pad button, key -1); true when taken.
bool editorTakesPress(int key, int padButton);
// After the input handling: the held camera keys, the sticks, a click that picks a piece.
void followEditor(GLFWwindow* window);
// Frame pass, where levels change: enters or leaves the editor or its play-test, and builds the
// level anew after a change.
void changeEditorIfRequested();
// Among the HUD, over the level.
void drawEditor();
// The state line's " selected=S pieces=N" ("-" and the running level's count outside the editor).
std::string editorStateFields();
