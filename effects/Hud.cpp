#include "effects/Hud.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/gtc/matrix_transform.hpp>

#include "locale/Utf8.h"
#include "render/DataPaths.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"

std::map<char32_t, Character> characters;
std::shared_ptr<Shader> textShader;
GLuint textVao = 0;
GLuint textVbo = 0;
std::shared_ptr<Geometry> heartSprite;
GLuint panelTexture = 0;
float hudWidthFactor = 1.0f;
glm::vec3 hudTextColor = kHudTextColor;

void chooseHudInk(const glm::vec3& zenith, const glm::vec3& horizon)
{
    const glm::vec3 sky = 0.5f * (zenith + horizon);
    const float luminance = 0.2126f * sky.r + 0.7152f * sky.g + 0.0722f * sky.b;
    hudTextColor = luminance < kHudNightSky ? kHudNightTextColor : kHudTextColor;
}

namespace {

constexpr int kFirstGlyph = 0;
constexpr int kLastGlyph = 127;
// 16 point at 300 dpi; the pixel size set right after it is the one that counts.
constexpr FT_F26Dot6 kCharHeight26Dot6 = 1024;
constexpr FT_UInt kFontDpi = 300;
// FreeType's error code for a file it cannot read as a font.
constexpr FT_Error kUnknownFileFormat = 2;

constexpr GLuint kTextTextureUnit = 4;
constexpr int kQuadVertices = 6;
constexpr GLsizeiptr kQuadBytes = kQuadVertices * sizeof(glm::vec4); // 96

constexpr float kHeartWidth = 0.11f;
constexpr float kHeartHeight = 0.13f;
constexpr float kHeartDepth = 0.2f;
constexpr float kHeartLeft = 0.9f; // the first heart sits at x = -kHeartLeft
constexpr float kHeartTop = 0.9f;
constexpr double kHeartSpacing = 0.15;
// Hearts beyond this many would be off the right edge of the screen; the bound also keeps an
// absurd lives value (infinity) from looping for ever.
constexpr int kMaxHearts = 14;

void createHeartSprite()
{
    auto material = std::make_shared<Material>(spriteShader, glm::vec3(0.0f, 0.0f, 0.0f));
    material->ambientReflection = 0.1f;
    material->diffuseReflection = 0.9f;
    material->specularReflection = 0.3f;
    material->shininess = 1.0f;
    material->loadTexture("heart.dds");
    const glm::mat4 corner = glm::translate(glm::mat4(1.0f), glm::vec3(-kHeartLeft, kHeartTop, 0.0f));
    heartSprite = std::make_shared<Geometry>(corner, makeQuad(kHeartWidth, kHeartHeight, kHeartDepth), material);
    heartSprite->setCullable(false);
}

// The face stays open for the glyphs that texts meet later (any letter the font has).
FT_Library fontLibrary = nullptr;
FT_Face fontFace = nullptr;
Character boxGlyph;

// The missing-glyph box: a one-pixel outline, capital-sized, on the baseline.
constexpr int kBoxWidth = 8;
constexpr int kBoxHeight = 11;
constexpr int kBoxAdvancePixels = 10;

GLuint uploadGlyphTexture(int width, int rows, const unsigned char* pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, rows, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

void createBoxGlyph()
{
    std::array<unsigned char, kBoxWidth * kBoxHeight> pixels{};
    for (int row = 0; row < kBoxHeight; ++row)
        for (int column = 0; column < kBoxWidth; ++column) {
            const bool edge = row == 0 || row == kBoxHeight - 1 || column == 0 || column == kBoxWidth - 1;
            pixels[static_cast<std::size_t>(row * kBoxWidth + column)] = edge ? 255 : 0;
        }
    boxGlyph.textureId = uploadGlyphTexture(kBoxWidth, kBoxHeight, pixels.data());
    boxGlyph.size = glm::ivec2(kBoxWidth, kBoxHeight);
    boxGlyph.bearing = glm::ivec2(1, kBoxHeight);
    boxGlyph.advance = kBoxAdvancePixels << 6;
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Rasterises one code point; false when the face cannot (no face, or the load fails).
bool rasterise(char32_t codePoint, Character& character)
{
    if (FT_Load_Char(fontFace, static_cast<FT_ULong>(codePoint), FT_LOAD_RENDER))
        return false;
    const FT_GlyphSlot glyph = fontFace->glyph;
    // Glyph rows are tightly packed bytes; whatever uploads ran since, this one must not skew.
    GLint alignment = 1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    character.textureId = uploadGlyphTexture(static_cast<int>(glyph->bitmap.width), static_cast<int>(glyph->bitmap.rows),
                                             glyph->bitmap.buffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    character.size = glm::ivec2(static_cast<int>(glyph->bitmap.width), static_cast<int>(glyph->bitmap.rows));
    character.bearing = glm::ivec2(glyph->bitmap_left, glyph->bitmap_top);
    character.advance = static_cast<GLuint>(glyph->advance.x);
    return true;
}

// Opens the font and rasterises the codes 0 to 127 into one red-channel texture each. With no
// usable face every load fails and prints its line.
void loadGlyphs()
{
    if (FT_Init_FreeType(&fontLibrary)) {
        std::printf("FT error: init\n");
        fontLibrary = nullptr;
    }

    const FT_Error opened = FT_New_Face(fontLibrary, dataPath(kFontPath).c_str(), 0, &fontFace);
    if (opened == kUnknownFileFormat)
        std::printf("FT error: unknown file format\n");
    else if (opened)
        std::printf("FT error: opening arial.ttf\n");
    if (opened)
        fontFace = nullptr; // FreeType leaves it undefined on failure; a null face makes every later call fail safely

    if (FT_Set_Char_Size(fontFace, 0, kCharHeight26Dot6, kFontDpi, kFontDpi))
        std::printf("FT error: char size\n");
    if (FT_Set_Pixel_Sizes(fontFace, 0, kGlyphPixelSize))
        std::printf("FT error: pixel size\n");

    // Glyph rows are tightly packed bytes; any width must upload without skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    for (int code = kFirstGlyph; code <= kLastGlyph; ++code) {
        Character character;
        if (!rasterise(static_cast<char32_t>(code), character)) {
            std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
            continue;
        }
        characters.insert_or_assign(static_cast<char32_t>(code), character);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void closeFont()
{
    if (fontFace)
        FT_Done_Face(fontFace);
    if (fontLibrary)
        FT_Done_FreeType(fontLibrary);
    fontFace = nullptr;
    fontLibrary = nullptr;
}

void createTextQuad()
{
    glGenVertexArrays(1, &textVao);
    glGenBuffers(1, &textVbo);
    glBindVertexArray(textVao);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

constexpr int kPanelLevels = 256;

// Panels draw with the text program: its coverage comes from this ramp, so one texture gives
// every opacity.
void createPanelTexture()
{
    std::array<unsigned char, kPanelLevels> ramp{};
    for (int i = 0; i < kPanelLevels; ++i)
        ramp[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    glGenTextures(1, &panelTexture);
    glBindTexture(GL_TEXTURE_2D, panelTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, kPanelLevels, 1, 0, GL_RED, GL_UNSIGNED_BYTE, ramp.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The hearts keep their corner: NDC x measured from the left edge shrinks by the width factor.
glm::mat4 squeezedTowardsTheLeftEdge()
{
    const glm::mat4 toEdge = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::mat4 back = glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, 0.0f, 0.0f));
    return back * glm::scale(glm::mat4(1.0f), glm::vec3(hudWidthFactor, 1.0f, 1.0f)) * toEdge;
}

} // namespace

void initHud()
{
    createHeartSprite();
    textShader = std::make_shared<Shader>("freetype.vert", "freetype.frag");
    loadGlyphs();
    createBoxGlyph();
    createTextQuad();
    createPanelTexture();
}

const Character& missingGlyph()
{
    return boxGlyph;
}

const Character& glyphFor(char32_t codePoint)
{
    const auto known = characters.find(codePoint);
    if (known != characters.end())
        return known->second;
    Character character;
    // Without a font nothing draws (the start said why); with one, a letter it lacks is a box.
    const bool inFont = fontFace && FT_Get_Char_Index(fontFace, static_cast<FT_ULong>(codePoint)) != 0;
    if (inFont && rasterise(codePoint, character))
        glBindTexture(GL_TEXTURE_2D, 0);
    else if (fontFace)
        character = boxGlyph;
    return characters.emplace(codePoint, character).first->second;
}

float textWidth(const std::string& text, float scale)
{
    float width = 0.0f;
    forEachCodePoint(text, [&](char32_t codePoint, bool) {
        width += static_cast<float>(glyphFor(codePoint).advance >> 6) * scale;
    });
    return width;
}

float fittingScale(const std::string& text, float x, float scale, float right)
{
    const float width = textWidth(text, scale);
    if (width <= 0.0f || x + width <= right || right <= x)
        return scale;
    return scale * (right - x) / width;
}

void drawPanel(float left, float bottom, float right, float top, const glm::vec3& color, float opacity)
{
    if (!textShader || panelTexture == 0)
        return;
    if (hudWidthFactor != 1.0f) {
        left *= hudWidthFactor;
        right *= hudWidthFactor;
    }
    const float level = std::fmin(std::fmax(opacity, 0.0f), 1.0f) * (kPanelLevels - 1);
    const float u = (std::round(level) + 0.5f) / kPanelLevels;
    const std::array<glm::vec4, 6> vertices{glm::vec4(left, top, u, 0.5f),     glm::vec4(left, bottom, u, 0.5f),
                                            glm::vec4(right, bottom, u, 0.5f), glm::vec4(left, top, u, 0.5f),
                                            glm::vec4(right, bottom, u, 0.5f), glm::vec4(right, top, u, 0.5f)};
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    textShader->use();
    glUniform3f(glGetUniformLocation(textShader->program, "textColor"), color.x, color.y, color.z);
    glUniform1i(glGetUniformLocation(textShader->program, "text"), static_cast<GLint>(kTextTextureUnit));
    glActiveTexture(GL_TEXTURE0 + kTextTextureUnit);
    glBindTexture(GL_TEXTURE_2D, panelTexture);
    glBindVertexArray(textVao);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
}

std::array<glm::vec4, 6> glyphQuad(const Character& glyph, float x, float y, float scale)
{
    const float xpos = x + static_cast<float>(glyph.bearing.x) * scale;
    const float ypos = y - static_cast<float>(glyph.size.y - glyph.bearing.y) * scale;
    const float w = static_cast<float>(glyph.size.x) * scale;
    const float h = static_cast<float>(glyph.size.y) * scale;
    return {glm::vec4(xpos, ypos + h, 0.0f, 0.0f), glm::vec4(xpos, ypos, 0.0f, 1.0f),
            glm::vec4(xpos + w, ypos, 1.0f, 1.0f), glm::vec4(xpos, ypos + h, 0.0f, 0.0f),
            glm::vec4(xpos + w, ypos, 1.0f, 1.0f), glm::vec4(xpos + w, ypos + h, 1.0f, 0.0f)};
}

void renderText(const std::string& text, float x, float y, float scale, const glm::vec3& color, HudAnchor anchor)
{
    if (!textShader)
        return; // initHud has not run (or the HUD was released)
    // Only glyph widths and the pen's advance shrink; heights and the baseline stay.
    float xScale = scale;
    if (hudWidthFactor != 1.0f) {
        const bool rightSide = anchor == HudAnchor::Auto && x >= kHudRightSide;
        x = rightSide ? 1.0f - (1.0f - x) * hudWidthFactor : x * hudWidthFactor;
        xScale = scale * hudWidthFactor;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The overlay goes over everything, and texts drawn at the same place (lost and won in one
    // frame) must both show: no depth test while the glyphs draw, the caller's setting restored.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);

    textShader->use();
    glUniform3f(glGetUniformLocation(textShader->program, "textColor"), color.x, color.y, color.z);
    glActiveTexture(GL_TEXTURE0 + kTextTextureUnit);
    glBindVertexArray(textVao);

    forEachCodePoint(text, [&](char32_t codePoint, bool) {
        // New glyphs bind their texture on the active unit while they upload; each is bound again below.
        const Character& glyph = glyphFor(codePoint);
        std::array<glm::vec4, 6> vertices = glyphQuad(glyph, x, y, scale);
        if (xScale != scale) {
            const float left = x + static_cast<float>(glyph.bearing.x) * xScale;
            const float right = left + static_cast<float>(glyph.size.x) * xScale;
            for (glm::vec4& vertex : vertices)
                vertex.x = vertex.z == 0.0f ? left : right;
        }

        glUniform1i(glGetUniformLocation(textShader->program, "text"), static_cast<GLint>(kTextTextureUnit));
        glBindTexture(GL_TEXTURE_2D, glyph.textureId);
        glBindBuffer(GL_ARRAY_BUFFER, textVbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, vertices.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);

        x += static_cast<float>(glyph.advance >> 6) * xScale; // 26.6 fixed point to whole pixels
    });

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
}

void drawHearts(float lives)
{
    if (!heartSprite)
        return;
    heartSprite->localTransform = glm::mat4(1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE); // black texels leave the scene as it is
    for (int i = 0; i < kMaxHearts && static_cast<float>(i) < lives; ++i) {
        const double x = i * kHeartSpacing - static_cast<double>(kHeartLeft);
        heartSprite->placement = glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(x), kHeartTop, 0.0f));
        if (hudWidthFactor != 1.0f)
            heartSprite->placement = squeezedTowardsTheLeftEdge() * heartSprite->placement;
        heartSprite->draw(false, false, 0.0f);
    }
    glDisable(GL_BLEND);
}

void releaseHud()
{
    for (auto& [code, glyph] : characters) {
        if (glyph.textureId != 0 && glyph.textureId != boxGlyph.textureId)
            glDeleteTextures(1, &glyph.textureId);
    }
    characters.clear();
    if (boxGlyph.textureId != 0)
        glDeleteTextures(1, &boxGlyph.textureId);
    boxGlyph = Character{};
    closeFont();
    if (textVbo != 0)
        glDeleteBuffers(1, &textVbo);
    if (textVao != 0)
        glDeleteVertexArrays(1, &textVao);
    textVbo = 0;
    textVao = 0;
    if (panelTexture != 0)
        glDeleteTextures(1, &panelTexture);
    panelTexture = 0;
    textShader.reset();
    heartSprite.reset();
}
