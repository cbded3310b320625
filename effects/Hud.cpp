#include "effects/Hud.h"

#include <algorithm>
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
glm::vec2 hudUnit{1.0f, 1.0f};

namespace {

std::vector<TextBox> drawnTexts;
std::vector<TextBox> drawnPanels;
// The rim of a HUD text is drawn as texts of its own; the layout sees the text once.
bool drawingRim = false;

// NDC to window pixels, by the viewport.
TextBox pixelBox(float left, float bottom, float right, float top)
{
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const auto px = [&](float x) { return (x + 1.0f) * 0.5f * static_cast<float>(viewport[2]); };
    const auto py = [&](float y) { return (y + 1.0f) * 0.5f * static_cast<float>(viewport[3]); };
    TextBox box;
    box.left = px(left);
    box.right = px(right);
    box.bottom = py(bottom);
    box.top = py(top);
    return box;
}

int panelUnder(const TextBox& box)
{
    const float x = (box.left + box.right) / 2.0f;
    const float y = (box.bottom + box.top) / 2.0f;
    for (int i = static_cast<int>(drawnPanels.size()) - 1; i >= 0; --i) {
        const TextBox& panel = drawnPanels[static_cast<std::size_t>(i)];
        if (x >= panel.left && x <= panel.right && y >= panel.bottom && y <= panel.top)
            return i;
    }
    return -1;
}

} // namespace

const std::vector<TextBox>& textBoxes()
{
    return drawnTexts;
}

const std::vector<TextBox>& panelBoxes()
{
    return drawnPanels;
}

void clearTextBoxes()
{
    drawnTexts.clear();
    drawnPanels.clear();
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

// The HUD text's rim in pixels per unit of text scale and window row: 1.5 px for the goal text
// (scale 0.01) in an 800-row window.
constexpr float kRimPixelsPerScale = 1.5f / (0.01f * 800.0f);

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
// The same font at four times the size: the glyphs are drawn from these larger bitmaps, mipmapped,
// into the boxes the 16-pixel glyphs lay out, so that text magnified on a large window stays
// sharp. A glyph without one draws from its 16-pixel bitmap.
constexpr FT_UInt kSharpPixelSize = 64;
FT_Face sharpFace = nullptr;
std::map<char32_t, GLuint> sharpTextures; // 0 for a code point the sharp face could not draw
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
    // Quietly without: the 16-pixel bitmaps are drawn instead.
    if (!fontFace || FT_New_Face(fontLibrary, dataPath(kFontPath).c_str(), 0, &sharpFace) ||
        FT_Set_Pixel_Sizes(sharpFace, 0, kSharpPixelSize)) {
        if (sharpFace)
            FT_Done_Face(sharpFace);
        sharpFace = nullptr;
    }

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
    if (sharpFace)
        FT_Done_Face(sharpFace);
    sharpFace = nullptr;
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

} // namespace

void setHudWindow(int width, int height, float textSize)
{
    if (width <= 0 || height <= 0)
        return;
    const float smaller = static_cast<float>(std::min(width, height));
    hudUnit = glm::vec2(smaller / static_cast<float>(width), smaller / static_cast<float>(height)) * textSize;
}

float hudX(float x, HudAnchor anchor)
{
    if (anchor == HudAnchor::Auto && x >= kHudRightSide)
        return 1.0f - (1.0f - x) * hudUnit.x;
    return x * hudUnit.x;
}

float hudY(float y, HudAnchor anchor)
{
    if (anchor == HudAnchor::Centre)
        return y * hudUnit.y;
    return y >= 0.0f ? 1.0f - (1.0f - y) * hudUnit.y : -1.0f + (1.0f + y) * hudUnit.y;
}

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

