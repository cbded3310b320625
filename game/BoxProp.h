#pragma once
// A textured box prop: what Iceblock and SolidBox share. Built as a 3 x 3 x 3 box without
// physics; makeSnowBlock turns it into a snow block of any size that the player can stand on.

#include <memory>
#include <string>

#include "game/GameObject.h"
#include "render/Material.h"

class Geometry;
class RigidStatic;

class BoxProp : public GameObject {
public:
    std::shared_ptr<Material> material;
    std::shared_ptr<Geometry> model;
    RigidStatic* actor = nullptr; // owned by the physics scene; null until makeSnowBlock

    void draw(float dt) override;
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
    RigidActor* getActor() override;
    // Drawn with the black outline: an iceblock (a step, a floe), whose faces read as ice.
    bool outlined() const { return outline; }

protected:
    BoxProp(const std::string& textureName, bool outline);

private:
    bool outline;
};

inline constexpr float kBoxPropSize = 3.0f;

// The cel-shaded material of every box prop, with a texture from "assets/textures/" and its faces
// drawn as snow's or as ice's.
std::shared_ptr<Material> makeBoxMaterial(const std::string& textureName, BoxStyle style);

// Re-skins the box with snow, resizes it to width x height x depth (centred on its position)
// and makes it solid. The caller places it afterwards.
void makeSnowBlock(BoxProp& object, float width, float height, float depth);
