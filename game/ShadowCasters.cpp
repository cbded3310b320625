#include "game/ShadowCasters.h"

#include "game/GameObject.h"
#include "game/Lumox.h"
#include "game/Santa.h"
#include "game/Santahat.h"
#include "game/Snowball.h"
#include "game/Snowman.h"
#include "physics/Physics.h"
#include "render/Geometry.h"

namespace {

struct Caster {
    glm::vec3 foot{0.0f};
    float radius = 0.0f; // 0: not a caster
};

Caster casterOf(GameObject& object)
{
    if (auto* lumox = dynamic_cast<Lumox*>(&object))
        return {lumox->getModel()->getPosition(), kLumoxShadowRadius}; // the model stands at the box's bottom
    if (dynamic_cast<Snowman*>(&object))
        return {object.getPosition(), kSnowmanShadowRadius};
    if (dynamic_cast<Santa*>(&object))
        return {object.getPosition(), kSantaShadowRadius};
    if (dynamic_cast<Santahat*>(&object))
        return {object.getPosition(), kHatShadowRadius};
    if (dynamic_cast<Snowball*>(&object))
        return {object.getPosition(), kSnowballShadowRadius};
    return {};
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
        if (caster.radius > 0.0f && shadowSpotBelow(caster.foot, caster.radius, spot))
            spots.push_back(spot);
    }
}