namespace {

// The texture a code point's glyph is drawn from: its sharp bitmap when there is one.
GLuint drawingTexture(char32_t codePoint, const Character& glyph)
{
    if (!sharpFace || glyph.textureId == boxGlyph.textureId || glyph.size.x <= 0 || glyph.size.y <= 0)
        return glyph.textureId;
    const auto known = sharpTextures.find(codePoint);
    if (known != sharpTextures.end())
        return known->second != 0 ? known->second : glyph.textureId;
    GLuint texture = 0;
    if (!FT_Load_Char(sharpFace, static_cast<FT_ULong>(codePoint), FT_LOAD_RENDER) && sharpFace->glyph->bitmap.width > 0 &&
        sharpFace->glyph->bitmap.rows > 0) {
        const FT_Bitmap& bitmap = sharpFace->glyph->bitmap;
        GLint alignment = 1;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        texture = uploadGlyphTexture(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.buffer);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        // Drawn smaller than it is on most windows: mipmaps keep it smooth at any size.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    sharpTextures.emplace(codePoint, texture);
    return texture != 0 ? texture : glyph.textureId;
}

} // namespace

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

namespace {

float panelLevelU(float opacity)
{
    const float level = std::fmin(std::fmax(opacity, 0.0f), 1.0f) * (kPanelLevels - 1);
    return (std::round(level) + 0.5f) / kPanelLevels;
}

// Draws up to six (x, y, u, v) vertices at a time with the text program over the coverage ramp.
void drawFlat(const glm::vec4* vertices, int count, const glm::vec3& color)
{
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
    for (int first = 0; first < count; first += kQuadVertices) {
        const int n = std::min(kQuadVertices, count - first);
        glBindBuffer(GL_ARRAY_BUFFER, textVbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::vec4)), vertices + first);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, n);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
}

} // namespace

void drawPanel(float left, float bottom, float right, float top, const glm::vec3& color, float opacity,
               HudAnchor anchor)
{
    if (!textShader || panelTexture == 0)
        return;
    // Across, always about the centre: a panel is centred on its texts.
    left = hudX(left, HudAnchor::Centre);
    right = hudX(right, HudAnchor::Centre);
    // Up and down as its texts: both edges kept from the edge nearer its middle.
    const float middle = (bottom + top) / 2.0f;
    const float shift = hudY(middle, anchor) - middle * hudUnit.y;
    bottom = bottom * hudUnit.y + shift;
    top = top * hudUnit.y + shift;
    drawnPanels.push_back(pixelBox(left, bottom, right, top));
    const float u = panelLevelU(opacity);
    const std::array<glm::vec4, 6> vertices{glm::vec4(left, top, u, 0.5f),     glm::vec4(left, bottom, u, 0.5f),
                                            glm::vec4(right, bottom, u, 0.5f), glm::vec4(left, top, u, 0.5f),
                                            glm::vec4(right, bottom, u, 0.5f), glm::vec4(right, top, u, 0.5f)};
    drawFlat(vertices.data(), kQuadVertices, color);
}

