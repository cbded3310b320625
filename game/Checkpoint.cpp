#include "game/Checkpoint.h"

#include <cmath>

#include <glm/mat4x4.hpp>

#include "game/BoxProp.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/SharedShaders.h"

namespace {

// A dark post 8 high with a lantern box at its top: seen from across a level, small beside a
// house (12 high).
constexpr float kPostWidth = 0.5f;
constexpr float kPostHeight = 8.0f;
constexpr float kLanternSize = 1.6f;
// Dark, the lantern is a cold grey-blue glass; lit, a warm orange that stands out against snow.
constexpr glm::vec3 kDarkLantern{0.35f, 0.42f, 0.55f};
constexpr glm::vec3 kLitLantern{1.0f, 0.62f, 0.12f};
// A lit lantern reads as glowing: its material takes in more of the ambient light.
constexpr float kDarkAmbient = 0.4f;
constexpr float kLitAmbient = 1.1f;
// The rabbit comes back standing at the post's foot (the post has no body), its feet a little
// above the foot so that it lands rather than sticks in the ground.
constexpr glm::vec3 kRabbitFromFoot{0.0f, 3.5f, 0.0f};

std::shared_ptr<Material> lanternMaterial()
{
    auto material = std::make_shared<Material>(cellShader, kDarkLantern);
    material->ambientReflection = kDarkAmbient;
    material->diffuseReflection = 0.7f;
    material->shininess = 1.0f;
    return material;
}

} // namespace

Checkpoint::Checkpoint()
{
    lanternMaterial_ = lanternMaterial();
    post_ = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(kPostWidth, kPostHeight, kPostWidth),
                                       makeBoxMaterial("wood_snow_texture.dds", BoxStyle::Snow));
    lantern_ = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(kLanternSize, kLanternSize, kLanternSize),
                                          lanternMaterial_);
}

void Checkpoint::draw(float)
{
    post_->draw(true, false, 0.0f);
    lantern_->draw(true, false, 0.0f);
}

void Checkpoint::setPosition(glm::vec3 position)
{
    foot_ = position;
    post_->setPosition(position.x, position.y + 0.5f * kPostHeight, position.z);
    lantern_->setPosition(position.x, position.y + kPostHeight + 0.5f * kLanternSize, position.z);
}

glm::vec3 Checkpoint::getPosition()
{
    return foot_;
}

bool Checkpoint::touches(const glm::vec3& centre, const glm::vec3& halfExtents) const
{
    const glm::vec3 middle = foot_ + glm::vec3(0.0f, kCheckpointHalfExtents.y, 0.0f);
    const glm::vec3 reach = halfExtents + kCheckpointHalfExtents;
    return std::fabs(centre.x - middle.x) < reach.x && std::fabs(centre.y - middle.y) < reach.y &&
           std::fabs(centre.z - middle.z) < reach.z;
}

glm::vec3 Checkpoint::rabbitPlace() const
{
    return foot_ + kRabbitFromFoot;
}

void Checkpoint::setLit(bool lit)
{
    lit_ = lit;
    lanternMaterial_->diffuseColor = lit ? kLitLantern : kDarkLantern;
    lanternMaterial_->ambientReflection = lit ? kLitAmbient : kDarkAmbient;
}
