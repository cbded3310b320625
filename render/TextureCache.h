#pragma once
// Every texture file is read, decoded and uploaded once, and its one GL texture is shared by every
// material that uses it: a level of twenty thousand snow blocks holds two textures, not forty
// thousand. Kept by the file (path, size, modification time, inode) and the form it is read in (a
// DDS file, or any image through DevIL), as the model scenes are: a changed file is read anew.

#include <functional>
#include <memory>
#include <string>

#include <GL/glew.h>

// One GL texture, deleted with its last share.
class SharedTexture {
public:
    explicit SharedTexture(GLuint name, std::string trace = "") : name(name), trace(std::move(trace)) {}
    ~SharedTexture();
    SharedTexture(const SharedTexture&) = delete;
    SharedTexture& operator=(const SharedTexture&) = delete;

    const GLuint name;
    // What reading the file printed, which every later use prints again: a load traces the same
    // whether it reads the file or shares what an earlier one read.
    const std::string trace;
};

// The texture of the file at path read as form ("dds", "image"): made by make the first time (a
// texture name, or 0 when the file cannot be used; nothing is kept then, so the next use tries
// again; make fills in its trace) and the same share afterwards while the file is unchanged. A file that cannot be
// looked at (missing) is not kept either. Null only when make gives 0.
std::shared_ptr<const SharedTexture> cachedTexture(const std::string& path, const char* form,
                                                   const std::function<GLuint(std::string& trace)>& make);

// Lets go of the cache's own shares, while the GL context is still current (the level's release);
// a texture a material still holds lives on with it.
void releaseTextureCache();

// How many textures the cache holds (for tests).
std::size_t cachedTextureCount();
