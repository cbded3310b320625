#pragma once
// How the player plays: the two control styles and the camera options, with the names the
// settings file, the scripts and the recordings spell them with.

#include <string>

// classic: the rabbit turns with the camera and the keys walk relative to it, the camera turns
// only when the player turns it. follow: the rabbit faces where it runs, the camera eases
// behind it, the rabbit stops short on the ground.
enum class ControlStyle { Classic, Follow };
enum class FollowSpeed { Off, Slow, Normal };
enum class CameraDistance { Near, Normal, Far };

const char* styleName(ControlStyle style);
const char* followSpeedName(FollowSpeed speed);
const char* cameraDistanceName(CameraDistance distance);
// False, leaving the value as it was, for a name that is none of them.
bool parseStyle(const std::string& name, ControlStyle& style);
bool parseFollowSpeed(const std::string& name, FollowSpeed& speed);
bool parseCameraDistance(const std::string& name, CameraDistance& distance);

float orbitDistanceFor(CameraDistance distance);

// The script line that plays by a style: "style classic", "style follow normal 1" (the follow
// speed and the feel's tuning, play/Feel.h, both change where the rabbit goes).
std::string styleCommand(ControlStyle style, FollowSpeed speed);
