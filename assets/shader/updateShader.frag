#version 330 core
// Particle update, fragment stage: never runs, the update pass draws with rasterisation
// discarded and only keeps what transform feedback captures.

out vec4 fragColor;

void main()
{
    fragColor = vec4(0.0);
}
