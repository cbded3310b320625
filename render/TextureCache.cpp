/*
 * Maps form, path and file stamp to shared GL textures, so a lookup either returns an existing
 * share or runs the caller's loader and keeps its result. A changed file gets a new key, and its
 * older entry stays until the release. The GL name goes when the last share does, which needs a
 * current context.
 */
#include "render/TextureCache.h"

#include <map>
#include <tuple>

#include "platform/FileSystem.h"

namespace {

using Identity = std::tuple<std::string, std::string, FileStamp>; // form, path, size and last change

// Never destroyed: at exit the GL context may be gone, and deleting then would call into nothing.
std::map<Identity, std::shared_ptr<const SharedTexture>>& textures()
{
    static auto* kept = new std::map<Identity, std::shared_ptr<const SharedTexture>>;
    return *kept;
}

} // namespace

SharedTexture::~SharedTexture()
{
    if (name != 0)
        glDeleteTextures(1, &name);
}

std::shared_ptr<const SharedTexture> cachedTexture(const std::string& path, const char* form,
                                                   const std::function<GLuint(std::string& trace)>& make)
{
    FileStamp stamp;
    // Stamped before make reads the file: a change during the read leaves the entry under the old
    // stamp, so the next use reads again.
    const bool known = fileStamp(path, stamp);
    const Identity identity{form, path, stamp};
    if (known) {
        if (const auto found = textures().find(identity); found != textures().end())
            return found->second;
    }
    std::string trace;
    const GLuint made = make(trace);
    if (made == 0)
        return nullptr;
    auto texture = std::make_shared<const SharedTexture>(made, std::move(trace));
    if (known)
        textures()[identity] = texture;
    return texture;
}

void releaseTextureCache()
{
    textures().clear();
}

std::size_t cachedTextureCount()
{
    return textures().size();
}
