#pragma once
// S3TC-compressed DDS textures: the reader hands the top level, still compressed, to the GPU.

#include <cstdint>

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