void drawTriangles(const std::vector<glm::vec2>& corners, const glm::vec3& color, float opacity)
{
    if (!textShader || panelTexture == 0 || corners.size() < 3)
        return;
    const float u = panelLevelU(opacity);
    std::vector<glm::vec4> vertices;
    vertices.reserve(corners.size());
    for (std::size_t i = 0; i + 3 <= corners.size(); i += 3) {
        for (std::size_t k = i; k < i + 3; ++k)
            vertices.emplace_back(corners[k].x, corners[k].y, u, 0.5f);
    }
    drawFlat(vertices.data(), static_cast<int>(vertices.size()), color);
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
    // The layout's units to the window's: the place by its anchor, the glyphs by hudUnit.
    x = hudX(x, anchor);
    y = hudY(y, anchor);
    const float xScale = scale * hudUnit.x;
    const float yScale = scale * hudUnit.y;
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

    glm::vec4 ink(1e9f, 1e9f, -1e9f, -1e9f); // left, bottom, right, top of what the glyphs cover
    forEachCodePoint(text, [&](char32_t codePoint, bool) {
        // New glyphs bind their texture on the active unit while they upload; each is bound again below.
        const Character& glyph = glyphFor(codePoint);
        std::array<glm::vec4, 6> vertices = glyphQuad(glyph, x, y, yScale);
        if (xScale != yScale) {
            const float left = x + static_cast<float>(glyph.bearing.x) * xScale;
            const float right = left + static_cast<float>(glyph.size.x) * xScale;
            for (glm::vec4& vertex : vertices)
                vertex.x = vertex.z == 0.0f ? left : right;
        }
        if (glyph.size.x > 0 && glyph.size.y > 0) {
            ink = glm::vec4(std::fmin(ink.x, vertices[1].x), std::fmin(ink.y, vertices[1].y),
                            std::fmax(ink.z, vertices[5].x), std::fmax(ink.w, vertices[5].y));
        }

        glUniform1i(glGetUniformLocation(textShader->program, "text"), static_cast<GLint>(kTextTextureUnit));
        glBindTexture(GL_TEXTURE_2D, drawingTexture(codePoint, glyph));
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
    if (!drawingRim && ink.x < ink.z) {
        TextBox box = pixelBox(ink.x, ink.y, ink.z, ink.w);
        box.text = text;
        box.panel = panelUnder(box);
        drawnTexts.push_back(std::move(box));
    }
}

void renderHudText(const std::string& text, float x, float y, float scale, HudAnchor anchor)
{
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The rim grows with the text as drawn: about a pixel and a half at the goal text's size in 800
    // rows. Its offsets in layout units, which the drawing multiplies by hudUnit.
    const float rows = static_cast<float>(std::max(viewport[3], 1));
    const float columns = static_cast<float>(std::max(viewport[2], 1));
    const float rimPixels = std::fmax(1.0f, scale * hudUnit.y * kRimPixelsPerScale * rows);
    const float dx = rimPixels * 2.0f / columns / hudUnit.x;
    const float dy = rimPixels * 2.0f / rows / hudUnit.y;
    drawingRim = true;
    for (const glm::vec2 offset : {glm::vec2(-dx, -dy), glm::vec2(dx, -dy), glm::vec2(-dx, dy), glm::vec2(dx, dy),
                                   glm::vec2(0.0f, -dy * 1.4f), glm::vec2(0.0f, dy * 1.4f),
                                   glm::vec2(-dx * 1.4f, 0.0f), glm::vec2(dx * 1.4f, 0.0f)})
        renderText(text, x + offset.x, y + offset.y, scale, kHudRimColor, anchor);
    drawingRim = false;
    renderText(text, x, y, scale, kHudTextColor, anchor);
}

void drawHearts(float lives)
{
    if (!heartSprite)
        return;
    heartSprite->localTransform = glm::mat4(1.0f);
    glEnable(GL_BLEND);
    // Premultiplied: the sprite's lit texels cover the scene, its black ones leave it as it is.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < kMaxHearts && static_cast<float>(i) < lives; ++i) {
        const double x = i * kHeartSpacing - static_cast<double>(kHeartLeft);
        // The row keeps its corner: its distances from the left and top edges follow hudUnit.
        const float left = -1.0f + (static_cast<float>(x) + 1.0f) * hudUnit.x;
        const float top = hudY(kHeartTop, HudAnchor::Auto);
        heartSprite->placement = glm::translate(glm::mat4(1.0f), glm::vec3(left, top, 0.0f));
        if (hudUnit != glm::vec2(1.0f))
            heartSprite->placement = glm::scale(heartSprite->placement, glm::vec3(hudUnit, 1.0f));
        heartSprite->draw(false, false, 0.0f);
    }
    glDisable(GL_BLEND);
}

void releaseHud()
{
    for (auto& [code, texture] : sharpTextures) {
        if (texture != 0)
            glDeleteTextures(1, &texture);
    }
    sharpTextures.clear();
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
