#pragma once
// "Show the way": a small arrow at the top of the screen that points where the rabbit should go,
// to the hat and, once the rabbit carries it, to Santa. It turns with the camera: straight up
// means straight ahead.

class Camera;

// Draws the arrow for this frame (HUD pass) as seen from camera, or forgets it when not shown.
void drawWayArrow(const Camera& camera, bool shown);

// Whether the last frame drew it, and the world direction it pointed in: degrees clockwise from
// -z (0 is -z, 90 is +x), as the arrow on screen and the camera's heading give it.
bool wayArrowShown();
float wayArrowBearing();
