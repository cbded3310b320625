#include "render/TextureCache.h"

#include <sys/stat.h>

#include <map>
#include <tuple>

namespace {

using Identity = std::tuple<std::string, std::string, off_t, long, long, ino_t>;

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
    struct stat info {};
    const bool known = ::stat(path.c_str(), &info) == 0;
    const Identity identity{form, path, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ino};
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
