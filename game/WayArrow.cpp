#include "game/WayArrow.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

#include "effects/Hud.h"
#include "game/GameObject.h"
#include "game/Lumox.h"
#include "render/Camera.h"

namespace {

// Where the arrow stands (layout units, top middle, under the clock's row) and how large it is: about a
// heart's height, large enough to read its direction at a glance, small enough to hide nothing.
constexpr float kArrowCentreY = 0.78f;
constexpr float kArrowHalfLength = 0.065f; // tip to tail, halved
constexpr float kHeadHalfWidth = 0.045f;
constexpr float kHeadLength = 0.06f;
constexpr float kShaftHalfWidth = 0.017f;
// The dark rim that keeps the arrow visible on snow and sky alike.
constexpr float kRimGrowth = 1.35f;
constexpr glm::vec3 kArrowColor{1.0f, 0.78f, 0.15f};
constexpr glm::vec3 kRimColor{0.12f, 0.02f, 0.0f};
constexpr float kRimOpacity = 0.9f;
// Closer than this (units, across the ground) the goal is reached or all but: the arrow would spin.
constexpr float kNearEnough = 1.0f;

bool shownNow = false;
float bearingNow = 0.0f;

// The arrow pointing up, centred at the origin, in units of kArrowHalfLength.
std::vector<glm::vec2> arrowShape(float grow)
{
    const float l = kArrowHalfLength * grow;
    const float hw = kHeadHalfWidth * grow;
    const float hl = kHeadLength * grow;
    const float sw = kShaftHalfWidth * grow;
    const float neck = l - hl;
    return {{0.0f, l},   {-hw, neck}, {hw, neck},   // head
            {-sw, neck}, {-sw, -l},   {sw, -l},     // shaft
            {-sw, neck}, {sw, -l},    {sw, neck}};
}

// Turned clockwise by angle, then placed by the HUD's layout rule (its size by hudUnit, its
// centre kept below the top edge), so that it keeps its shape in any window.
std::vector<glm::vec2> placed(std::vector<glm::vec2> shape, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float centreY = hudY(kArrowCentreY, HudAnchor::Auto);
    for (glm::vec2& p : shape)
        p = glm::vec2((p.x * c + p.y * s) * hudUnit.x, (-p.x * s + p.y * c) * hudUnit.y + centreY);
    return shape;
}

// Where the rabbit should go now: the hat while it lies about, Santa once it is carried.
bool goal(const Lumox& player, glm::vec3& where)
{
    const auto hat = findObject("Santahat");
    if (!player.hasHat && hat && hat->active) {
        where = hat->getPosition();
        return true;
    }
    const auto santa = findObject("Santa");
    if (!santa)
        return false;
    where = santa->getPosition();
    return true;
}

} // namespace

void drawWayArrow(const Camera& camera, bool shown)
{
    shownNow = false;
    const auto player = std::dynamic_pointer_cast<Lumox>(findObject("Lumox"));
    glm::vec3 target(0.0f);
    if (!shown || !player || !goal(*player, target))
        return;
    glm::vec3 toGoal = target - player->getPosition();
    toGoal.y = 0.0f;
    const glm::vec3 view = camera.viewDirection();
    glm::vec3 forward(view.x, 0.0f, view.z);
    if (glm::length(toGoal) < kNearEnough || glm::length(forward) < 1e-4f)
        return;
    toGoal = glm::normalize(toGoal);
    forward = glm::normalize(forward);
    const glm::vec3 right(-forward.z, 0.0f, forward.x);
    // Clockwise from straight ahead, as the arrow turns on screen.
    const float angle = std::atan2(glm::dot(toGoal, right), glm::dot(toGoal, forward));
    drawTriangles(placed(arrowShape(kRimGrowth), angle), kRimColor, kRimOpacity);
    drawTriangles(placed(arrowShape(1.0f), angle), kArrowColor, 1.0f);

    const glm::vec3 pointed = forward * std::cos(angle) + right * std::sin(angle);
    float bearing = std::atan2(pointed.x, -pointed.z) / glm::pi<float>() * 180.0f;
    if (bearing < 0.0f)
        bearing += 360.0f;
    shownNow = true;
    bearingNow = bearing;
}

bool wayArrowShown()
{
    return shownNow;
}

float wayArrowBearing()
{
    return bearingNow;
}
