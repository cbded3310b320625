#pragma once
// Every number of how the rabbit and the camera feel in the follow style, in one place, each
// with what it does to the player. The classic style keeps its own fixed rules (input/Input.h:
// the walk, the jump, the brake step; play/CameraFollow.cpp: the aim above the rabbit).
//
// A run replays under the tuning it was made with: recordings name kFeelTuning. Retuning a
// number that changes where the rabbit goes is a new tuning, with the old numbers kept for the
// old runs.

// The tuning these numbers are; recordings carry it ("style follow normal 1").
inline constexpr int kFeelTuning = 1;

// Facing. How fast the rabbit turns to face where it runs, in radians per second: a quarter
// turn takes about six frames, a half turn a fifth of a second; quick, but never a snap.
inline constexpr float kTurnSpeed = 16.0f;

// Ground feel. How fast the rabbit stops on the ground once the keys are released, in units per
// second squared: from full walking speed (7.5) it stands still within 0.125 s.
inline constexpr float kStopDeceleration = 60.0f;
// How fast the keys change the rabbit's course in the air, in units per second squared: a
// jump can still be steered, but a full turn takes about half a second instead of at once.
inline constexpr float kAirAcceleration = 30.0f;
// A wall this near (from the body's side, in units) in the way of the walk takes the walk's push
// into it away, so the rabbit slides down it at the normal fall instead of hanging on.
inline constexpr float kWallReach = 0.2f;

// Camera follow. After the player turns the camera (mouse drag, right stick) the follow waits
// this long, in milliseconds, before it eases the camera behind the rabbit again.
inline constexpr float kFollowDelayMs = 1500.0f;
// How fast the camera swings behind the rabbit, radians per second while the rabbit runs at
// right angles to the view; running towards the camera swings it not at all. Holding a side key
// runs a circle of walking speed / rate in radius (about 6 units at normal).
inline constexpr float kFollowRateSlow = 0.6f;
inline constexpr float kFollowRateNormal = 1.2f;
// The camera looks this far ahead of the rabbit, along its facing, in units: the ledge or the
// next platform ahead stays in view.
inline constexpr float kLookAhead = 2.5f;
// Time constant of the aim's way to a new height, in milliseconds: slopes, lifts and jumps move
// the view smoothly; about 95 % of a step within 0.6 s.
inline constexpr float kHeightEaseMs = 200.0f;
// Time constant of the look-ahead swinging round with the facing, in milliseconds.
inline constexpr float kLookAheadEaseMs = 250.0f;

// Camera and walls. How fast the camera may come in when a wall comes between it and the
// rabbit, in units per millisecond: at 60 frames a second at most 0.8 units a frame, so it
// glides in front of the wall instead of jumping.
inline constexpr float kCameraEaseInPerMs = 0.048f;

// Camera distance options, in units from the aim (the classic game's is 6).
inline constexpr float kCameraDistanceNear = 4.5f;
inline constexpr float kCameraDistanceNormal = 6.0f;
inline constexpr float kCameraDistanceFar = 8.0f;
