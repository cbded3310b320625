/*
 * Turns the play options into words and back, and a camera distance into units. The parse
 * functions hold no spellings of their own: they compare against what the name functions return,
 * so a word changed there changes in both directions. A new enumerator must also join the list in
 * its parse loop, or its name could be written but not read back.
 */
#include "play/ControlStyle.h"

#include "play/Feel.h"

const char* styleName(ControlStyle style)
{
    return style == ControlStyle::Follow ? "follow" : "classic";
}

const char* followSpeedName(FollowSpeed speed)
{
    switch (speed) {
    case FollowSpeed::Off:
        return "off";
    case FollowSpeed::Slow:
        return "slow";
    case FollowSpeed::Normal:
        // Normal shares the return after the switch, which also gives a value outside the enum a
        // name.
        break;
    }
    return "normal";
}

const char* cameraDistanceName(CameraDistance distance)
{
    switch (distance) {
    case CameraDistance::Near:
        return "near";
    case CameraDistance::Far:
        return "far";
    case CameraDistance::Normal:
        break;
    }
    return "normal";
}

bool parseStyle(const std::string& name, ControlStyle& style)
{
    for (const ControlStyle s : {ControlStyle::Classic, ControlStyle::Follow}) {
        if (name == styleName(s)) {
            style = s;
            return true;
        }
    }
    return false;
}

bool parseFollowSpeed(const std::string& name, FollowSpeed& speed)
{
    // The match is exact, case included: "Slow" is refused.
    for (const FollowSpeed s : {FollowSpeed::Off, FollowSpeed::Slow, FollowSpeed::Normal}) {
        if (name == followSpeedName(s)) {
            speed = s;
            return true;
        }
    }
    return false;
}

bool parseCameraDistance(const std::string& name, CameraDistance& distance)
{
    for (const CameraDistance d : {CameraDistance::Near, CameraDistance::Normal, CameraDistance::Far}) {
        if (name == cameraDistanceName(d)) {
            distance = d;
            return true;
        }
    }
    return false;
}

float orbitDistanceFor(CameraDistance distance)
{
    switch (distance) {
    case CameraDistance::Near:
        return kCameraDistanceNear;
    case CameraDistance::Far:
        return kCameraDistanceFar;
    case CameraDistance::Normal:
        break;
    }
    return kCameraDistanceNormal;
}

std::string styleCommand(ControlStyle style, FollowSpeed speed)
{
    // Classic steering reads neither the follow speed nor the tuning, so its line names neither.
    if (style == ControlStyle::Classic)
        return "style classic";
    return std::string("style follow ") + followSpeedName(speed) + " " + std::to_string(kFeelTuning);
}
