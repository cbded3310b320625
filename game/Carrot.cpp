/*
 * Drawing advances the turn and the touch test compares boxes around two centres, ignoring the
 * turn. A collected carrot is neither turned nor drawn, but touches does not look at that flag.
 */
#include "game/Carrot.h"

#include <cmath>

#include "render/Geometry.h"
#include "render/ModelImport.h"

namespace {

constexpr const char* kCarrotModel = "assets/models/carrot.dae";
constexpr float kTurnPerMs = 0.0015f;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

} // namespace

Carrot::Carrot()
{
    model = importModel(kCarrotModel);
}

void Carrot::draw(float dt)
{
    if (collected)
        return;
    // Wrapped at a full turn, about 4.2 seconds, so the angle keeps its float precision.
    turn_ = std::fmod(turn_ + dt * kTurnPerMs, 6.2831855f);
    model->setRotation(turn_, kUp);
    model->draw(true, false, 0.0f);
}

void Carrot::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
}

glm::vec3 Carrot::getPosition()
{
    return model->getPosition();
}

bool Carrot::touches(const glm::vec3& centre, const glm::vec3& halfExtents)
{
    const glm::vec3 at = getPosition();
    // Half extents add up: 0.5 in x gives a reach of 1.5, and centres exactly that far apart do
    // not touch.
    const glm::vec3 reach = halfExtents + kCarrotHalfExtents;
    return std::fabs(centre.x - at.x) < reach.x && std::fabs(centre.y - at.y) < reach.y &&
           std::fabs(centre.z - at.z) < reach.z;
}
