#pragma once
// The kesto-script language: one command per line, '#' starts a comment. The whole script is
// read and checked before the game starts, so a mistake costs no level load.

#include <istream>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind {
        FrameTime,  // frametime MS
        Run,        // run N
        Press,      // press KEY
        Release,    // release KEY
        Cursor,     // cursor X Y
        Button,     // button left|right press|release
        Scroll,     // scroll DY
        Teleport,   // teleport X Y Z
        State,      // state
        Screenshot, // screenshot FILE
        Quit,       // quit
        Lives,      // lives L
        Find,       // find NAME
        GlErrors,   // glerrors
        SoundClock, // soundclock
        Sleep,      // sleep MS
        Clock,      // clock SECONDS (before the first run)
        PadAxis,    // pad axis N VALUE
        PadButton,  // pad button N press|release
        Camera,     // camera
        Focus,      // focus in|out
        Snowballs,  // snowballs
        Level,      // level NAME (before the first run: the start's; after it: a switch, as N does)
        Title,      // title (before the first run): start on the title screen
        Resize,     // resize W H
        Language,   // language CODE
        Layout,     // layout
        Style,      // style classic|follow [off|slow|normal [TUNING]]
    };

    Kind kind = Kind::State;
    int line = 0;            // 1-based, for messages
    double values[3] = {};   // frametime, cursor, scroll, teleport, lives, pad axis value, sleep
    long count = 0;          // run: passes; resize: width
    long height = 0;         // resize: height
    int code = 0;            // press/release: GLFW key; button: GLFW mouse button; pad: axis or button
    int action = 0;          // button, pad button: GLFW_PRESS or GLFW_RELEASE; focus: 1 in, 0 out
    std::string text;        // screenshot: file; find: name; level: name or path; language: code; style: its name
    // style: the camera's follow speed (a FollowSpeed) and the feel's tuning; count also holds
    // the tuning.
    bool captureLastFrame = false; // run: a screenshot follows before the next run
};

inline constexpr double kDefaultFrameTimeMs = 16.666667;

// What the script says about itself besides its commands.
struct ScriptNotes {
    bool recording = false;       // written by kesto --record
    std::string recordedSettings; // "width=800 height=800 fov=60 near=0.1 far=100", if given
    std::vector<std::string> warnings;
};

// Parses the whole script. On a malformed line returns false with error naming the line.
// A recording whose last line has no end of line was cut off while being written: that line
// is left out, with a warning in notes.
bool parseScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& error,
                 ScriptNotes* notes = nullptr);
