#pragma once
// The game's name on the title screen, drawn crisp at any window size. The HUD's glyphs are
// rasterised small, and scaled up to a title they turn to blocks; this rasterises the whole name
// once, large, with FreeType into one texture (mipmapped, so it is scaled down smoothly), with a
// light outline in a second one so that the dark-red letters read over the sky and the snow.

#include <string>

#include <GL/glew.h>

class TitleName {
public:
    TitleName() = default;
    TitleName(const TitleName&) = delete;
    TitleName& operator=(const TitleName&) = delete;
    ~TitleName() = default; // release() runs while the context is current; a destructor may not

    // text centred, its baseline at baselineY (NDC), emHeight (NDC) high, keeping its proportions
    // in the current viewport whatever the window's shape (and narrower than the viewport: a
    // narrow window shows it smaller). The text is rasterised at the first draw and again only
    // when it changes (a translation).
    void draw(const std::string& text, float baselineY, float emHeight);

    // Deletes the textures; for a clean shutdown while the context is still current.
    void release();

    // For tests: the rasterised size in texels (0 x 0 before the first draw or without a font).
    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool rasterise(const std::string& text);

    std::string text_;
    bool tried_ = false;  // the text was rasterised (or failed to be): not tried again each frame
    GLuint fill_ = 0;     // coverage of the letters, red channel, top row first
    GLuint outline_ = 0;  // coverage of the letters grown by the outline's width
    int width_ = 0;
    int height_ = 0;
    int baseline_ = 0;    // texel rows from the top to the baseline
};
