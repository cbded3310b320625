#pragma once
// S3TC-compressed DDS textures: the reader hands the top level, still compressed, to the GPU.

#include <cstdint>
#include <functional>
#include <string>

#include <GL/glew.h>

struct DdsImage {
    unsigned char* data = nullptr; // top level as read (new[]); null when reading failed
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t size = 0;   // bytes of the top level, from the block format; never more than data holds
    GLenum format = 0;        // GL_COMPRESSED_RGBA_S3TC_DXT1/3/5_EXT
};

// Where the game's own DDS textures live, relative to the working directory.
inline constexpr const char* kTextureDirectory = "assets/textures/";

// Largest width or height accepted from a file (the GL limit of the platforms we run on).
inline constexpr std::uint32_t kMaxDdsDimension = 16384;

// A missing file, a wrong magic, an unsupported FourCC, a zero or oversized dimension, or data
// shorter than the dimensions need all give the zeroed image. Prints nothing.
DdsImage readDds(const char* path);

// Creates a texture from the image (mipmaps built by the GPU) and frees image.data. An image that
// cannot be uploaded (a failed read) gives a 1x1 opaque white texture instead, so that a material
// whose texture is missing samples a neutral colour rather than an incomplete texture.
// The new texture stays bound on the active unit.
GLuint uploadDdsTexture(DdsImage image);

// A 1x1 opaque white texture with the usual parameters; the stand-in for an image that failed.
GLuint createWhiteTexture();

// Building the mipmaps of a compressed texture is a large part of a start (Mesa unpacks, filters
// and compresses again, and compiles code for it the first time). The levels built for an image
// are kept for the life of the process, and beyond it when a store is set: save(key, bytes) is
// given them once they are built, and a later start's load(key, bytes) that finds them spares it
// the building (false: nothing kept). The key names the image and the GL that built its levels;
// what load gives is checked against the image and ignored unless it is a whole chain of levels.
struct MipLevelStore {
    std::function<bool(const std::string& key, std::string& bytes)> load;
    std::function<void(const std::string& key, const std::string& bytes)> save;
};
void setMipLevelStore(MipLevelStore store);

// Forgets the levels kept in the process (not those of the store): as a new process starts.
void forgetKeptMipLevels();
