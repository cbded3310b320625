#include "game/GameObject.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

std::list<std::shared_ptr<GameObject>> sceneObjects;

void GameObject::update(float dt, bool draw)
{
    if (draw)
        this->draw(dt);
}

void GameObject::draw(float) {}

void GameObject::setPosition(glm::vec3) {}

glm::vec3 GameObject::getPosition()
{
    return glm::vec3(0.0f);
}

RigidActor* GameObject::getActor()
{
    return nullptr;
}

void GameObject::setName(std::string newName)
{
    name = std::move(newName);
}

void addObject(std::shared_ptr<GameObject> object)
{
    sceneObjects.push_back(std::move(object));
}

std::shared_ptr<GameObject> findObject(std::string name)
{
    for (const auto& object : sceneObjects) {
        if (object->name == name)
            return object;
    }
    return nullptr;
}

float angleTowards(GameObject& self, GameObject& target)
{
    const glm::vec3 d = target.getPosition() - self.getPosition();
    const float length = glm::length(d);
    const glm::vec2 flat = length > 0.0f ? glm::vec2(d.x, d.z) / length : glm::vec2(0.0f);
    const float flatLength = glm::length(flat);
    // Straight above or below (or on top of) self there is no horizontal direction; facing
    // +x then beats turning the model by NaN.
    if (!(flatLength > 0.0f))
        return 0.0f;
    const glm::vec2 m = flat / flatLength;
    // Rounding can push |m.x| a hair past 1, where acos has no value.
    const float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, m.x)));
    if (target.getPosition().z > self.getPosition().z)
        return a;
    return -a;
}

namespace {

unsigned long objectPasses = 0;

} // namespace

unsigned long objectPassNumber()
{
    return objectPasses;
}

void drawSceneObjects(float dt)
{
    ++objectPasses;
    // A std::list keeps its iterators across push_back, and end() is re-read each time round,
    // so objects appended by a draw are reached in this pass.
    for (auto it = sceneObjects.begin(); it != sceneObjects.end();) {
        if ((*it)->active) {
            (*it)->draw(dt);
            ++it;
        } else {
            it = sceneObjects.erase(it);
        }
    }
}
