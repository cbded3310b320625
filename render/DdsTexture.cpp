#include "render/DdsTexture.h"
#include "render/DataPaths.h"
#include "render/Sha256.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

constexpr std::size_t kMagicSize = 4;
constexpr std::size_t kHeaderSize = 124;
// Offsets inside the header, which starts after the magic.
constexpr std::size_t kHeightOffset = 8;
constexpr std::size_t kWidthOffset = 12;
constexpr std::size_t kLinearSizeOffset = 16;
constexpr std::size_t kFourCcOffset = 80;

constexpr std::uint32_t kFourCcDxt1 = 0x31545844;
constexpr std::uint32_t kFourCcDxt3 = 0x33545844;
constexpr std::uint32_t kFourCcDxt5 = 0x35545844;

std::uint32_t readLittleEndian32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// 0 for a format the reader does not know.
std::uint32_t bytesPerBlock(GLenum format)
{
    switch (format) {
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
        return 8;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return 16;
    default:
        return 0;
    }
}

GLenum formatOfFourCc(std::uint32_t fourCc)
{
    switch (fourCc) {
    case kFourCcDxt1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case kFourCcDxt3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case kFourCcDxt5:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default:
        return 0;
    }
}

// Byte size of the top level; partial blocks count as whole ones. 64-bit so that no dimension
// accepted by the caller can overflow it.
std::uint64_t topLevelSize(GLenum format, std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t blocksWide = (static_cast<std::uint64_t>(width) + 3) / 4;
    const std::uint64_t blocksHigh = (static_cast<std::uint64_t>(height) + 3) / 4;
    return bytesPerBlock(format) * blocksWide * blocksHigh;
}

bool dimensionsUsable(std::uint32_t width, std::uint32_t height)
{
    return width > 0 && height > 0 && width <= kMaxDdsDimension && height <= kMaxDdsDimension;
}

void setTextureParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
}

class File {
public:
    explicit File(const char* path) : handle(std::fopen(path, "rb")) {}
    ~File()
    {
        if (handle)
            std::fclose(handle);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* handle;
};

// Bytes from the current position to the end of the file, or -1 when the stream cannot seek.
long remainingBytes(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    if (end < here || std::fseek(file, here, SEEK_SET) != 0)
        return -1;
    return end - here;
}

// Mesa builds the mipmaps of a compressed texture by unpacking the levels, filtering them and
// compressing them again: several milliseconds for a 256 x 256 texture, and the level set-up loads
// the snow texture twice for each of its 37 blocks. So the finished levels of every image are kept,
// by its content, and an image uploaded before gets those compressed levels uploaded as they are:
// the same texture, bit for bit, without building it again.
struct MipLevel {
    GLsizei width = 0;
    GLsizei height = 0;
    std::vector<unsigned char> bytes;
};

using ImageKey = std::tuple<GLenum, std::uint32_t, std::uint32_t, std::uint64_t>; // format, w, h, hash

std::map<ImageKey, std::vector<MipLevel>>& builtLevels()
{
    static std::map<ImageKey, std::vector<MipLevel>> levels;
    return levels;
}

std::uint64_t contentHash(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

bool noPixelBuffersBound()
{
    GLint pack = 0;
    GLint unpack = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    return pack == 0 && unpack == 0;
}

// Every level of the bound texture as the GL keeps it; empty when one cannot be read.
std::vector<MipLevel> readLevels()
{
    std::vector<MipLevel> levels;
    for (GLint level = 0;; ++level) {
        MipLevel read;
        GLint compressed = GL_FALSE;
        GLint size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &read.width);
        if (read.width == 0)
            break;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &read.height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED, &compressed);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        if (!compressed || size <= 0)
            return {};
        read.bytes.resize(static_cast<std::size_t>(size));
        glGetCompressedTexImage(GL_TEXTURE_2D, level, read.bytes.data());
        levels.push_back(std::move(read));
    }
    return levels;
}

MipLevelStore& levelStore()
{
    static MipLevelStore store;
    return store;
}

// A stored chain: this word and the SHA-256 of the rest on the first line, then for each level
// "WIDTH HEIGHT BYTES" on a line and its bytes. The digest catches damage to any level, which the
// shape of the chain alone would not.
constexpr const char* kStoredLevelsHeader = "kesto-mip-levels-1";

std::string storedLevels(const std::vector<MipLevel>& levels)
{
    std::string chain;
    for (const MipLevel& level : levels) {
        chain += std::to_string(level.width) + " " + std::to_string(level.height) + " " +
                 std::to_string(level.bytes.size()) + "\n";
        chain.append(level.bytes.begin(), level.bytes.end());
    }
    return std::string(kStoredLevelsHeader) + " " + sha256Hex(chain) + "\n" + chain;
}

