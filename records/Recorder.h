#pragma once
// Writes a play session as a kesto-script file, pass by pass, so that kesto-script replays it
// exactly: the same frame times (the replay's float clock reads what the game's read), the same
// events delivered at the same event polls, the same cursor read by the same frame passes.
//
// A pass's block is written once the next pass has read the cursor, since the replay has to
// queue that position before the pass whose poll delivers it. The file is flushed at least once
// a second of game clock, and always ends with whole passes, so a game that dies leaves a
// recording that replays up to its last flush.

#include <cstdio>
#include <string>

#include "input/Gamepad.h"

struct RecordingHeader {
    std::string build; // git commit, or "unknown"
    int width = 0;
    int height = 0;
    float fov = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    std::string level; // the level file played (replayed with "level"); none for the settings' own
    bool title = false; // the session began on the title screen (replayed with "title")
    std::string style;  // the script line of the style it is played in ("style classic"), or none
};

class Recorder {
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // False when the file cannot be written (nothing is recorded then).
    bool open(const std::string& path);
    // Keeps the whole recording in memory, for snapshot (the time trial's proof of a best run).
    void openInMemory();
    bool isOpen() const { return file != nullptr || inMemory; }

    // The clock reading at start-up (seconds); before the first pass.
    void startClock(double seconds);
    void writeHeader(const RecordingHeader& header);

    // One loop pass, in the order the loop meets them: its clock reading, the cursor its frame
    // pass reads, the events its poll delivers.
    void beginPass(double clockSeconds);
    void cursorRead(double x, double y);
    void key(int code, int action);
    void button(int button, int action);
    void scroll(double dy);
    void focus(bool focused);
    // The window took a new size (its framebuffer's, in pixels).
    void resize(int width, int height);
    // The gamepad as the pass's input handling read it (a pad that is not there reads as one
    // at rest). Its changes go with the previous pass's events, so that the replay's scripted
    // pad holds them when the same input handling reads it.
    void padRead(const GamepadState& pad);

    // A script command that changed the game between two passes (kesto-script's teleport and
    // lives): written so that the replay runs it at the same place.
    void command(const std::string& line);

    // Writes what is left and the closing "state" line; closes the file.
    void finish(const std::string& stateLine);
    // The recording as finish would end it now, without ending it: replayed, it runs every pass
    // begun so far. Only for a recorder in memory.
    std::string snapshot(const std::string& stateLine) const;

    long passes() const { return passCount; }

private:
    struct Block {
        bool open = false;
        double frameTimeMs = 0.0;
        std::string lines; // events and the cursor, in delivery order
    };

    // The written text and the state of its last run, as closeBlock and writeRun leave them.
    struct Tail {
        long runLength = 0;               // passes written as one "run N" not yet in the text
        double writtenFrameTimeMs = -1.0; // the frame time the replay has now
    };
    static void closeBlockInto(const Block& block, std::string& out, Tail& tail);
    static void writeRunInto(std::string& out, Tail& tail);
    void closeBlock(Block& block);
    void writeRun();
    void drain();
    void flushIfDue(double clockSeconds);
    void append(Block& block, const char* format, ...) __attribute__((format(printf, 3, 4)));

    std::FILE* file = nullptr;
    bool inMemory = false;
    std::string text; // written and not yet in the file (everything, in memory)
    std::string commands; // script commands waiting for the next pass
    // The replay's clock, kept as kesto-script keeps it, to write frame times it turns back into
    // exactly the float clock readings of this run.
    double replayClock = 0.0;
    float lastReading = 0.0f;
    Tail tail; // the frame time written last and the passes of the run not yet written
    GamepadState padWritten; // what the replay's pad holds (at rest until the first pad line)
    double cursorX = 0.0; // what the replay's cursor is (it starts at 0, 0)
    double cursorY = 0.0;
    Block pending; // the previous pass, waiting for the cursor its successor reads
    Block current; // this pass
    long passCount = 0;
    double lastFlush = 0.0;
};
