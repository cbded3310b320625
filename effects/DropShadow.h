#pragma once
// Soft dark discs on the surfaces under the characters: one textured quad, laid on each spot in
// turn and drawn blended over what is already there, after the scene's objects and before the
// snow.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "render/Material.h"

class Camera;
class Geometry;
class Shader;

// Where one shadow lies: the surface point right under its caster, that surface's normal, the
// caster's height above it and the caster's radius.
struct ShadowSpot {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float height = 0.0f;
    float radius = 1.0f;
};

// Casters further above their surface than this have no shadow.
inline constexpr float kShadowReach = 60.0f;
// Opacity of the disc right under a caster standing on the surface.
inline constexpr float kShadowOpacity = 0.55f;
// Lifted off the surface along its normal (with a polygon offset besides) against z-fighting.
inline constexpr float kShadowLift = 0.04f;

// The shadow's program feeds it one more value per draw: how dark it is.
class ShadowMaterial : public Material {
public:
    float opacity = kShadowOpacity;

    using Material::Material;
    using Material::setUniforms;
    void setUniforms(Shader& program) override;
};

class DropShadow {
public:
    // Builds the program (stages "assets/shader/shadow.vert" and "shadow.frag", fatal when they do
    // not compile or link, like every program), the quad and its texture; needs the GL context.
    DropShadow();
    ~DropShadow();
    DropShadow(const DropShadow&) = delete;
    DropShadow& operator=(const DropShadow&) = delete;

    // Draws every spot as seen by camera; leaves blending and the polygon offset off.
    void draw(const Camera& camera, const std::vector<ShadowSpot>& spots);

    // Disc diameter and opacity for a caster of radius r at height h: smaller and fainter the
    // higher, nothing at kShadowReach and beyond.
    static float diameter(float radius, float height);
    static float opacity(float height);

private:
    std::shared_ptr<Shader> shader_;
    std::shared_ptr<ShadowMaterial> material_;
    std::shared_ptr<Geometry> quad_;
};
