#pragma once
// The heads-up display: text rendered glyph by glyph from a TrueType font, and the row of hearts
// that shows the player's lives. All coordinates are normalised device coordinates: x and y run
// from -1 to 1 across the window, y up; no projection is applied.

#include <array>
#include <map>
#include <memory>
#include <string>

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// The HUD texts' dark red, which reads on the white snow and on a day's sky; under a night's
// sky, a warm white.
constexpr glm::vec3 kHudTextColor{0.1f, 0.0f, 0.0f};
constexpr glm::vec3 kHudNightTextColor{1.0f, 0.95f, 0.82f};
// The ink of the HUD's texts over the running level's sky: kHudTextColor, or kHudNightTextColor
// under a sky darker than kHudNightSky (its luminance, 0 to 1) halfway between its zenith and its
// horizon, where the texts of the upper half stand: a night with a bright band at the horizon (the
// northern lights) still takes the light ink. The controls hint in the bottom row stands over the
// lit snow at the rabbit's feet and keeps kHudTextColor.
extern glm::vec3 hudTextColor;
constexpr float kHudNightSky = 0.3f;
void chooseHudInk(const glm::vec3& zenith, const glm::vec3& horizon);

// The panels' look (the controls table, the menus): light text on a dark, nearly opaque panel
// reads on the white snow, the blue sky and the rabbit's ears alike; headings in gold.
constexpr glm::vec3 kPanelColor{0.04f, 0.05f, 0.12f};
constexpr float kPanelOpacity = 0.92f;
constexpr glm::vec3 kPanelTextColor{0.95f, 0.96f, 1.0f};
constexpr glm::vec3 kPanelHeadingColor{1.0f, 0.85f, 0.35f};

class Shader;
class Geometry;

// One glyph of the HUD font.
struct Character {
    GLuint textureId = 0;   // single-channel (red) glyph bitmap
    glm::ivec2 size{0};     // bitmap width and rows, pixels
    glm::ivec2 bearing{0};  // pen to the bitmap's left edge, baseline up to its top edge, pixels
    GLuint advance = 0;     // horizontal advance, 1/64 pixel
};

inline constexpr const char* kFontPath = "./assets/fonts/arial.ttf";
inline constexpr int kGlyphPixelSize = 16;

// Glyphs by code point: 0 to 127 rasterised by initHud, every other one the first time a text
// holds it. A code point the font lacks maps to the missing-glyph box (kMissingGlyph's texture),
// never to nothing, so a text shows where it cannot be drawn.
extern std::map<char32_t, Character> characters;
extern std::shared_ptr<Shader> textShader; // "freetype.vert" / "freetype.frag"
extern GLuint textVao;
extern GLuint textVbo;                       // one quad: 6 vertices of (x, y, u, v)
extern std::shared_ptr<Geometry> heartSprite; // drawn once per life
extern GLuint panelTexture;                  // 256 x 1 ramp of coverage: u picks the opacity

// The HUD is laid out for the window's shape at start-up. When the window takes another shape,
// every text, panel and heart keeps its height in NDC (so it scales with the window's height) and
// its width is multiplied by this factor, (start width / start height) / (width / height), so that
// nothing is stretched. 1 for a window that keeps its shape: the HUD then draws exactly as laid out.
extern float hudWidthFactor;

// Where a text stays when the window changes shape. Auto: a text that starts right of
// kHudRightSide keeps its distance from the right edge, any other its place relative to the
// centre (both squeezed by hudWidthFactor); Centre: always the latter.
enum class HudAnchor { Auto, Centre };
inline constexpr float kHudRightSide = 0.3f;

// Builds the heart sprite, the text program, the glyph table and the text quad buffer. Needs the
// GL context and spriteShader (createSharedShaders). Font problems print a line and leave the
// glyph table short; a missing font leaves it empty and every text then draws nothing.
void initHud();

// Draws UTF-8 text with its baseline starting at (x, y); scale turns glyph pixels into NDC units.
// A malformed byte draws as the replacement character would (a box where the font lacks it).
// Leaves blending off, texture unit 4 active with no texture bound.
void renderText(const std::string& text, float x, float y, float scale, const glm::vec3& color,
                HudAnchor anchor = HudAnchor::Auto);

// The two triangles of one glyph with its pen at (x, y): six (x, y, u, v) vertices. v runs
// downwards because glyph bitmaps are stored top row first.
std::array<glm::vec4, 6> glyphQuad(const Character& glyph, float x, float y, float scale);

// The glyph renderText draws for a code point, rasterised now if it is new.
const Character& glyphFor(char32_t codePoint);

// The glyph of a code point the font lacks: an outlined box about as large as a capital.
const Character& missingGlyph();

// The width of UTF-8 text as renderText would draw it in the window's shape at start-up, in NDC
// units (the layout's units; see hudWidthFactor).
float textWidth(const std::string& text, float scale);

// The right edge a HUD text should stay within, in NDC, a little inside the window.
inline constexpr float kHudRightEdge = 0.97f;

// The scale at which text drawn from x ends by right at the latest: scale itself when it fits
// (every English text of the HUD does), smaller for a longer translation, so that no text runs
// off the window.
float fittingScale(const std::string& text, float x, float scale, float right = kHudRightEdge);

// A flat rectangle of colour at the given opacity (0..1), blended over what is drawn, to keep
// text readable on the bright snow and the sky alike; squeezed towards the centre like a text.
// Leaves blending off.
void drawPanel(float left, float bottom, float right, float top, const glm::vec3& color, float opacity);

// One heart per whole life, in a row from the top-left corner, 0.15 apart (squeezed towards the
// left edge by hudWidthFactor). Leaves blending off.
void drawHearts(float lives);

// Deletes the glyph textures and the text buffers and drops the program and the sprite; for a
// clean shutdown while the context is still current. initHud may run again afterwards.
void releaseHud();
