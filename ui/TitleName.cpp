#include "ui/TitleName.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "effects/Hud.h"
#include "locale/Utf8.h"
#include "render/DataPaths.h"
#include "render/Shader.h"

namespace {

// Larger than the name is ever shown (a 1080-row screen shows it at about 260 pixels): the
// mipmaps scale it down smoothly, and it never has to be blown up into blocks.
constexpr FT_UInt kPixelSize = 320;
// The outline's width, 26.6 fixed point: a sixteenth of the em.
constexpr FT_Fixed kOutlineWidth = kPixelSize * 64 / 16;
constexpr int kPad = 4; // texels of nothing round the outline, so the filtering never clips it
constexpr GLuint kTextureUnit = 4; // the HUD's text unit; left active, as renderText leaves it
constexpr glm::vec3 kOutlineColor{0.97f, 0.98f, 1.0f};
constexpr float kMaxHalfWidth = 0.92f; // NDC: the name keeps clear of the window's sides

// A glyph's bitmap placed on the name's line: its left edge and top row, pixels from the pen's
// start on the baseline (y up).
struct PlacedBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage; // top row first
};

// The code points of UTF-8 text; a malformed byte becomes U+FFFD, so a bad translation shows a
// box rather than stopping the name.
std::vector<FT_ULong> codePoints(const std::string& text)
{
    std::vector<FT_ULong> points;
    forEachCodePoint(text, [&](char32_t point, bool) { points.push_back(point); });
    return points;
}

// glyph rendered to a bitmap at pen x (pixels); false when FreeType could not.
bool placeGlyph(FT_Glyph glyph, int penX, PlacedBitmap& placed)
{
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1))
        return false;
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    placed.left = penX + bitmapGlyph->left;
    placed.top = bitmapGlyph->top;
    placed.width = static_cast<int>(bitmap.width);
    placed.rows = static_cast<int>(bitmap.rows);
    placed.coverage.assign(static_cast<std::size_t>(placed.width) * static_cast<std::size_t>(placed.rows), 0);
    for (int row = 0; row < placed.rows; ++row)
        std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, placed.width,
                    placed.coverage.begin() + static_cast<std::ptrdiff_t>(row) * placed.width);
    FT_Done_Glyph(glyph);
    return true;
}

// Every glyph of the name as letters (fills) and as letters grown by the outline (outlines).
bool layOutGlyphs(FT_Library library, FT_Face face, const std::vector<FT_ULong>& points,
                  std::vector<PlacedBitmap>& fills, std::vector<PlacedBitmap>& outlines)
{
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(library, &stroker))
        return false;
    FT_Stroker_Set(stroker, kOutlineWidth, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Pos pen = 0; // 26.6
    FT_UInt previous = 0;
    for (const FT_ULong point : points) {
        const FT_UInt index = FT_Get_Char_Index(face, point);
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kerning{};
            if (!FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning))
                pen += kerning.x;
        }
        previous = index;
        FT_Glyph fill = nullptr;
        FT_Glyph outline = nullptr;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) || FT_Get_Glyph(face->glyph, &fill))
            continue;
        const int penX = static_cast<int>(pen >> 6);
        pen += face->glyph->advance.x;
        if (FT_Glyph_Copy(fill, &outline) || FT_Glyph_StrokeBorder(&outline, stroker, 0, 1)) {
            FT_Done_Glyph(fill);
            continue;
        }
        PlacedBitmap fillBitmap;
        PlacedBitmap outlineBitmap;
        if (placeGlyph(fill, penX, fillBitmap) && placeGlyph(outline, penX, outlineBitmap)) {
            fills.push_back(std::move(fillBitmap));
            outlines.push_back(std::move(outlineBitmap));
        }
    }
    FT_Stroker_Done(stroker);
    return !outlines.empty();
}

// The bitmaps drawn (by their coverage's maximum) onto one canvas whose pixel (0, 0) is at
// (originX, originTop) of the name's line.
std::vector<std::uint8_t> paint(const std::vector<PlacedBitmap>& bitmaps, int originX, int originTop, int width,
                                int height)
{
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const PlacedBitmap& bitmap : bitmaps)
        for (int row = 0; row < bitmap.rows; ++row)
            for (int column = 0; column < bitmap.width; ++column) {
                const int x = bitmap.left - originX + column;
                const int y = originTop - bitmap.top + row;
                std::uint8_t& texel = canvas[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(x)];
                texel = std::max(texel, bitmap.coverage[static_cast<std::size_t>(row * bitmap.width + column)]);
            }
    return canvas;
}

