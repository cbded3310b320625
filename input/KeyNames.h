#pragma once
// GLFW's key names without their "GLFW_KEY_" prefix ("W", "SPACE", "F5", "9", "KP_0"): the
// names scripts and recordings use for keys.

#include <string>

// The key code for a name (RETURN too, for ENTER), or -1.
int keyCodeForName(const std::string& name);
// The name of a key code, or an empty string for a code without one.
const std::string& keyNameForCode(int code);