// The levels a stored text holds when they are the whole chain of the image: its top level as it
// is, then each level half the one before (rounded down, at least 1) down to 1 x 1, each of the
// size its dimensions give. Anything else (a damaged or foreign file) gives none.
std::vector<MipLevel> levelsFromStore(const std::string& text, const DdsImage& image)
{
    const std::string header = std::string(kStoredLevelsHeader) + " ";
    const std::size_t end = text.find('\n');
    if (end == std::string::npos || text.compare(0, header.size(), header) != 0 ||
        text.compare(header.size(), end - header.size(), sha256Hex(text.substr(end + 1))) != 0)
        return {};
    std::istringstream in(text.substr(end + 1));
    std::vector<MipLevel> levels;
    std::uint32_t width = image.width;
    std::uint32_t height = image.height;
    for (;;) {
        std::string line;
        long long w = 0, h = 0, size = 0;
        if (!std::getline(in, line) || std::sscanf(line.c_str(), "%lld %lld %lld", &w, &h, &size) != 3 ||
            w != width || h != height || static_cast<std::uint64_t>(size) != topLevelSize(image.format, width, height))
            return {};
        MipLevel level{static_cast<GLsizei>(w), static_cast<GLsizei>(h), std::vector<unsigned char>(size)};
        if (!in.read(reinterpret_cast<char*>(level.bytes.data()), size))
            return {};
        levels.push_back(std::move(level));
        if (width == 1 && height == 1)
            break;
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    const MipLevel& top = levels.front();
    if (in.peek() != std::char_traits<char>::eof() || top.bytes.size() != image.size ||
        std::memcmp(top.bytes.data(), image.data, image.size) != 0)
        return {};
    return levels;
}

// Another driver (or another version of it) may build other levels from the same image.
std::string storeKey(const DdsImage& image)
{
    std::string text = std::to_string(image.format) + " " + std::to_string(image.width) + " " +
                       std::to_string(image.height) + "\n";
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        text += std::string(value ? value : "") + "\n";
    }
    text.append(reinterpret_cast<const char*>(image.data), image.size);
    return sha256Hex(text);
}

void loadStoredLevels(const ImageKey& key, const DdsImage& image)
{
    std::string text;
    if (!levelStore().load || !levelStore().load(storeKey(image), text))
        return;
    std::vector<MipLevel> levels = levelsFromStore(text, image);
    if (!levels.empty())
        builtLevels()[key] = std::move(levels);
}

// Only a chain that a later start will take is worth writing.
void storeLevels(const std::vector<MipLevel>& levels, const DdsImage& image)
{
    if (!levelStore().save || levels.empty())
        return;
    const std::string text = storedLevels(levels);
    if (!levelsFromStore(text, image).empty())
        levelStore().save(storeKey(image), text);
}

// The levels kept for an image with exactly this top level, or null.
const std::vector<MipLevel>* keptLevels(const ImageKey& key, const DdsImage& image)
{
    if (builtLevels().find(key) == builtLevels().end())
        loadStoredLevels(key, image);
    const auto found = builtLevels().find(key);
    if (found == builtLevels().end() || found->second.empty())
        return nullptr;
    const MipLevel& top = found->second.front();
    if (top.bytes.size() != image.size || std::memcmp(top.bytes.data(), image.data, image.size) != 0)
        return nullptr;
    return &found->second;
}

} // namespace

DdsImage readDds(const char* path)
{
    File file(dataPath(path).c_str());
    if (!file.handle)
        return {};

    unsigned char magic[kMagicSize];
    if (std::fread(magic, 1, kMagicSize, file.handle) != kMagicSize || std::memcmp(magic, "DDS ", kMagicSize) != 0)
        return {};

    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, file.handle) != kHeaderSize)
        return {};
    const std::uint32_t height = readLittleEndian32(header + kHeightOffset);
    const std::uint32_t width = readLittleEndian32(header + kWidthOffset);
    const std::uint32_t linearSize = readLittleEndian32(header + kLinearSizeOffset);
    const GLenum format = formatOfFourCc(readLittleEndian32(header + kFourCcOffset));
    if (format == 0 || !dimensionsUsable(width, height))
        return {};

    // The upload sends `size` bytes, which the dimensions dictate; the file must actually hold
    // them, both by its own account (linear size) and in fact (bytes left in the file).
    const std::uint64_t size = topLevelSize(format, width, height);
    const long remaining = remainingBytes(file.handle);
    if (linearSize < size || remaining < 0 || static_cast<std::uint64_t>(remaining) < linearSize)
        return {};

    auto* data = new unsigned char[linearSize];
    if (std::fread(data, 1, linearSize, file.handle) != linearSize) {
        delete[] data;
        return {};
    }
    return {data, width, height, static_cast<std::uint32_t>(size), format};
}

GLuint createWhiteTexture()
{
    const unsigned char white[4] = {255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glGenerateMipmap(GL_TEXTURE_2D);
    setTextureParameters();
    return name;
}

GLuint uploadDdsTexture(DdsImage image)
{
    // Only an image whose size matches its dimensions came whole out of readDds; anything else
    // (a failed read above all) would make the GL read past the buffer or upload nothing.
    const bool usable = image.data && dimensionsUsable(image.width, image.height) &&
                        bytesPerBlock(image.format) != 0 &&
                        topLevelSize(image.format, image.width, image.height) == image.size;
    GLuint name = 0;
    if (!usable) {
        name = createWhiteTexture();
    } else {
        const ImageKey key{image.format, image.width, image.height, contentHash(image.data, image.size)};
        const bool reusable = noPixelBuffersBound();
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        if (const std::vector<MipLevel>* levels = reusable ? keptLevels(key, image) : nullptr) {
            for (std::size_t level = 0; level < levels->size(); ++level) {
                const MipLevel& m = (*levels)[level];
                glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), image.format, m.width, m.height, 0,
                                       static_cast<GLsizei>(m.bytes.size()), m.bytes.data());
            }
        } else {
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, image.format, static_cast<GLsizei>(image.width),
                                   static_cast<GLsizei>(image.height), 0, static_cast<GLsizei>(image.size), image.data);
            glGenerateMipmap(GL_TEXTURE_2D);
            if (reusable) {
                builtLevels()[key] = readLevels();
                storeLevels(builtLevels()[key], image);
            }
        }
        setTextureParameters();
    }
    delete[] image.data;
    return name;
}

void setMipLevelStore(MipLevelStore store)
{
    levelStore() = std::move(store);
}

void forgetKeptMipLevels()
{
    builtLevels().clear();
}
