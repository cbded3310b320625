#pragma once
// Loads a settings file's text as the game would at start-up, from a fresh working folder, and
// keeps what loading said on standard output.

#include <string>

#include "../support/CaptureStdout.h"
#include "TempWorkDir.h"
#include "app/AppContext.h"

struct LoadedSettings {
    int status;
    AppContext settings;
    std::string output;
};

inline LoadedSettings loadSettingsFrom(const std::string& fileText)
{
    TempWorkDir dir;
    dir.write("assets/settings.ini", fileText);
    LoadedSettings result{};
    CaptureStdout capture;
    result.status = result.settings.loadSettings();
    result.output = capture.text();
    return result;
}
