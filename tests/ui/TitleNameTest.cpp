#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/Hud.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/GlTest.h"
#include "ui/TitleName.h"

namespace {

constexpr float kBaseline = 0.55f;
constexpr float kEm = 0.48f;

class TitleNameTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ensureHud();
    }
    void TearDown() override
    {
        name.release();
        GlTest::TearDown();
    }
    TitleName name;
};

// The pixels of the name (its letters and their outline): those that differ from the sky.
struct Ink {
    int left = 0;
    int right = -1;
    int bottom = 0;
    int top = -1;
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

constexpr Rgba kSkyPixel{76, 89, 255, 255};

bool isSky(const Rgba& pixel)
{
    return std::abs(pixel.r - kSkyPixel.r) <= 2 && std::abs(pixel.g - kSkyPixel.g) <= 2 && std::abs(pixel.b - kSkyPixel.b) <= 2;
}

Ink inkOf(const OffscreenTarget& target, const std::vector<Rgba>& pixels)
{
    Ink ink{target.width, -1, target.height, -1};
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x)
            if (!isSky(target.at(pixels, x, y))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y);
            }
    return ink;
}

Ink drawName(TitleName& name, int width, int height, const std::string& text, std::vector<Rgba>* out = nullptr)
{
    OffscreenTarget target(width, height);
    target.clear(kSkyPixel.r / 255.0f, kSkyPixel.g / 255.0f, kSkyPixel.b / 255.0f);
    name.draw(text, kBaseline, kEm);
    const std::vector<Rgba> pixels = target.read();
    if (out)
        *out = pixels;
    target.save("title-name-" + std::to_string(name.width()) + "-" + std::to_string(width) + "x" +
                std::to_string(height) + ".png");
    return inkOf(target, pixels);
}

// Pixels between the outline's white and the letters' dark red (a quarter to three quarters of the
// way in brightness; the sky left out), along one row: a blurred edge has many, a crisp one one or two each.
int blurredPixels(const std::vector<Rgba>& pixels, int width, int y, int left, int right)
{
    int count = 0;
    for (int x = left; x <= right; ++x) {
        const Rgba& pixel = pixels[static_cast<std::size_t>(y * width + x)];
        count += !isSky(pixel) && pixel.g > 60 && pixel.g < 190;
    }
    return count;
}

TEST_F(TitleNameTest, DrawsTheNameCrispCentredAndOutlinedOverTheSky)
{
    std::vector<Rgba> pixels;
    const Ink ink = drawName(name, 800, 800, "Kesto", &pixels);
    ASSERT_GT(name.width(), 0);
    ASSERT_GT(ink.width(), 300) << "the name is drawn large";
    EXPECT_NEAR(ink.left, 800 - 1 - ink.right, 3) << "centred";
    // The baseline at y = 0.55: the letters stand on it (the outline reaches a little below).
    EXPECT_NEAR(ink.bottom, (kBaseline + 1.0f) * 400.0f, 20.0f);
    EXPECT_NEAR(ink.height(), kEm * 400.0f * 0.85f, 40.0f) << "a capital and the outline: most of the em";

    // Through the middle of the letters: the dark red fill and the light outline both show, and
    // the edges between them are sharp (the HUD's 16-pixel glyphs blown up blur over 8 pixels).
    const int middle = (ink.bottom + ink.top) / 2;
    int dark = 0;
    int light = 0;
    for (int x = ink.left; x <= ink.right; ++x) {
        const Rgba pixel = pixels[static_cast<std::size_t>(middle * 800 + x)];
        dark += pixel.r < 40 && pixel.g < 20 && pixel.b < 20;
        light += pixel.r > 230 && pixel.g > 230 && pixel.b > 230;
    }
    EXPECT_GT(dark, 40);
    EXPECT_GT(light, 20);
    // Some 20 edges cross the row (K, e, s, t, o, each fill edge inside an outline).
    EXPECT_LE(blurredPixels(pixels, 800, middle, ink.left, ink.right), 2 * 24);
}

TEST_F(TitleNameTest, KeepsItsShapeInAWideWindowAndFitsANarrowOne)
{
    const Ink square = drawName(name, 800, 800, "Kesto");
    const Ink wide = drawName(name, 1600, 800, "Kesto");
    EXPECT_NEAR(wide.width(), square.width(), 2) << "not stretched with the window";
    EXPECT_NEAR(wide.height(), square.height(), 2);
    EXPECT_NEAR(wide.left, 1600 - 1 - wide.right, 3);

    const Ink narrow = drawName(name, 300, 800, "Kesto");
    EXPECT_GT(narrow.left, 5) << "not cut at the window's sides";
    EXPECT_LT(narrow.right, 300 - 6);
    EXPECT_NEAR(static_cast<float>(narrow.width()) / static_cast<float>(narrow.height()),
                static_cast<float>(square.width()) / static_cast<float>(square.height()), 0.1f)
        << "smaller, in its proportions";
}

TEST_F(TitleNameTest, ATranslatedNameIsRasterisedAgainWithItsLettersDecodedFromUtf8)
{
    drawName(name, 800, 800, "Kesto");
    const int kesto = name.width();
    drawName(name, 800, 800, "Kesto Kesto");
    EXPECT_GT(name.width(), kesto * 3 / 2) << "a new text is rasterised anew";
    // ö is two bytes: taken byte by byte it would be two unknown glyphs, wider than one letter.
    drawName(name, 800, 800, "Kest\xc3\xb6");
    EXPECT_NEAR(name.width(), kesto, kesto / 20);
    // A broken sequence draws a replacement, and nothing past the text's end is read.
    drawName(name, 800, 800, "Kest\xc3");
    EXPECT_GT(name.width(), 0);
    EXPECT_TRUE(takeGlErrors().empty());
}

} // namespace
