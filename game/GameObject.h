#pragma once
// Everything that lives in the level is a GameObject, held in one registry in creation order.
// The per-frame pass draws every active object and drops the inactive ones; other code finds
// the few objects it needs ("Lumox", "Santa", "Santahat") by name.

#include <list>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

class RigidActor;

class GameObject {
public:
    std::string name;   // scene key; empty for objects nobody looks up
    bool active = true; // false: the next object pass unlinks the object instead of drawing it

    // Objects are destroyed through the control block of their concrete class; the virtual
    // destructor keeps a base-pointer delete correct all the same.
    virtual ~GameObject() = default;

    // dt in milliseconds of frame time.
    virtual void update(float dt, bool draw);
    virtual void draw(float dt);
    virtual void setPosition(glm::vec3 position);
    virtual glm::vec3 getPosition();
    // The object's physics actor (owned by the physics scene), or null.
    virtual RigidActor* getActor();

    void setName(std::string newName);
};

extern std::list<std::shared_ptr<GameObject>> sceneObjects;

void addObject(std::shared_ptr<GameObject> object);
// The first registered object with exactly this name, or an empty pointer.
std::shared_ptr<GameObject> findObject(std::string name);
// Yaw (radians) that turns self towards target in the horizontal plane.
float angleTowards(GameObject& self, GameObject& target);

// The object pass: draws every active object in list order and unlinks inactive ones. Objects
// appended while the pass runs (thrown snowballs) are visited in the same pass.
void drawSceneObjects(float dt);
// How many object passes have begun: what an object works out once a pass for all of its kind
// (the snowmen near enough to draw) is worked out anew when this changes.
unsigned long objectPassNumber();
