#pragma once
// A shader program plus the surface parameters it is fed for one mesh.

#include <memory>
#include <string>

#include <GL/glew.h>
#include <glm/vec3.hpp>

#include "render/DdsTexture.h"
#include "render/TextureCache.h"

class Shader;

// How the cel program draws a material's faces besides its light: a model's surface as it is, the
// faces of a level's blocks (each face one whole texture) with inked borders, ice tinted cold.
enum class BoxStyle { None = 0, Snow = 1, Ice = 2 };

class Material {
public:
    std::shared_ptr<Shader> shader;
    glm::vec3 diffuseColor;
    float ambientReflection = 0.0f;
    float diffuseReflection = 0.0f;
    float specularReflection = 0.0f;
    float shininess = 0.0f;
    bool hasTexture = false;
    GLuint texture = 0; // the name of textureShare's texture, which may be shared with other materials
    bool hasSpecMap = false;
    BoxStyle boxStyle = BoxStyle::None;

    Material(std::shared_ptr<Shader> shader, const glm::vec3& diffuseColor);
    virtual ~Material();
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Uploads the material uniforms to program (a variant of `shader` or `shader` itself), which
    // the caller has made current; binds the texture on unit 0 when there is one.
    virtual void setUniforms(Shader& program);
    void setUniforms() { setUniforms(*shader); }
    // Whether drawing with other sets exactly the uniforms and texture this material sets, so that
    // meshes of either can share one draw. Only plain materials compare: a subclass may set more.
    bool drawsLike(const Material& other) const;

    // "assets/textures/" + name as a DDS texture, shared with every material that loads the same
    // file (TextureCache.h). hasTexture is set even if the file is unusable (the texture is then
    // plain white).
    void loadTexture(const std::string& name);
    // Any image format through DevIL, path relative to the working directory, shared like
    // loadTexture's. Prints DevIL's description of the image when it reads it (or its error code
    // and the path).
    void loadImage(const std::string& path);

private:
    void replaceTexture(std::shared_ptr<const SharedTexture> newTexture);

    // Keeps texture alive while this material draws with it.
    std::shared_ptr<const SharedTexture> textureShare;
};