GLuint upload(const std::vector<std::uint8_t>& canvas, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, canvas.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void drawQuad(GLuint texture, const glm::vec3& color, float left, float bottom, float right, float top)
{
    const std::array<glm::vec4, 6> vertices{glm::vec4(left, top, 0.0f, 0.0f),     glm::vec4(left, bottom, 0.0f, 1.0f),
                                            glm::vec4(right, bottom, 1.0f, 1.0f), glm::vec4(left, top, 0.0f, 0.0f),
                                            glm::vec4(right, bottom, 1.0f, 1.0f), glm::vec4(right, top, 1.0f, 0.0f)};
    glUniform3f(glGetUniformLocation(textShader->program, "textColor"), color.x, color.y, color.z);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

} // namespace

bool TitleName::rasterise(const std::string& text)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library))
        return false;
    FT_Face face = nullptr;
    std::vector<PlacedBitmap> fills;
    std::vector<PlacedBitmap> outlines;
    // FreeType leaves face undefined when it cannot open the file.
    const bool opened = !FT_New_Face(library, dataPath(kFontPath).c_str(), 0, &face);
    const bool laidOut = opened && !FT_Set_Pixel_Sizes(face, 0, kPixelSize) &&
                         layOutGlyphs(library, face, codePoints(text), fills, outlines);
    if (opened)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!laidOut)
        return false;

    // The outlines cover the fills: their bounds are the canvas's.
    int left = outlines.front().left;
    int right = left;
    int top = outlines.front().top;
    int bottom = top;
    for (const PlacedBitmap& bitmap : outlines) {
        left = std::min(left, bitmap.left);
        right = std::max(right, bitmap.left + bitmap.width);
        top = std::max(top, bitmap.top);
        bottom = std::min(bottom, bitmap.top - bitmap.rows);
    }
    width_ = right - left + 2 * kPad;
    height_ = top - bottom + 2 * kPad;
    baseline_ = top + kPad;
    fill_ = upload(paint(fills, left - kPad, top + kPad, width_, height_), width_, height_);
    outline_ = upload(paint(outlines, left - kPad, top + kPad, width_, height_), width_, height_);
    return true;
}

void TitleName::draw(const std::string& text, float baselineY, float emHeight)
{
    if (!textShader || textVao == 0)
        return;
    if (!tried_ || text != text_) {
        release();
        text_ = text;
        tried_ = true;
        if (!rasterise(text))
            std::printf("The title's name could not be drawn from %s\n", kFontPath);
    }
    if (fill_ == 0)
        return;
    // Square texels in the window as it is now: the name never stretches with the window.
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return;
    const float aspect = static_cast<float>(viewport[3]) / static_cast<float>(viewport[2]);
    float texelHeight = emHeight / static_cast<float>(kPixelSize);
    // A narrow window shows the name smaller rather than cut at its sides.
    texelHeight = std::min(texelHeight, 2.0f * kMaxHalfWidth / (static_cast<float>(width_) * aspect));
    const float halfWidth = static_cast<float>(width_) * texelHeight * aspect / 2.0f;
    const float top = baselineY + static_cast<float>(baseline_) * texelHeight;
    const float bottom = top - static_cast<float>(height_) * texelHeight;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    textShader->use();
    glUniform1i(glGetUniformLocation(textShader->program, "text"), static_cast<GLint>(kTextureUnit));
    glActiveTexture(GL_TEXTURE0 + kTextureUnit);
    glBindVertexArray(textVao);
    drawQuad(outline_, kOutlineColor, -halfWidth, bottom, halfWidth, top);
    drawQuad(fill_, kHudTextColor, -halfWidth, bottom, halfWidth, top);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
}

void TitleName::release()
{
    if (fill_ != 0)
        glDeleteTextures(1, &fill_);
    if (outline_ != 0)
        glDeleteTextures(1, &outline_);
    fill_ = 0;
    outline_ = 0;
    width_ = 0;
    height_ = 0;
    baseline_ = 0;
    tried_ = false;
}
