#pragma once
// Pause: the world holds still (no physics step, no rule, no object or snow moving, no game
// clock running) while the frame is still drawn, the debug keys still act and the read-outs
// still count. Sounds hold where they were and go on from there on resume.

extern bool paused;

// Pauses or resumes the game and its sounds; asking for the state it is in changes nothing.
void setPaused(bool on);
