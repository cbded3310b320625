#version 430 core
// The outline colour, filling the hull: a near-black ink with a hint of blue, like the night sky
// over snow. The DEPTH_ONLY variant (see color.vert) writes no colour at all.

out vec4 fragColor;

void main()
{
#ifndef DEPTH_ONLY
    fragColor = vec4(0.04, 0.04, 0.08, 1.0);
#endif
}
