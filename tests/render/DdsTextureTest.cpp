/*
 * Checks the path of a DDS texture from file to GL. The reader tests need no context: they write
 * small files with writeDds, read them back with readDds and compare the image, or expect an
 * all-zero one on refusal. The upload tests run in a GL context and pass the image on to
 * uploadDdsTexture, then query the texture and its texels. An accepted image owns a heap buffer,
 * which the reader tests free themselves and the upload tests hand over to uploadDdsTexture.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "tests/support/GlTest.h"
#include "render/DdsTexture.h"

namespace {

// Bytes run 1, 8, 15 and so on, wrapping at 256: entry 36 is 253 and entry 37 is 4. As 7 is odd,
// values repeat only after 256 bytes, so a copy shifted by a few bytes does not compare equal.
std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// The reader's contract on refusal: null data and every field zero, so nothing is left to free.
void expectZeroed(const DdsImage& image)
{
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(image.width, 0u);
    EXPECT_EQ(image.height, 0u);
    EXPECT_EQ(image.size, 0u);
    EXPECT_EQ(image.format, 0u);
}

} // namespace

TEST(DdsReader, AcceptedFormatsAndTheirBlockSizes)
{
    // Expected size is the block count, each side divided by 4 and rounded up, times 8 bytes for
    // DXT1 or 16 for DXT3 and DXT5. So 5 x 5 DXT5 gives 2 * 2 * 16 = 64, and 1 x 1 DXT1 still
    // takes a whole block of 8.
    const struct {
        const char* fourCc;
        std::uint32_t width, height;
        GLenum format;
        std::uint32_t size;
    } cases[] = {
        {"DXT1", 4, 4, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8},
        {"DXT5", 5, 5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 64}, // 2 x 2 partial blocks
        {"DXT3", 8, 4, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 32},
        {"DXT1", 1, 1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8},
        {"DXT1", 256, 128, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8 * 64 * 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fourCc << " " << c.width << "x" << c.height);
        DdsFile file;
        file.fourCc = c.fourCc;
        file.width = c.width;
        file.height = c.height;
        file.linearSize = c.size;
        file.data = pattern(c.size);
        const DdsImage image = readDds(writeDds("accepted.dds", file).c_str());
        // Stops here on null, since memcmp below would read through it.
        ASSERT_NE(image.data, nullptr);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.size, c.size);
        EXPECT_EQ(std::memcmp(image.data, file.data.data(), c.size), 0);
        delete[] image.data;
    }
}

TEST(DdsReader, LinearSizeBeyondTheTopLevelIsReadButSizeComesFromTheBlocks)
{
    // Files with a mip chain carry more data than the top level; only the top level is sent.
    DdsFile file;
    file.linearSize = 40;
    file.data = pattern(40);
    const DdsImage image = readDds(writeDds("mips.dds", file).c_str());
    ASSERT_NE(image.data, nullptr);
    // One DXT1 block, although the header and the file both say 40 bytes.
    EXPECT_EQ(image.size, 8u);
    delete[] image.data;
}

TEST(DdsReader, RefusesWhatItCannotUploadWhole)
{
    // Each helper starts from a default DdsFile and changes only what its case is about, so a
    // refusal can be traced to that change.
    const auto withMagic = [](const char* magic) { DdsFile f; f.magic = magic; return f; };
    const auto withFourCc = [](const char* code) { DdsFile f; f.fourCc = code; return f; };
    const auto withSize = [](std::uint32_t width, std::uint32_t height, std::uint32_t linearSize, std::size_t bytes) {
        DdsFile f;
        f.width = width;
        f.height = height;
        f.linearSize = linearSize;
        f.data = pattern(bytes);
        return f;
    };
    DdsFile shortHeader;
    shortHeader.headerComplete = false;

    // The extreme sizes aim at 32-bit overflow. Rounding width 0xFFFFFFFF up by adding 3 would
    // wrap to 2, which is no blocks at all; height 0x80000000 is 0x20000000 blocks, and times 8
    // bytes that wraps to 0. The 8 x 8 case needs 2 * 2 * 8 = 32 bytes but declares 8.
    const struct {
        const char* what;
        DdsFile file;
    } cases[] = {
        {"magic DDSX", withMagic("DDSX")},
        {"magic DDS\\0", withMagic(std::string("DDS\0", 4).c_str())},
        {"magic dds ", withMagic("dds ")},
        {"FourCC DX10", withFourCc("DX10")},
        {"FourCC DXT2", withFourCc("DXT2")},
        {"no FourCC", withFourCc(std::string("\0\0\0\0", 4).c_str())},
        {"header cut short", shortHeader},
        {"data shorter than the linear size", withSize(4, 4, 8, 5)},
        {"no data at all", withSize(4, 4, 8, 0)},
        {"linear size short of the dimensions", withSize(8, 8, 8, 8)},
        {"linear size zero", withSize(4, 4, 0, 8)},
        {"width zero", withSize(0, 4, 8, 8)},
        {"height zero", withSize(4, 0, 8, 8)},
        {"absurd width", withSize(0xFFFFFFFFu, 4, 8, 8)},
        {"absurd height, absurd linear size", withSize(4, 0x80000000u, 0xFFFFFFFFu, 8)},
        {"one past the largest dimension", withSize(kMaxDdsDimension + 1, 4, 8, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectZeroed(readDds(writeDds("refused.dds", c.file).c_str()));
    }
    expectZeroed(readDds("/nonexistent/kesto/texture.dds"));
}

// The other side of the "one past the largest dimension" case above: together they pin the limit
// exactly. A height of 4 is a single row of blocks, so the data stays small.
TEST(DdsReader, LargestDimensionIsAccepted)
{
    DdsFile file = {};
    file.width = kMaxDdsDimension;
    file.height = 4;
    file.linearSize = 8 * (kMaxDdsDimension / 4);
    file.data = pattern(file.linearSize);
    const DdsImage image = readDds(writeDds("widest.dds", file).c_str());
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.size, file.linearSize);
    delete[] image.data;
}

using DdsUpload = GlTest;

namespace {

struct TextureState {
    GLint width = 0, height = 0, internalFormat = 0, compressed = 0, minFilter = 0, magFilter = 0, wrapS = 0;
    GLint maxLevelWidth = 0; // width of level 1, 0 when no mipmap exists
};

// Binds the texture on the active unit and leaves it bound, so check the binding before calling
// this.
TextureState inspect(GLuint texture)
{
    TextureState state;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &state.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &state.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &state.internalFormat);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &state.compressed);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &state.maxLevelWidth);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &state.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &state.magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &state.wrapS);
    return state;
}

// Reads level 0 as RGBA bytes, which the GL decompresses if need be. glGetTexImage writes the
// whole level without knowing the buffer's length, so count must cover width * height.
std::vector<Rgba> texels(GLuint texture, int count)
{
    std::vector<Rgba> result(static_cast<std::size_t>(count));
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, result.data());
    return result;
}

} // namespace

TEST_F(DdsUpload, UploadsTheCompressedTopLevelAndBuildsMipmaps)
{
    // 8 x 8 DXT1 of four solid red blocks.
    DdsFile file;
    file.width = 8;
    file.height = 8;
    file.linearSize = 32;
    // Any bytes a default file holds would otherwise come before the red blocks.
    file.data.clear();
    for (int block = 0; block < 4; ++block) {
        // 0xF800 is pure red in the 5-6-5 colours of DXT1: the top five bits set, green and blue
        // zero.
        const std::vector<std::uint8_t> red = solidDxt1Block(0xF800);
        file.data.insert(file.data.end(), red.begin(), red.end());
    }
    GLint activeBefore = 0;
    // A unit other than the default 0, so that an upload that switches units is noticed below.
    glActiveTexture(GL_TEXTURE3);
    const GLuint texture = uploadDdsTexture(readDds(writeDds("red.dds", file).c_str()));
    ASSERT_NE(texture, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture) << "stays bound on the active unit";
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeBefore);
    EXPECT_EQ(activeBefore, GL_TEXTURE3);

    const TextureState state = inspect(texture);
    EXPECT_EQ(state.width, 8);
    EXPECT_EQ(state.height, 8);
    EXPECT_EQ(state.internalFormat, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    EXPECT_EQ(state.compressed, GL_TRUE);
    // Level 1 of an 8-wide texture is 4 wide; 0 here would mean that no mipmaps were built.
    EXPECT_EQ(state.maxLevelWidth, 4);
    EXPECT_EQ(state.minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(state.magFilter, GL_LINEAR);
    EXPECT_EQ(state.wrapS, GL_REPEAT);
    for (const Rgba& t : texels(texture, 64)) {
        EXPECT_EQ(t.r, 255);
        EXPECT_EQ(t.g, 0);
        EXPECT_EQ(t.b, 0);
    }
    glDeleteTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(DdsUpload, AFailedReadGivesAWhiteTextureNotAnIncompleteOne)
{
    DdsFile truncated;
    truncated.width = 64;
    truncated.height = 64;
    // The right size for 64 x 64 DXT1, 16 * 16 * 8, so the header is consistent and only the 100
    // bytes of data fall short.
    truncated.linearSize = 2048;
    truncated.data = pattern(100);
    for (const std::string& path : {writeDds("truncated.dds", truncated), std::string("/nonexistent/kesto.dds")}) {
        SCOPED_TRACE(path);
        const GLuint texture = uploadDdsTexture(readDds(path.c_str()));
        ASSERT_NE(texture, 0u);
        const TextureState state = inspect(texture);
        EXPECT_EQ(state.width, 1);
        EXPECT_EQ(state.height, 1);
        // A mipmapping filter needs a full chain, and for a 1 x 1 texture level 0 is the full
        // chain.
        EXPECT_EQ(state.minFilter, GL_LINEAR_MIPMAP_LINEAR);
        const Rgba t = texels(texture, 1)[0];
        EXPECT_EQ(t.r, 255);
        EXPECT_EQ(t.g, 255);
        EXPECT_EQ(t.b, 255);
        EXPECT_EQ(t.a, 255);
        glDeleteTextures(1, &texture);
    }
}

TEST_F(DdsUpload, AnImageWhoseSizeDisagreesWithItsDimensionsIsNotSent)
{
    // A hand-made image claiming more bytes than it holds must not make the GL read past them.
    DdsImage forged;
    // Allocated with new[] to match the delete[] that readDds buffers get. 64 x 64 DXT5 needs 16 *
    // 16 * 16 = 4096 bytes, and this holds 8.
    forged.data = new unsigned char[8]();
    forged.width = 64;
    forged.height = 64;
    forged.size = 8;
    forged.format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    const GLuint texture = uploadDdsTexture(forged); // frees forged.data
    // Width 1 rather than 64 shows that the white fallback was made instead.
    EXPECT_EQ(inspect(texture).width, 1);
    glDeleteTextures(1, &texture);
}
