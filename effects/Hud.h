#pragma once
// The heads-up display: text rendered glyph by glyph from a TrueType font, and the row of hearts
// that shows the player's lives. All coordinates are normalised device coordinates: x and y run
// from -1 to 1 across the window, y up; no projection is applied.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// The HUD texts' dark red, which reads on the white snow and on the blue sky, and the light rim
// around it that makes it read on dark things too.
constexpr glm::vec3 kHudTextColor{0.1f, 0.0f, 0.0f};
constexpr glm::vec3 kHudRimColor{1.0f, 0.97f, 0.9f};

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

// The HUD's one layout rule. Every text, panel and heart is laid out in the units of a square
// window, x and y from -1 to 1, and drawn at the size that square has inside the window: half the
// window's smaller side (times the player's text size) is one unit. hudUnit is that unit in NDC,
// (S / width, S / height) x text size for the smaller side S: (1, 1) in a square window at the
// normal size, which then draws exactly as laid out. Nothing is ever stretched, and a tall or a
// wide window shows the HUD as large as its smaller side allows.
extern glm::vec2 hudUnit;
// The player's text size ([window] text_size): small, normal, large.
inline constexpr float kTextSizeSmall = 0.85f;
inline constexpr float kTextSizeNormal = 1.0f;
inline constexpr float kTextSizeLarge = 1.2f;
// The window's drawing size in pixels and the text size; sets hudUnit.
void setHudWindow(int width, int height, float textSize);

// Where a place of the layout goes in the window. Centre (the menus, the panels): about the
// centre, both axes by hudUnit. Auto (the HUD's own texts): a text that starts right of
// kHudRightSide keeps its distance from the right edge, any other its place relative to the
// centre; up and down, each keeps its distance from the nearer of the top and bottom edges.
enum class HudAnchor { Auto, Centre };
inline constexpr float kHudRightSide = 0.3f;
float hudX(float x, HudAnchor anchor);
float hudY(float y, HudAnchor anchor);

// Builds the heart sprite, the text program, the glyph table and the text quad buffer. Needs the
// GL context and spriteShader (createSharedShaders). Font problems print a line and leave the
// glyph table short; a missing font leaves it empty and every text then draws nothing.
void initHud();

// Draws UTF-8 text with its baseline starting at (x, y); scale turns glyph pixels into NDC units.
// A malformed byte draws as the replacement character would (a box where the font lacks it).
// Leaves blending off, texture unit 4 active with no texture bound.
void renderText(const std::string& text, float x, float y, float scale, const glm::vec3& color,
                HudAnchor anchor = HudAnchor::Auto);

// A HUD text over the scene: the HUD's dark red inside a light rim a pixel or two wide, so that it
// reads over the snow, the sky, Santa's coat and a dark wall alike. Otherwise as renderText.
void renderHudText(const std::string& text, float x, float y, float scale, HudAnchor anchor = HudAnchor::Auto);

// The two triangles of one glyph with its pen at (x, y): six (x, y, u, v) vertices. v runs
// downwards because glyph bitmaps are stored top row first.
std::array<glm::vec4, 6> glyphQuad(const Character& glyph, float x, float y, float scale);

// The glyph renderText draws for a code point, rasterised now if it is new.
const Character& glyphFor(char32_t codePoint);

// The glyph of a code point the font lacks: an outlined box about as large as a capital.
const Character& missingGlyph();

// The width of UTF-8 text as renderText draws it, in layout units (see hudUnit).
float textWidth(const std::string& text, float scale);

// The right edge a HUD text should stay within, in layout units, a little inside the window.
inline constexpr float kHudRightEdge = 0.97f;

// The scale at which text drawn from x ends by right at the latest: scale itself when it fits
// (every English text of the HUD does), smaller for a longer translation, so that no text runs
// off the window.
float fittingScale(const std::string& text, float x, float scale, float right = kHudRightEdge);

// A flat rectangle of colour at the given opacity (0..1), blended over what is drawn, to keep
// text readable on the bright snow and the sky alike; in layout units, placed about the centre
// (Centre) or, up and down, kept from the nearer edge as the HUD's texts are (Auto). Leaves
// blending off.
void drawPanel(float left, float bottom, float right, float top, const glm::vec3& color, float opacity,
               HudAnchor anchor = HudAnchor::Centre);

// Flat triangles of colour (three corners each, NDC as they stand, not squeezed: the caller
// keeps the shape's proportions) at the given opacity: the HUD's shapes that are no rectangle. Leaves blending off.
void drawTriangles(const std::vector<glm::vec2>& corners, const glm::vec3& color, float opacity);

// One heart per whole life, in a row from the top-left corner, 0.15 apart (layout units: the row
// keeps its corner). Leaves blending off.
void drawHearts(float lives);

// What the layout check sees (kesto-script's "layout"): every text drawn since clearTextBoxes, its
// ink's box in window pixels (x right, y up from the bottom left) and the panel it lies on (the
// last panel drawn before it that holds its middle; -1 for none: it lies on the scene).
struct TextBox {
    std::string text;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    int panel = -1;
};
const std::vector<TextBox>& textBoxes();
// The panels drawn since then, in pixels, in the order drawn.
const std::vector<TextBox>& panelBoxes();
// Called as a frame starts.
void clearTextBoxes();

// Deletes the glyph textures and the text buffers and drops the program and the sprite; for a
// clean shutdown while the context is still current. initHud may run again afterwards.
void releaseHud();
