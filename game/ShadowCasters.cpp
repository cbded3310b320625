#include "game/ShadowCasters.h"

#include "game/GameObject.h"
#include "game/Lumox.h"
#include "game/Santa.h"
#include "game/Santahat.h"
#include "game/Snowball.h"
#include "game/Snowman.h"
#include "physics/Physics.h"
#include "render/Frustum.h"
#include "render/Geometry.h"
#include "render/MeshPass.h"

namespace {

struct Caster {
    glm::vec3 foot{0.0f};
    float radius = 0.0f; // 0: not a caster
};

Caster casterOf(GameObject& object)
{
    if (auto* lumox = dynamic_cast<Lumox*>(&object))
        return {lumox->getModel()->getPosition(), kLumoxShadowRadius}; // the model stands at the box's bottom
    if (auto* snowman = dynamic_cast<Snowman*>(&object)) {
        // A snowman too far to be drawn casts no shadow either.
        if (!snowman->drawnThisPass())
            return {};
        return {object.getPosition(), kSnowmanShadowRadius};
    }
    if (dynamic_cast<Santa*>(&object))
        return {object.getPosition(), kSantaShadowRadius};
    if (dynamic_cast<Santahat*>(&object))
        return {object.getPosition(), kHatShadowRadius};
    if (dynamic_cast<Snowball*>(&object))
        return {object.getPosition(), kSnowballShadowRadius};
    return {};
}

// A caster's spot lies on its ray, from kShadowQueryLift above the foot to kShadowReach below,
// and reaches at most the caster's radius beyond it: a caster whose whole ray is out of view casts
// nothing that could be seen, and costs neither a ray nor a draw.
bool castsOutOfView(const Caster& caster)
{
    if (!drawFlags.frustumCulling || !cullingFrustum)
        return false;
    const float top = kShadowQueryLift;
    const float bottom = -kShadowReach;
    const glm::vec3 middle = caster.foot + glm::vec3(0.0f, (top + bottom) / 2.0f, 0.0f);
    return cullingFrustum->testSphere(middle, (top - bottom) / 2.0f + caster.radius) == SphereTest::Outside;
}

} // namespace

bool shadowSpotBelow(const glm::vec3& foot, float radius, ShadowSpot& spot)
{
    const glm::vec3 start = foot + glm::vec3(0.0f, kShadowQueryLift, 0.0f);
    const RayHit hit = castRayStatic(start, foot - glm::vec3(0.0f, kShadowReach, 0.0f));
    if (!hit.hit)
        return false;
    spot.position = hit.position;
    spot.normal = hit.normal;
    spot.height = foot.y - hit.position.y;
    spot.radius = radius;
    return true;
}

void collectShadowSpots(std::vector<ShadowSpot>& spots)
{
    spots.clear();
    for (const auto& object : sceneObjects) {
        if (!object->active)
            continue;
        const Caster caster = casterOf(*object);
        ShadowSpot spot;
        if (caster.radius > 0.0f && !castsOutOfView(caster) && shadowSpotBelow(caster.foot, caster.radius, spot))
            spots.push_back(spot);
    }
}
