/*
 * Draws HUD text and hearts into offscreen targets on a live GL context, then checks the pixels,
 * the glyph table and the GL state left behind. The HUD lives in globals shared by the tests, such
 * as characters, textShader, heartSprite and textVao, so the fixture calls ensureHud before each
 * test and a test may release them. Expected glyph data comes from a second FreeType face or from
 * hand-worked numbers. Expected pictures are often made by drawing the same thing another way and
 * comparing. The last tests run initHud in a temporary directory with a missing or broken font,
 * then release the HUD so that the real font is loaded again.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include "effects/Hud.h"
#include "locale/Utf8.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"
#include "tests/app/TempWorkDir.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/GlTest.h"

namespace {

// Green and blue are zero, so the blue left in a text pixel measures how much sky still shows
// through it.
const glm::vec3 kHudColor(0.1f, 0.0f, 0.0f);
// Full blue reads back as 255, which gives the coverage estimate its finest steps.
const glm::vec3 kSky(0.3f, 0.35f, 1.0f);

// Base for the tests that need the HUD globals. A test that leaves them released relies on the
// next SetUp to load them again.
class HudTest : public GlTest {
protected:
    void SetUp() override
    {
        // The GL context has to exist before ensureHud can create textures, shaders and buffers.
        GlTest::SetUp();
        ensureHud();
    }
};

// Pixels that differ from the first pixel of the picture (the background).
std::size_t changedPixels(const std::vector<Rgba>& pixels)
{
    // Each comparison adds 0 or 1. Alpha is ignored, and an empty picture gives 0 because the loop
    // then never reads pixels[0]. The count means something only if the drawing leaves the first
    // pixel alone.
    std::size_t changed = 0;
    for (const Rgba& pixel : pixels)
        changed += pixel.r != pixels[0].r || pixel.g != pixels[0].g || pixel.b != pixels[0].b;
    return changed;
}

TEST_F(HudTest, LoadsEveryAsciiGlyphFromTheShippedFont)
{
    // At least, not exactly, 128: letters beyond ASCII may have been added to the table by then.
    EXPECT_GE(characters.size(), 128u);
    for (char32_t code = 0; code < 128; ++code)
        EXPECT_EQ(characters.count(code), 1u) << static_cast<unsigned>(code);
    // 33 to 126 are the printable ASCII characters without the space. The control codes only have
    // to be present in the table; nothing is asked of their bitmaps.
    for (int code = 33; code <= 126; ++code) {
        const Character& glyph = characters.at(static_cast<char>(code));
        EXPECT_NE(glyph.textureId, 0u) << code;
        EXPECT_GT(glyph.size.x, 0) << code;
        EXPECT_GT(glyph.size.y, 0) << code;
        EXPECT_LE(glyph.size.x, 20) << code;
        EXPECT_LE(glyph.size.y, 20) << code;
        // FreeType gives advances in 1/64 pixel, so the shift by 6 divides by 64: an advance of
        // 576 is 9 pixels.
        const unsigned pixels = glyph.advance >> 6;
        EXPECT_GE(pixels, 3u) << code;
        EXPECT_LE(pixels, 18u) << code;
    }
    const Character& capital = characters.at('H');
    EXPECT_GE(capital.size.y, 10) << "16-pixel font: capitals about 11 pixels tall";
    EXPECT_LE(capital.size.y, 13);
    // bearing.y is the distance from the baseline up to the top row. When it equals the height,
    // the lowest row rests on the baseline.
    EXPECT_EQ(capital.bearing.y, capital.size.y) << "H sits on the baseline";
    // A height greater than the bearing leaves rows under the baseline: 12 rows with a bearing of
    // 9 put 3 below it.
    EXPECT_GT(characters.at('g').size.y, characters.at('g').bearing.y) << "g descends below it";
    EXPECT_GT(characters.at('M').advance, characters.at('i').advance);

    // The space has no bitmap at all, yet its advance must survive loading or words would run
    // together.
    const Character& space = characters.at(' ');
    EXPECT_EQ(space.size, glm::ivec2(0, 0));
    EXPECT_GT(space.advance >> 6, 0u);

    // Glyph rows are one byte per pixel with no padding. Under GL's default alignment of 4, a row
    // 7 wide would be read as 8 bytes and each following row would slip sideways.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
}

TEST_F(HudTest, GlyphTexturesHoldTheBitmapsRowForRow)
{
    // A second, independent face on the same font file and at the same size supplies the expected
    // values. A width of 0 tells FreeType to use the height, 16, for both.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kFontPath, 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);

    // Counts the sampled glyphs whose rows need padding under an alignment of 4. Without enough of
    // them, a wrong alignment could pass unnoticed.
    int oddWidths = 0;
    std::vector<char32_t> codes;
    for (const char code : std::string("fps:0123456789BSahiltw!"))
        codes.push_back(static_cast<char32_t>(code));
    // The letters of German, French and Finnish beyond ASCII, rasterised when first met.
    for (const char32_t code : {0xE4, 0xF6, 0xE5, 0xE9, 0xE8, 0xEA, 0xE7, 0x153, 0xDF, 0xFC, 0xC4, 0xD6, 0x2026})
        codes.push_back(code);
    for (const char32_t code : codes) {
        // Glyph index 0 is FreeType's sign for a character the font lacks. Checking it first keeps
        // the later comparisons from matching one box with another.
        ASSERT_NE(FT_Get_Char_Index(face, static_cast<FT_ULong>(code)), 0u) << "the shipped font has " << static_cast<unsigned>(code);
        ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER), 0);
        // This refers to the face's single glyph slot, which the next FT_Load_Char on this face
        // overwrites, so all comparisons for a letter happen within its own turn of the loop.
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const Character& glyph = glyphFor(code);
        ASSERT_NE(glyph.textureId, missingGlyph().textureId) << static_cast<unsigned>(code);
        ASSERT_EQ(glyph.size, glm::ivec2(bitmap.width, bitmap.rows)) << static_cast<unsigned>(code);
        ASSERT_EQ(glyph.bearing, glm::ivec2(face->glyph->bitmap_left, face->glyph->bitmap_top)) << static_cast<unsigned>(code);
        ASSERT_EQ(glyph.advance, static_cast<GLuint>(face->glyph->advance.x)) << static_cast<unsigned>(code);
        oddWidths += bitmap.width % 4 != 0;

        // One byte per texel, since only the red channel is read back.
        std::vector<unsigned char> texels(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
        glBindTexture(GL_TEXTURE_2D, glyph.textureId);
        // With the default pack alignment of 4, GL would write the rows of a 7 x 12 glyph 8 bytes
        // apart and run past the 84 bytes reserved here.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // The texture copy is packed by width, but FreeType's rows lie pitch bytes apart, so the
        // two sides need different strides. The index is signed because a pitch can be negative.
        // Row 0 is the glyph's top row, which is why glyphQuad gives the top corners a v of 0.
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                ASSERT_EQ(texels[row * bitmap.width + column],
                          bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(column)])
                    << static_cast<unsigned>(code) << " row " << row << " column " << column;
    }
    EXPECT_GT(oddWidths, 3) << "the sample must include rows that are not a multiple of 4 wide";
    // The face belongs to the library and goes first; FT_Done_FreeType would otherwise destroy it
    // and leave this pointer stale.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// Plain TEST without the fixture: the quad is pure arithmetic and needs no GL context.
TEST(GlyphQuad, CornersFollowBearingAndSize)
{
    Character glyph;
    glyph.size = glm::ivec2(7, 12);
    glyph.bearing = glm::ivec2(1, 9); // 3 rows below the baseline
    const auto quad = glyphQuad(glyph, -0.1f, 0.9f, 0.01f);
    // With the pen at (-0.1, 0.9) and a scale of 0.01, the bearing moves the left edge to -0.09.
    // The 12 - 9 = 3 rows under the baseline put the bottom at 0.87, so the 7 x 12 glyph ends at
    // -0.02 on the right and 0.99 at the top.
    const float left = -0.1f + 0.01f;
    const float bottom = 0.9f - 0.03f;
    const float right = left + 0.07f;
    const float top = bottom + 0.12f;
    // Two triangles that share the diagonal from top left to bottom right, each corner holding x,
    // y, u, v. glyphBoxes depends on this order: vertex 1 is the bottom left corner and vertex 5
    // the top right.
    const glm::vec4 expected[6] = {{left, top, 0, 0},     {left, bottom, 0, 1}, {right, bottom, 1, 1},
                                   {left, top, 0, 0},     {right, bottom, 1, 1}, {right, top, 1, 0}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(quad[i][c], expected[i][c], 1e-6f) << "vertex " << i << " component " << c;

    // A glyph without size or bearing collapses to the pen position. The comparison can be exact
    // because only zeros are added to the pen.
    const auto empty = glyphQuad(Character{}, 0.5f, -0.25f, 0.006f);
    for (const glm::vec4& corner : empty)
        EXPECT_EQ(glm::vec2(corner), glm::vec2(0.5f, -0.25f));
}

// The pixel box (inclusive) that the glyphs of text cover when drawn at (x, y), one per glyph.
struct PixelBox {
    // Rows count upwards, so bottom is the smaller y and loops run from bottom to top.
    int left, bottom, right, top;
};
std::vector<PixelBox> glyphBoxes(const OffscreenTarget& target, const std::string& text, float x, float y,
                                 float scale)
{
    std::vector<PixelBox> boxes;
    // Goes byte by byte and looks glyphs up with at, which throws for an unknown key, so the text
    // has to be plain ASCII.
    for (const char code : text) {
        const Character& glyph = characters.at(code);
        const auto quad = glyphQuad(glyph, x, y, scale);
        // A space gets no box but still moves the pen below, so boxes can be fewer than
        // characters.
        if (glyph.size.x > 0)
            boxes.push_back({target.pixelX(quad[1].x), target.pixelY(quad[1].y), target.pixelX(quad[5].x),
                             target.pixelY(quad[5].y)});
        // The advance is cut to whole pixels before scaling, as in the other expected pen
        // positions here: 9 pixels at a scale of 0.006 move the pen by 0.054.
        x += static_cast<float>(glyph.advance >> 6) * scale;
    }
    return boxes;
}

TEST_F(HudTest, FrameRateTextShowsInDarkRedWhereItsGlyphsBelong)
{
    // Large enough that the glyphs are magnified and their stems fully covered.
    OffscreenTarget target(1024, 1024);
    ASSERT_TRUE(target.complete());
    target.clear(kSky.x, kSky.y, kSky.z);
    // Switched on beforehand so that the check at the end can tell whether renderText gives the
    // depth test back.
    glEnable(GL_DEPTH_TEST);

    renderText("fps:63", -0.1f, 0.9f, 0.006f, kHudColor);
    const std::vector<Rgba> pixels = target.read();

    const std::vector<PixelBox> boxes = glyphBoxes(target, "fps:63", -0.1f, 0.9f, 0.006f);
    // All six characters have pixels, so a different count would mean a glyph was lost.
    ASSERT_EQ(boxes.size(), 6u);
    // Read back rather than computed from kSky, so it carries the same rounding to 8 bits as the
    // pixels compared with it. The text near the top centre stays clear of this corner.
    const Rgba sky = pixels[0];
    // Blending puts coverage a of (0.1, 0, 0) over the sky; the blue channel tells a (the text has
    // none), red and green must then match. Each glyph needs a few nearly covered pixels.
    const auto isDarkRed = [&sky](const Rgba& p) {
        // For a blue of 13 over a sky of 255, a is 1 - 13/255, about 0.95. Red should then be near
        // 0.95 * 25.5 + 0.05 * 77, about 28, and green near 0.05 * 89, about 5. The 3 levels
        // allowed either way absorb rounding.
        const float a = 1.0f - static_cast<float>(p.b) / static_cast<float>(sky.b);
        const float red = a * 0.1f * 255.0f + (1.0f - a) * static_cast<float>(sky.r);
        const float green = (1.0f - a) * static_cast<float>(sky.g);
        return a > 0.9f && std::abs(static_cast<float>(p.r) - red) <= 3.0f &&
               std::abs(static_cast<float>(p.g) - green) <= 3.0f;
    };
    for (const PixelBox& box : boxes) {
        int darkRed = 0;
        for (int y = box.bottom; y <= box.top; ++y)
            for (int x = box.left; x <= box.right; ++x)
                darkRed += isDarkRed(target.at(pixels, x, y));
        EXPECT_GE(darkRed, 4) << "glyph at pixel " << box.left << ", " << box.bottom;
    }
    // Nothing outside the glyph boxes (one pixel of filtering margin) is touched.
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            bool inside = false;
            // The boxes are widened by one pixel because linear filtering can spread a glyph's
            // edge slightly past its quad.
            for (const PixelBox& box : boxes)
                inside = inside || (x >= box.left - 1 && x <= box.right + 1 && y >= box.bottom - 1 && y <= box.top + 1);
            if (inside)
                continue;
            const Rgba p = target.at(pixels, x, y);
            ASSERT_TRUE(p.r == sky.r && p.g == sky.g && p.b == sky.b) << "pixel " << x << ", " << y;
        }

    // The state the next draws rely on.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "restored for the scene";
    GLint unit = 0;
    // Starts at -1 so that a query that writes nothing can't pass for an unbound texture.
    GLint bound = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The text is drawn from texture unit 4, which stays active with nothing bound to it; the
    // binding query above answers for that unit.
    EXPECT_EQ(unit, GL_TEXTURE4);
    EXPECT_EQ(bound, 0);
    // Tests bind textures without choosing a unit, so unit 0 is made active again. The other text
    // tests end the same way.
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(HudTest, OverlappingTextsBothShowOverTheScene)
{
    OffscreenTarget target(512, 512);
    target.clear(kSky.x, kSky.y, kSky.z);
    glEnable(GL_DEPTH_TEST);
    // Something of the scene right in front of the camera: depth near 0 everywhere.
    glClearDepth(0.0);
    // With depth 0 everywhere, the default less-than test rejects every fragment. The text can
    // show only if renderText draws without the depth test.
    glClear(GL_DEPTH_BUFFER_BIT);
    // The clear value is GL state that outlives this test, so the default of 1 is put back for
    // later depth clears.
    glClearDepth(1.0);

    renderText("Gameover", -0.3f, 0.0f, 0.01f, kHudColor);
    const std::size_t alone = changedPixels(target.read());
    renderText("You won", -0.3f, 0.0f, 0.01f, glm::vec3(0.0f, 0.0f, 0.0f));
    const std::vector<Rgba> both = target.read();
    EXPECT_GT(alone, 100u);
    // The second text starts at the same pen, and its letters must reach pixels the first left
    // untouched.
    EXPECT_GT(changedPixels(both), alone);
    std::size_t black = 0;
    // The first text's red of 0.1 reads back as about 26, above the limit of 8, so only the second
    // text's black is counted.
    for (const Rgba& p : both)
        black += p.r < 8 && p.g < 8 && p.b < 8;
    EXPECT_GT(black, 20u) << "the second text draws over the first";
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(HudTest, EmptyTextDrawsNothingButSetsTheTextState)
{
    OffscreenTarget target(256, 256);
    target.clear(kSky.x, kSky.y, kSky.z);
    // Blending on, no program and unit 0 are all the opposite of what renderText should leave. A
    // shortcut that returned early on an empty string would fail the checks below.
    glEnable(GL_BLEND);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    renderText("", 0.0f, 0.0f, 0.01f, glm::vec3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(changedPixels(target.read()), 0u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint program = 0;
    GLint unit = 0;
    GLint vertexArray = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(static_cast<GLuint>(program), textShader->program);
    EXPECT_EQ(unit, GL_TEXTURE4);
    EXPECT_EQ(vertexArray, 0);
    glm::vec3 color(0.0f);
    // Writes three floats starting at color.x, which works because a glm::vec3 keeps its
    // components next to each other.
    glGetUniformfv(textShader->program, glGetUniformLocation(textShader->program, "textColor"), &color.x);
    // These fractions are exact in binary, so an exact comparison holds.
    EXPECT_EQ(color, glm::vec3(0.25f, 0.5f, 0.75f));

    glActiveTexture(GL_TEXTURE0);
}

TEST_F(HudTest, Utf8LettersDrawTheirGlyphsAndMoveThePenByTheirAdvance)
{
    OffscreenTarget target(512, 512);
    const float scale = 0.01f;
    // "Järvi" drawn whole is the same picture as its letters drawn one by one at their pens.
    target.clear(kSky.x, kSky.y, kSky.z);
    // C3 A4 is the UTF-8 form of U+00E4. The hex escape ends at the r, which is no hex digit.
    renderText("J\xC3\xA4rvi", -0.5f, 0.0f, scale, kHudColor);
    const std::vector<Rgba> whole = target.read();
    target.clear(kSky.x, kSky.y, kSky.z);
    float x = -0.5f;
    for (const std::string letter : {"J", "\xC3\xA4", "r", "v", "i"}) {
        renderText(letter, x, 0.0f, scale, kHudColor);
        // The pen for each letter comes from the widths of those before it. A pen moved once per
        // byte would put the r too far right in the whole word.
        x += textWidth(letter, scale);
    }
    EXPECT_TRUE(samePixels(whole, target.read()));
    // The pen began at -0.5, so x + 0.5 is the sum of the five widths.
    EXPECT_FLOAT_EQ(textWidth("J\xC3\xA4rvi", scale), x + 0.5f);
    EXPECT_EQ(glyphFor(0xE4).advance, glyphFor('a').advance) << "a-umlaut is as wide as a";
    EXPECT_GT(changedPixels(whole), 40u);
    // The umlaut's dots stand above the a's x-height: the a-umlaut is taller than the a.
    EXPECT_GT(glyphFor(0xE4).bearing.y, glyphFor('a').bearing.y);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(HudTest, ALetterTheFontLacksAndABrokenByteDrawABoxNeverNothing)
{
    OffscreenTarget target(512, 512);
    const float scale = 0.01f;
    // Liberation Sans has no CJK ideographs and no emoji.
    for (const char32_t lacking : {char32_t{0x4E00}, char32_t{0x1F407}}) {
        // The second code needs more than 16 bits, so a lookup that cut it down to 0xF407 would
        // ask for another character.
        const Character& glyph = glyphFor(lacking);
        EXPECT_EQ(glyph.textureId, missingGlyph().textureId) << static_cast<unsigned>(lacking);
        EXPECT_GT(glyph.advance >> 6, 0u) << "the box takes room";
        EXPECT_GT(glyph.size.x, 0);
    }
    target.clear(kSky.x, kSky.y, kSky.z);
    // Three bytes that decode to one code point: 4 << 12, plus 0x38 << 6, plus 0 gives 0x4E00.
    renderText("\xE4\xB8\x80", -0.5f, 0.0f, scale, kHudColor); // U+4E00
    const std::size_t box = changedPixels(target.read());
    EXPECT_GT(box, 30u) << "the box is drawn";

    // A byte that is no UTF-8 draws what U+FFFD draws (the font's, or the box), and the pen moves on.
    target.clear(kSky.x, kSky.y, kSky.z);
    // The string is joined from two parts because A is a hex digit and would be swallowed by the
    // escape if it followed directly.
    renderText(std::string("\xFF", 1) + "A", -0.5f, 0.0f, scale, kHudColor);
    const std::vector<Rgba> broken = target.read();
    target.clear(kSky.x, kSky.y, kSky.z);
    // Draws the A exactly where it should stand after the broken byte, so any extra pixels in the
    // other picture belong to the replacement glyph.
    renderText("A", -0.5f + static_cast<float>(glyphFor(kNotUtf8).advance >> 6) * scale, 0.0f, scale, kHudColor);
    const std::size_t letterAlone = changedPixels(target.read());
    EXPECT_GT(changedPixels(broken), letterAlone) << "something stands for the broken byte";
    EXPECT_FLOAT_EQ(textWidth(std::string("\xFF", 1) + "A", scale),
                    static_cast<float>((glyphFor(kNotUtf8).advance >> 6) + (glyphFor('A').advance >> 6)) * scale);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(HudTest, ALongTranslationShrinksToEndAtTheRightEdgeAndAShortOneKeepsItsScale)
{
    const std::string english = "Bring Santa his hat!";
    // Text that fits gets its scale back unchanged, hence the exact comparison.
    EXPECT_EQ(fittingScale(english, -0.7f, 0.01f), 0.01f) << "the English goal text fits as it is";
    const std::string longer = "Rends son bonnet au p\xC3\xA8re No\xC3\xABl ! Vite, vite !";
    const float scale = fittingScale(longer, -0.7f, 0.01f);
    EXPECT_LT(scale, 0.01f);
    // The shrunken text starts at -0.7 and should end at kHudRightEdge, so its start plus its
    // width is compared with that edge.
    EXPECT_NEAR(-0.7f + textWidth(longer, scale), kHudRightEdge, 0.01f);
    // An empty text has no width and therefore nothing to shrink.
    EXPECT_EQ(fittingScale("", 0.5f, 0.01f), 0.01f);
    EXPECT_EQ(fittingScale(longer, 0.99f, 0.01f), 0.01f) << "a start past the edge leaves the scale alone";
}

TEST_F(HudTest, ASpaceMovesThePenByItsAdvance)
{
    OffscreenTarget target(512, 512);
    const float scale = 0.01f;
    // Each advance is cut to whole pixels on its own before the sum is scaled. Cutting the sum
    // instead could land the second A a fraction away and spoil the pixel comparison.
    const float step = static_cast<float>((characters.at('A').advance >> 6) + (characters.at(' ').advance >> 6)) * scale;

    target.clear(kSky.x, kSky.y, kSky.z);
    renderText("A A", -0.5f, 0.0f, scale, kHudColor);
    const std::vector<Rgba> spaced = target.read();
    target.clear(kSky.x, kSky.y, kSky.z);
    renderText("A", -0.5f, 0.0f, scale, kHudColor);
    renderText("A", -0.5f + step, 0.0f, scale, kHudColor);
    EXPECT_TRUE(samePixels(spaced, target.read()));
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(HudTest, HeartSpriteIsATexturedQuadThatIsNeverCulled)
{
    // Assert rather than expect, since the lines below dereference the sprite.
    ASSERT_TRUE(heartSprite);
    EXPECT_TRUE(heartSprite->hasBuffers);
    EXPECT_FALSE(heartSprite->cullable);
    EXPECT_EQ(heartSprite->indexCount, 6u);
    // Half the diagonal of the quad: the square root of 0.003025 + 0.004225, about 0.085.
    EXPECT_NEAR(heartSprite->boundingRadius, std::sqrt(0.055f * 0.055f + 0.065f * 0.065f), 1e-5f); // 0.11 x 0.13
    ASSERT_TRUE(heartSprite->material);
    const Material& material = *heartSprite->material;
    EXPECT_EQ(material.shader, spriteShader);
    EXPECT_EQ(material.diffuseColor, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(material.ambientReflection, 0.1f);
    EXPECT_FLOAT_EQ(material.diffuseReflection, 0.9f);
    EXPECT_FLOAT_EQ(material.specularReflection, 0.3f);
    EXPECT_FLOAT_EQ(material.shininess, 1.0f);
    EXPECT_TRUE(material.hasTexture);
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, material.texture);
    // Asks GL how the texture is really stored. One of the compressed formats means the file's
    // blocks were uploaded without being unpacked first.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT ||
                format == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT)
        << "heart.dds, compressed";
}

struct HeartsCase {
    const char* name;
    float lives;
    // Expected count: a started life shows as a whole heart, so 2.5 gives 3 and 0.5 gives 1, while
    // zero, negative and NaN give none.
    int hearts;
};

class HeartsTest : public HudTest, public ::testing::WithParamInterface<HeartsCase> {};

TEST_P(HeartsTest, OneHeartPerWholeLifeFromTheTopLeftCorner)
{
    OffscreenTarget target(256, 256);
    // On black, any channel above zero proves that something was drawn.
    target.clear(0.0f, 0.0f, 0.0f);
    glDisable(GL_BLEND);

    drawHearts(GetParam().lives);
    const std::vector<Rgba> pixels = target.read();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    int shown = 0;
    for (int slot = 0; slot < 16; ++slot) {
        // Hearts stand 0.15 apart from x = -0.9. Slot 12 lies at 0.9 and slot 13 would lie at
        // 1.05, past the right edge, so 13 hearts fit at most, as the infinite case expects.
        const float x = static_cast<float>(slot * 0.15 - 0.9f);
        if (x > 1.0f)
            break;
        const Rgba centre = target.at(pixels, target.pixelX(x), target.pixelY(0.9f));
        const bool lit = centre.r > 0 || centre.g > 0 || centre.b > 0;
        if (slot < GetParam().hearts)
            EXPECT_TRUE(lit) << "heart " << slot << " at x " << x;
        else
            EXPECT_FALSE(lit) << "no heart at x " << x;
        shown += lit;
        // Between two hearts the scene shows.
        const Rgba gap = target.at(pixels, target.pixelX(x + 0.075f), target.pixelY(0.9f));
        // A heart reaches 0.055 to each side and the next begins 0.095 from this centre, so the
        // point halfway at 0.075 must stay black.
        EXPECT_TRUE(gap.r == 0 && gap.g == 0 && gap.b == 0);
    }
    EXPECT_EQ(shown, GetParam().hearts);
    // Nothing below the row.
    for (int y = 0; y < target.pixelY(0.8f); ++y)
        for (int x = 0; x < target.width; ++x) {
            const Rgba p = target.at(pixels, x, y);
            ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0) << x << ", " << y;
        }
}

// The lambda turns each name into part of the test's name, so names must be unique and without
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Lives, HeartsTest,
                         ::testing::Values(HeartsCase{"Three", 3.0f, 3}, HeartsCase{"TwoAndAHalf", 2.5f, 3},
                                           HeartsCase{"Two", 2.0f, 2}, HeartsCase{"Half", 0.5f, 1},
                                           HeartsCase{"None", 0.0f, 0}, HeartsCase{"Negative", -1.0f, 0},
                                           HeartsCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
                                           // More hearts than fit: the row ends at the right edge.
                                           HeartsCase{"Infinite", std::numeric_limits<float>::infinity(), 13}),
                         [](const auto& info) { return std::string(info.param.name); });

// A heart is opaque in its own colour: the same red over the sky, the snow and a dark tree, while
// the black around it lets the scene through.
TEST_F(HudTest, HeartsKeepTheirColourOverAnything)
{
    OffscreenTarget target(256, 256);
    std::vector<Rgba> centres;
    for (const glm::vec3 scene : {kSky, glm::vec3(1.0f), glm::vec3(0.05f, 0.2f, 0.05f)}) {
        target.clear(scene.x, scene.y, scene.z);
        const Rgba before = target.read()[0];
        drawHearts(1.0f);
        const std::vector<Rgba> pixels = target.read();
        centres.push_back(target.at(pixels, target.pixelX(-0.9f), target.pixelY(0.9f)));
        // Offsets of 0.053 and 0.063 stay just inside the half sizes of 0.055 and 0.065, so this
        // pixel is covered by the quad and not merely beside it.
        const Rgba corner = target.at(pixels, target.pixelX(-0.9f + 0.053f), target.pixelY(0.9f + 0.063f));
        EXPECT_EQ(corner.r, before.r) << "the sprite's black corner shows the scene";
        EXPECT_EQ(corner.b, before.b);
    }
    for (const Rgba& centre : centres) {
        EXPECT_GT(centre.r, 100) << "red";
        EXPECT_LT(centre.b, 60);
        // All centres are compared with the one over the sky. A heart that mixed with its
        // background would come out clearly brighter over white than over the dark tree.
        EXPECT_NEAR(centre.r, centres[0].r, 2);
        EXPECT_NEAR(centre.g, centres[0].g, 2);
        EXPECT_NEAR(centre.b, centres[0].b, 2);
    }
}

TEST_F(HudTest, HudOverTheSkyForAPersonToLookAt)
{
    OffscreenTarget target(640, 640);
    target.clear(kSky.x, kSky.y, kSky.z);
    glEnable(GL_DEPTH_TEST);
    drawHearts(3.0f);
    renderText("fps:63", -0.1f, 0.9f, 0.006f, kHudColor);
    renderText("ft:016ms", 0.35f, 0.9f, 0.006f, kHudColor);
    renderText("Bring Santa his hat!", -0.7f, -0.5f, 0.01f, kHudColor);
    renderText("Gameover", -0.3f, 0.0f, 0.01f, kHudColor);
    // The picture is meant for the eye. The only check is that well over a handful of pixels
    // changed, so that a blank picture fails.
    target.save("hud.png");
    EXPECT_GT(changedPixels(target.read()), 1000u);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(HudTest, WithoutTheHudResourcesNothingIsDrawn)
{
    // Released after SetUp loaded it, so the draw calls below meet empty globals. The ensureHud of
    // the next SetUp covers the tests that follow.
    releaseHud();
    OffscreenTarget target(256, 256);
    target.clear(kSky.x, kSky.y, kSky.z);
    renderText("fps:63", -0.1f, 0.9f, 0.006f, kHudColor);
    drawHearts(3.0f);
    EXPECT_EQ(changedPixels(target.read()), 0u);
    EXPECT_TRUE(characters.empty());
    EXPECT_EQ(textVao, 0u);
    EXPECT_EQ(textVbo, 0u);
}

// Runs initHud in a directory holding the shaders and textures but the given font file (or none).
std::string initHudWithFont(const TempWorkDir& directory, const std::string* fontBytes)
{
    // A null pointer means no file at all, which is a different case from a file with empty
    // contents.
    if (fontBytes)
        directory.write("assets/fonts/arial.ttf", *fontBytes);
    // Released first so that initHud starts from nothing, and before the capture begins so that
    // only initHud's output is collected.
    releaseHud();
    CaptureStdout output;
    initHud();
    return output.text();
}

struct FontCase {
    const char* name;
    // When false, no font file is written and content is ignored.
    bool present;
    const char* content;
    // Only the line that differs between the cases; the failures after it are the same for both.
    const char* message;
};

class MissingFontTest : public HudTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(MissingFontTest, PrintsItsLinesAndTheGameGoesOnWithoutText)
{
    // Taken before TempWorkDir changes the working directory. The path is absolute, so the links
    // made from it work from anywhere.
    const std::filesystem::path repository = std::filesystem::current_path();
    {
        TempWorkDir directory;
        // The parent directory must exist, because create_directory_symlink does not create it.
        std::filesystem::create_directories(directory.path / "assets");
        std::filesystem::create_directory_symlink(repository / "assets/shader", directory.path / "assets/shader");
        std::filesystem::create_directory_symlink(repository / "assets/textures", directory.path / "assets/textures");
        const std::string content = GetParam().content;
        const std::string text = initHudWithFont(directory, GetParam().present ? &content : nullptr);

        // Loading goes on after the first failure, so both size calls and all 128 glyphs report
        // their own line.
        std::string expected = std::string(GetParam().message) + "FT error: char size\nFT error: pixel size\n";
        for (int code = 0; code < 128; ++code)
            expected += "ERROR::FREETYTPE: Failed to load Glyph\n";
        // Only the end of the output is compared, as other parts of initHud may print before the
        // font. The size check keeps the subtraction in substr from wrapping below zero.
        ASSERT_GE(text.size(), expected.size());
        EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
        EXPECT_TRUE(characters.empty());

        OffscreenTarget target(256, 256);
        target.clear(kSky.x, kSky.y, kSky.z);
        renderText("fps:63", -0.1f, 0.9f, 0.006f, kHudColor);
        renderText("Bring Santa his hat!", -0.7f, -0.5f, 0.01f, kHudColor);
        EXPECT_EQ(changedPixels(target.read()), 0u);
        // The text calls above changed no pixel, so whatever shows now comes from the hearts.
        drawHearts(3.0f);
        EXPECT_GT(changedPixels(target.read()), 0u) << "the hearts still show";
        glActiveTexture(GL_TEXTURE0);
    }
    // Back in the repository: the next test gets the real font again.
    releaseHud();
}

INSTANTIATE_TEST_SUITE_P(Fonts, MissingFontTest,
                         ::testing::Values(FontCase{"Missing", false, "", "FT error: opening arial.ttf\n"},
                                           FontCase{"NotAFont", true, "this is not a TrueType font",
                                                    "FT error: unknown file format\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
