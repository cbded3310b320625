/*
 * A box prop pairs a drawn model with an optional static body, and setPosition moves both. It
 * starts as a drawn cube; makeSnowBlock then swaps in a new material and model and gives it a body
 * in the physics scene, which must exist by then. Positions are read back from the model.
 */
#include "game/BoxProp.h"

#include <glm/mat4x4.hpp>

#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/SharedShaders.h"

std::shared_ptr<Material> makeBoxMaterial(const std::string& textureName, BoxStyle style)
{
    auto material = std::make_shared<Material>(cellShader, glm::vec3(0.0f));
    material->ambientReflection = 0.5f;
    material->diffuseReflection = 0.7f;
    material->specularReflection = 0.0f;
    material->shininess = 1.0f;
    material->loadTexture(textureName);
    material->boxStyle = style;
    return material;
}

BoxProp::BoxProp(const std::string& textureName, bool outline) : outline(outline)
{
    // Set before the model, which is built with it.
    material = makeBoxMaterial(textureName, outline ? BoxStyle::Ice : BoxStyle::Snow);
    model = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(kBoxPropSize, kBoxPropSize, kBoxPropSize), material);
}

void BoxProp::draw(float)
{
    model->draw(outline, false, 0.0f);
}

void BoxProp::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
    placeActor(actor, position);
}

glm::vec3 BoxProp::getPosition()
{
    return model->getPosition();
}

RigidActor* BoxProp::getActor()
{
    return actor;
}

void makeSnowBlock(BoxProp& object, float width, float height, float depth)
{
    // The outline flag outlives the new skin: an outlined box keeps the ice style even with the
    // snow texture.
    object.material = makeBoxMaterial("snow_texture.dds", object.outlined() ? BoxStyle::Ice : BoxStyle::Snow);
    // The new model starts from an identity matrix, so the old position is lost until setPosition
    // is called.
    object.model = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(width, height, depth), object.material);
    object.actor = createStaticBox(width, height, depth);
    physicsScene->addActor(*object.actor);
}
