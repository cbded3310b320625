#version 430 core
// Drop shadow: the texture's alpha is the disc, "opacity" how dark this one is (fainter the
// higher its caster). Drawn blended over the surface; clear texels are dropped, so that a quad's
// corners never hide another shadow behind them in the depth buffer.

in vec2 texCoord;

uniform vec3 diffuseColor;
uniform int hasTexture;
uniform sampler2D textureSampler;
uniform float opacity;

out vec4 fragColor;

void main()
{
    float shape = hasTexture != 0 ? texture(textureSampler, texCoord).a : 1.0;
    float alpha = shape * opacity;
    if (alpha < 0.01)
        discard;
    fragColor = vec4(diffuseColor, alpha);
}
