#pragma once
// The editor drawn over the level it edits: a bar with the level's name, its piece count and the
// grid; the palette down the left; the selected line's fields with their ranges down the right;
// the selected piece and a platform's path marked where they stand; the keys and the last refusal
// along the bottom. HUD units, as the menus'.

#include <string>

class Camera;
class LevelEditor;

struct EditorStatus {
    std::string level;   // the name it is saved under
    std::string proof;   // "not proven" or the author time, shown in the bar
    std::string message; // the last refusal or what a save did; "" for none
};

void drawEditorView(const LevelEditor& editor, const Camera& camera, const EditorStatus& status);
// During a play-test: one line that says how to go back.
void drawPlayTestHint();
