#include "render/Material.h"

#include <cstdarg>
#include <cstdio>
#include <typeinfo>

#include <IL/il.h>
#include <IL/ilu.h>

#include "render/DataPaths.h"
#include "render/DdsTexture.h"
#include "render/Shader.h"
#include "render/Trace.h"

namespace {

// Gives nullptr for a code outside the table, so that loadImage keeps the text it already has:
// 0x1907 prints as IL_RGB, an unlisted format as nothing.
const char* formatName(ILint format)
{
    switch (format) {
    case 0x1900: return "IL_COLOR_INDEX";
    case 0x1906: return "IL_ALPHA";
    case 0x1907: return "IL_RGB";
    case 0x1908: return "IL_RGBA";
    case 0x1909: return "IL_LUMINANCE";
    case 0x190A: return "IL_LUMINANCE_ALPHA";
    case 0x80E0: return "IL_BGR";
    case 0x80E1: return "IL_BGRA";
    default: return nullptr;
    }
}

const char* typeName(ILint type)
{
    switch (type) {
    case 0x1400: return "IL_BYTE";
    case 0x1401: return "IL_UNSIGNED_BYTE";
    case 0x1402: return "IL_SHORT";
    case 0x1403: return "IL_UNSIGNED_SHORT";
    case 0x1404: return "IL_INT";
    case 0x1405: return "IL_UNSIGNED_INT";
    case 0x1406: return "IL_FLOAT";
    case 0x140A: return "IL_DOUBLE";
    case 0x140B: return "IL_HALF";
    default: return nullptr;
    }
}

} // namespace

// The bare names in the initialisers mean the parameters; after the move the parameter shader is
// empty, so code added to the body must use this->shader.
Material::Material(std::shared_ptr<Shader> shader, const glm::vec3& diffuseColor)
    : shader(std::move(shader)), diffuseColor(diffuseColor)
{
}

Material::~Material() = default;

void Material::replaceTexture(std::shared_ptr<const SharedTexture> newTexture)
{
    textureShare = std::move(newTexture);
    texture = textureShare ? textureShare->name : 0;
}

bool Material::drawsLike(const Material& other) const
{
    if (typeid(*this) != typeid(Material) || typeid(other) != typeid(Material))
        return false;
    return shader == other.shader && diffuseColor == other.diffuseColor &&
           ambientReflection == other.ambientReflection && diffuseReflection == other.diffuseReflection &&
           specularReflection == other.specularReflection && shininess == other.shininess &&
           hasTexture == other.hasTexture && (!hasTexture || texture == other.texture) &&
           hasSpecMap == other.hasSpecMap && boxStyle == other.boxStyle;
}

void Material::setUniforms(Shader& program)
{
    program.setUniform("diffuseColor", diffuseColor);
    program.setUniform("ambientReflection", ambientReflection);
    program.setUniform("diffuseReflection", diffuseReflection);
    program.setUniform("specularReflection", specularReflection);
    program.setUniform("shininess", shininess);
    program.setUniform("hasTexture", hasTexture ? 1 : 0);
    program.setUniform("levels", 1);
    if (hasTexture) {
        program.setUniform("textureSampler", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    program.setUniform("hasSpecMap", hasSpecMap ? 1 : 0);
    program.setUniform("boxStyle", static_cast<int>(boxStyle));
}

void Material::loadTexture(const std::string& name)
{
    hasTexture = true;
    const std::string path = kTextureDirectory + name;
    // The upload never fails: an unusable file gives a white texture.
    replaceTexture(cachedTexture(path, "dds", [&path](std::string&) { return uploadDdsTexture(readDds(path.c_str())); }));
}

namespace {

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// The image at file decoded by DevIL and uploaded with its mipmaps, with DevIL's description of it
// in trace; 0 after DevIL's error code and the path when it cannot be read.
GLuint uploadImage(const std::string& file, std::string& trace)
{
    // ILUT is left out on purpose: its GL set-up uses compatibility-profile calls that fail in
    // our core context, and nothing here needs it (the upload is our own).
    static const bool devilReady = [] {
        ilInit();
        iluInit();
        return true;
    }();
    (void)devilReady;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // GL expects the bottom row first.
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);

    if (!ilLoadImage(file.c_str())) {
        std::printf("%d\n", static_cast<int>(ilGetError()));
        std::printf("%s\n", file.c_str());
        ilDeleteImages(1, &image);
        return 0;
    }

    // One buffer for both names: a type missing from its table repeats the format's name.
    const char* description = "";
    if (const char* format = formatName(ilGetInteger(IL_IMAGE_FORMAT)))
        description = format;
    trace = printed("Width: %d, Height %d, Bytes per Pixel %d", ilGetInteger(IL_IMAGE_WIDTH),
                    ilGetInteger(IL_IMAGE_HEIGHT), ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL));
    trace += printed(" Format %s", description);
    if (const char* type = typeName(ilGetInteger(IL_IMAGE_TYPE)))
        description = type;
    trace += printed(" Data type:  %s", description);

    ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    trace += printed("%d\n", static_cast<int>(ilGetError()));

    GLuint uploaded = 0;
    glGenTextures(1, &uploaded);
    glBindTexture(GL_TEXTURE_2D, uploaded);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, ilGetData());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);

    trace += printed("%d\n", static_cast<int>(ilGetError()));
    // The pixels are on the GPU now; DevIL's copy is not needed.
    ilDeleteImages(1, &image);
    return uploaded;
}

} // namespace

void Material::loadImage(const std::string& path)
{
    hasTexture = true;
    const std::string file = dataPath(path);
    if (auto image = cachedTexture(file, "image", [&file](std::string& trace) { return uploadImage(file, trace); })) {
        // What DevIL made of the file, each time the file is used (loading traces: --verbose).
        if (traceOutput)
            std::fputs(image->trace.c_str(), stdout);
        replaceTexture(std::move(image));
        return;
    }
    // hasTexture stays set, so the program samples `texture`: give it something neutral rather
    // than texture 0, which is incomplete.
    if (texture == 0)
        replaceTexture(std::make_shared<const SharedTexture>(createWhiteTexture()));
}
