#include "game/Snowman.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "audio/Audio.h"
#include "game/Snowball.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

namespace {

// The snowman faces model +X; turning about model +Y tips its top that way, about its feet.
constexpr glm::vec3 kModelLeanAxis{0.0f, 1.0f, 0.0f};

// Every snowman that exists, each knowing its place here (so that one goes in constant time).
// Never destroyed: snowmen still in the object list at exit go after every static of this file
// (the list is another file's static, destroyed in no order this one can know).
std::vector<Snowman*>& snowmen()
{
    static auto* all = new std::vector<Snowman*>();
    return *all;
}

// The distance within which snowmen are drawn, worked out once an object pass.
struct DrawnSnowmen {
    unsigned long pass = 0;
    float within = std::numeric_limits<float>::infinity();
};
DrawnSnowmen drawn;

float drawDistance(const glm::vec3& player)
{
    const std::vector<Snowman*>& all = snowmen();
    if (all.size() <= kMaxDrawnSnowmen)
        return std::numeric_limits<float>::infinity();
    std::vector<float> distances;
    distances.reserve(all.size());
    for (Snowman* snowman : all)
        distances.push_back(glm::length(snowman->getPosition() - player));
    const auto nth = distances.begin() + static_cast<long>(kMaxDrawnSnowmen - 1);
    std::nth_element(distances.begin(), nth, distances.end());
    return *nth;
}

} // namespace

Snowman::Snowman()
{
    model = importModel("assets/models/snowman_cardboard.dae");
    throwTimer = 0.0f;
    registryIndex_ = snowmen().size();
    snowmen().push_back(this);
}

Snowman::~Snowman()
{
    std::vector<Snowman*>& all = snowmen();
    all[registryIndex_] = all.back();
    all[registryIndex_]->registryIndex_ = registryIndex_;
    all.pop_back();
}

bool Snowman::drawnThisPass()
{
    const auto player = findObject("Lumox");
    if (!player)
        return true;
    if (drawn.pass != objectPassNumber()) {
        drawn.pass = objectPassNumber();
        drawn.within = drawDistance(player->getPosition());
    }
    return glm::length(getPosition() - player->getPosition()) <= drawn.within;
}

void Snowman::draw(float dt)
{
    throwTimer += dt;
    const auto player = findObject("Lumox");
    const float distance = std::fabs(glm::length(getPosition() - player->getPosition()));
    const glm::vec3 toPlayer = player->getPosition() - getPosition();
    // A player standing exactly on the snowman gives no direction; such a ball just hangs there.
    const glm::vec3 direction = glm::length(toPlayer) > 0.0f ? glm::normalize(toPlayer) : glm::vec3(0.0f);

    model->setRotation(angleTowards(*this, *player), kModelVertical);

    const bool aiming = distance < kThrowRange;
    if (throwTimer >= kThrowIntervalMs && aiming && Snowball::inFlight() < kMaxSnowballsInFlight) {
        auto ball = std::make_shared<Snowball>();
        ball->setPosition(model->getPosition() + kThrowOffset);
        ball->velocity = direction;
        playSoundAt(Sound::Throw, ball->getPosition());
        addObject(ball);
        throwTimer = 0.0f;
        hasThrown = true;
    }
    const float lean = throwMotion.update(dt, throwTimer, kThrowIntervalMs - throwTimer, hasThrown, aiming);
    model->rotation = model->rotation * glm::rotate(glm::mat4(1.0f), lean, kModelLeanAxis);

    if (drawnThisPass())
        model->draw(true, false, 0.0f);
}

void Snowman::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
}

glm::vec3 Snowman::getPosition()
{
    return model->getPosition();
}
