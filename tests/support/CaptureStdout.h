#pragma once
// Captures what the code under test writes to standard output (both std::cout and printf).

#include <string>

class CaptureStdout {
public:
    CaptureStdout();
    ~CaptureStdout();
    CaptureStdout(const CaptureStdout&) = delete;
    CaptureStdout& operator=(const CaptureStdout&) = delete;

    // Stops capturing (if still capturing) and returns everything written meanwhile.
    std::string text();

private:
    int savedFd = -1;
    std::string path;
    std::string captured;
    bool capturing = false;
};
