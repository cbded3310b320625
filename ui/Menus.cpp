/*
 * Keeps a stack of menu screens, sends input to the top one and draws only that one. The screens
 * supply their entries as lists with callbacks, asked for afresh by whichever call needs them,
 * while the focused index stays in the screen between calls. Drawing and pointer hits both take
 * their boxes from layOutMenu, so a click lands on the row as it is drawn. A callback may open,
 * leave or close screens while it runs, so a removed screen waits in closed_ until the next
 * takeKey, press or pointAt.
 */
#include "ui/Menus.h"

#include <algorithm>
#include <array>

#include <GL/glew.h>

#include <glm/vec3.hpp>

#include "audio/Audio.h"
#include "effects/Hud.h"
#include "ui/MenuText.h"

Menus menus;
// Starts out null, and the options screen reads settings through it without a check, so it has to
// be set before that screen's entries are asked for.
MenuHost* menuHost = nullptr;

namespace {

// The F1 table's panel; the focused entry on a band of the HUD's dark red.
constexpr glm::vec3 kFocusColor{0.5f, 0.13f, 0.1f};
constexpr float kFocusOpacity = 0.95f;
constexpr glm::vec3 kTextColor = kPanelTextColor;
constexpr glm::vec3 kHeadingColor = kPanelHeadingColor;
constexpr glm::vec3 kValueColor{0.75f, 0.85f, 1.0f};

constexpr float kMaxLine = 0.13f;   // row height of a short menu
constexpr float kRowsRoom = 1.45f;  // NDC height the rows may take
constexpr float kScalePerLine = 0.05f;
constexpr float kHeadingScaleFactor = 1.6f;
constexpr float kNoteScaleFactor = 0.8f;
constexpr float kMinHalfWidth = 0.35f;
constexpr float kMargin = 0.05f;
constexpr float kValueGap = 0.12f;
constexpr float kTitleNameY = 0.55f;
constexpr float kTitleNameEm = 0.48f; // NDC
constexpr float kTitleRowsTop = 0.25f;
constexpr float kHintScale = 0.0032f;
constexpr float kHintY = -0.93f;
// How far out a panel may reach, in NDC: a little inside the window's edges.
constexpr float kFitEdge = 0.98f;
constexpr const char* kHintGap = "   ";
const std::string kFocusMark = "> ";
// The menus' ticks stay well under the game's own sounds.
constexpr float kMenuSoundGain = 0.5f;

float rowHeight(std::size_t rows)
{
    // Up to 11 rows keep the full 0.13; beyond that they share the room, so 20 rows get 1.45 / 20
    // = 0.0725 each. Counting at least one row keeps the division away from zero.
    return std::min(kMaxLine, kRowsRoom / static_cast<float>(std::max<std::size_t>(rows, 1)));
}

void drawCentred(const std::string& text, float y, float scale, const glm::vec3& color)
{
    // x = 0 is the middle, so the text starts half its own width to the left.
    renderText(text, -textWidth(text, scale) / 2.0f, y, scale, color, HudAnchor::Centre);
}

// The window shows no alpha, but the blending leaves the panels' coverage in the framebuffer's
// alpha, and a screenshot that keeps it shows the panels lighter, as if see-through, over a light
// page. A menu's frame ends fully opaque, so its pictures show what the player sees.
void makeOpaque()
{
    // The colour mask and the clear colour are global GL state: both are saved here and put back
    // at the end, or later drawing and clearing would inherit these values.
    std::array<GLboolean, 4> mask{};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
    std::array<GLfloat, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    // With only alpha writable, the clear below sets alpha to 1 and leaves the picture's colours
    // as they are.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

} // namespace

namespace {

MenuLayout layOutMenuAt(Screen& screen, const std::vector<MenuEntry>& entries, float shrink);

} // namespace

// Lays the screen out at full size, measures how far that reaches in the window as it is now, and
// lays it out a second time only if it reaches too far.
MenuLayout layOutMenu(Screen& screen, const std::vector<MenuEntry>& entries)
{
    // A panel wider or taller than the window (a long translation, many rows, a large text size
    // in a narrow window) is laid out again smaller, so that it fits whole: never cut.
    MenuLayout layout = layOutMenuAt(screen, entries, 1.0f);
    // The boxes share one width, so the first speaks for all; draw puts the panel's edge one
    // margin outside them.
    const float half = layout.boxes.empty() ? kMinHalfWidth : layout.boxes.front().right + kMargin;
    // hudUnit turns layout units into the present window's. A result above 1 means past the edge:
    // a half width of 1.2 with a unit of 1 gives 1.2 / 0.98, about 1.22, and so a second layout
    // with a shrink of about 0.82.
    const float wide = half * hudUnit.x / kFitEdge;
    // The farther of the panel's top and bottom counts, and the bottom is taken to reach at least
    // the lower edge of the hint strip, -0.93 - 0.05 = -0.98.
    const float tall = std::max(layout.panelTop, -std::min(layout.panelBottom, kHintY - kMargin)) * hudUnit.y / kFitEdge;
    const float over = std::max(wide, tall);
    if (over > 1.0f)
        layout = layOutMenuAt(screen, entries, 1.0f / over);
    return layout;
}

namespace {

// Works downwards from the top of the block: heading, details, entries, note. It draws nothing, so
// pointAt can use it as well as draw. shrink scales the row height, and with it the text and the
// spacing taken from it.
MenuLayout layOutMenuAt(Screen& screen, const std::vector<MenuEntry>& entries, float shrink)
{
    const bool isTitle = screen.isTitle();
    const float headingRows = screen.heading().empty() ? 0.0f : 1.0f;
    const float noteRows = screen.note().empty() ? 0.0f : 1.0f;
    const std::vector<std::string> details = screen.details();
    const float detailRows = static_cast<float>(details.size());
    MenuLayout layout;
    // The 2 keeps room for a heading and a note even when the screen has neither, so a note that
    // appears does not change the row height. The options screen's 18 entries, with no details,
    // count as 20 rows of 0.0725.
    const float line = rowHeight(entries.size() + details.size() + 2) * shrink;
    layout.scale = line * kScalePerLine;
    float half = kMinHalfWidth * shrink;
    // The heading, larger than the rows, may be the widest line.
    half = std::max(half, textWidth(screen.heading(), layout.scale * kHeadingScaleFactor) / 2.0f + kMargin);
    for (const MenuEntry& entry : entries) {
        // Measured as drawn focused, with its mark in front.
        float width = textWidth(kFocusMark + entry.label, layout.scale);
        // Label and value stand on one line, so the row needs both widths and a gap between them.
        if (!entry.value.empty())
            width += kValueGap * shrink + textWidth(entry.value, layout.scale);
        // The widest line decides for the whole panel, since every box gets the same half width.
        half = std::max(half, width / 2.0f + kMargin);
    }
    // The note (a prompt that comes and goes) never widens the panel: it shrinks to fit it.
    for (const std::string& detail : details)
        half = std::max(half, textWidth(detail, layout.scale * kNoteScaleFactor) / 2.0f);
    const float rows = static_cast<float>(entries.size());
    // Heading, details, the rows, the note: centred as a block, or below the game's name on the title.
    const float blockTop = isTitle ? kTitleRowsTop : (headingRows + detailRows + rows + noteRows) * line / 2.0f;
    layout.headingY = blockTop - line * 0.8f;
    layout.panelTop = blockTop + kMargin;
    // One row above the first baseline, as both loops step down before they place a line. In the
    // example this is 0.26 - 0.13 + 0.0325 = 0.1625, and the first entry's baseline is 0.0325.
    float y = blockTop - headingRows * line + line * 0.25f;
    for (std::size_t i = 0; i < details.size(); ++i) {
        y -= line;
        layout.detailYs.push_back(y + line * 0.15f);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        y -= line;
        EntryBox box;
        box.left = -half;
        box.right = half;
        box.baseline = y;
        // 0.3 of a row below the baseline and 0.7 above make exactly one row, so neighbouring
        // boxes meet without a gap. On the shared edge pointAt takes the upper entry, the first it
        // finds.
        box.bottom = y - line * 0.3f;
        box.top = y + line * 0.7f;
        layout.boxes.push_back(box);
    }
    layout.noteY = y - line;
    // Only a note that is there makes the panel longer, while noteY is set either way.
    layout.panelBottom = y - noteRows * line - line * 0.4f - kMargin;
    return layout;
}

} // namespace

std::string menuHint(Screen& screen, const std::vector<MenuEntry>& entries)
{
    // With a single entry Up and Down would lead back to it, so the hint is left out.
    const bool moves = entries.size() > 1;
    const bool changes = std::any_of(entries.begin(), entries.end(), [](const MenuEntry& e) { return bool(e.step); });
    const bool chooses = std::any_of(entries.begin(), entries.end(), [](const MenuEntry& e) { return bool(e.choose); });
    std::string hint;
    const auto add = [&hint](MenuText text) {
        if (!hint.empty())
            hint += kHintGap;
        hint += menuText(text);
    };
    // While the screen captures a key, press ignores everything but Back, so no hints are given;
    // draw then leaves out the strip as well.
    if (screen.capturing())
        return hint;
    if (moves)
        add(MenuText::HintMove);
    if (changes)
        add(MenuText::HintChange);
    if (chooses)
        add(MenuText::HintChoose);
    add(screen.escapeHint());
    return hint;
}

void Menus::open(std::unique_ptr<Screen> screen)
{
    // The screen below stays in the stack with its focus, and is shown again once this one is
    // left.
    stack_.push_back(std::move(screen));
}

void Menus::back()
{
    if (stack_.empty())
        return;
    // The screen may refuse to go, and this holds for the bottom one too: leaveBottom does not run
    // then.
    if (!stack_.back()->mayLeave())
        return;
    // The bottom screen is not removed here; whether the menus close is up to leaveBottom.
    if (stack_.size() == 1) {
        if (leaveBottom)
            leaveBottom();
        return;
    }
    // Moved, not destroyed: the options screen's own back entry gets here from inside its
    // callback.
    closed_.push_back(std::move(stack_.back()));
    stack_.pop_back();
}

void Menus::closeAll()
{
    // Asks no screen's mayLeave and does not run leaveBottom. The moved-from pointers are null,
    // and the clear below removes them so that isOpen turns false.
    for (auto& screen : stack_)
        closed_.push_back(std::move(screen));
    stack_.clear();
}

std::string Menus::screenName() const
{
    return stack_.empty() ? "playing" : top()->name();
}

std::string Menus::focusedValue() const
{
    if (stack_.empty())
        return "-";
    const std::vector<MenuEntry> entries = top()->entries();
    const int focus = top()->focus;
    // The list was just built anew and may be shorter than when the focus was set, so the index is
    // checked before use.
    if (focus < 0 || focus >= static_cast<int>(entries.size()) || entries[static_cast<std::size_t>(focus)].value.empty())
        return "-";
    std::string value = entries[static_cast<std::size_t>(focus)].value;
    for (char& c : value)
        c = c == ' ' ? '_' : c;
    return value;
}

std::string Menus::focusedItem() const
{
    if (stack_.empty())
        return "-";
    const std::vector<MenuEntry> entries = top()->entries();
    const int focus = top()->focus;
    if (focus < 0 || focus >= static_cast<int>(entries.size()))
        return "-";
    return entries[static_cast<std::size_t>(focus)].item;
}

bool Menus::takeKey(int key)
{
    // Screens closed during an earlier input are destroyed here, before the top screen sees the
    // key.
    closed_.clear();
    Screen* screen = top();
    return screen && screen->takeKey(key);
}

void Menus::choose(const MenuEntry& entry)
{
    // Before the entry runs: it may close the menus and let the game's sounds go on.
    playInterfaceSound(Sound::MenuChoose, kMenuSoundGain);
    // An entry's own action comes first; one that can only step goes up by one, so Return on a
    // volume of 80% makes it 90%.
    if (entry.choose)
        entry.choose();
    else if (entry.step)
        entry.step(+1);
}

void Menus::press(MenuKey key)
{
    closed_.clear();
    Screen* screen = top();
    if (!screen)
        return;
    // Handled before the checks below, so Back also works on a screen without entries or one that
    // is capturing a key, as far as its mayLeave allows.
    if (key == MenuKey::Back) {
        back();
        return;
    }
    if (screen->capturing())
        return;
    const std::vector<MenuEntry> entries = screen->entries();
    const int count = static_cast<int>(entries.size());
    if (count == 0)
        return;
    // Brings a focus left over from a longer list back into range before it is used as an index.
    screen->focus = std::clamp(screen->focus, 0, count - 1);
    const MenuEntry& entry = entries[static_cast<std::size_t>(screen->focus)];
    switch (key) {
    case MenuKey::Up:
        // Adding count - 1 steps back by one without going negative: of five entries, 0 goes to (0
        // + 4) % 5 = 4.
        screen->focus = (screen->focus + count - 1) % count;
        playInterfaceSound(Sound::MenuMove, kMenuSoundGain);
        break;
    case MenuKey::Down:
        screen->focus = (screen->focus + 1) % count;
        playInterfaceSound(Sound::MenuMove, kMenuSoundGain);
        break;
    case MenuKey::Left:
    case MenuKey::Right:
        if (entry.step) {
            entry.step(key == MenuKey::Left ? -1 : +1);
            playInterfaceSound(Sound::MenuMove, kMenuSoundGain);
        }
        break;
    case MenuKey::Choose:
        choose(entry);
        break;
    // Already dealt with above; the case keeps the switch complete over MenuKey.
    case MenuKey::Back:
        break;
    }
}

void Menus::pointAt(float x, float y, bool moved, bool clicked)
{
    closed_.clear();
    Screen* screen = top();
    // A pointer at rest must not take the focus back from the keys, so without a move or a click
    // nothing happens.
    if (!screen || screen->capturing() || (!moved && !clicked))
        return;
    const std::vector<MenuEntry> entries = screen->entries();
    const MenuLayout layout = layOutMenu(*screen, entries);
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const EntryBox& box = layout.boxes[i];
        if (!box.contains(x, y))
            continue;
        // Moving over the entry already focused stays quiet.
        if (screen->focus != static_cast<int>(i) && !clicked)
            playInterfaceSound(Sound::MenuMove, kMenuSoundGain);
        // A click focuses the entry as well, before its callback runs.
        screen->focus = static_cast<int>(i);
        if (!clicked)
            return;
        const MenuEntry& entry = entries[i];
        // Only entries without an action of their own look at the side clicked. A flag of the
        // options has both callbacks, so a click anywhere on it turns it over.
        if (entry.step && !entry.choose) {
            entry.step(x < (box.left + box.right) / 2.0f ? -1 : +1);
            playInterfaceSound(Sound::MenuMove, kMenuSoundGain);
        } else {
            choose(entry);
        }
        return;
    }
}

void Menus::draw()
{
    Screen* screen = top();
    if (!screen)
        return;
    const std::vector<MenuEntry> entries = screen->entries();
    const MenuLayout layout = layOutMenu(*screen, entries);
    if (screen->isTitle())
        gameName_.draw(menuText(MenuText::GameName), hudY(kTitleNameY, HudAnchor::Centre), kTitleNameEm * hudUnit.y);
    const float half = layout.boxes.empty() ? kMinHalfWidth : layout.boxes.front().right;
    drawPanel(-half - kMargin, layout.panelBottom, half + kMargin, layout.panelTop, kPanelColor, kPanelOpacity);
    if (!screen->heading().empty())
        drawCentred(screen->heading(), layout.headingY, layout.scale * kHeadingScaleFactor, kHeadingColor);
    const std::vector<std::string> details = screen->details();
    // The details are asked for again after the layout, so the loop stops at the shorter of the
    // two lists.
    for (std::size_t i = 0; i < details.size() && i < layout.detailYs.size(); ++i)
        drawCentred(details[i], layout.detailYs[i], layout.scale * kNoteScaleFactor, kTextColor);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const EntryBox& box = layout.boxes[i];
        const bool focused = static_cast<int>(i) == screen->focus;
        // The band goes down first, so that the label and value lie on top of it.
        if (focused)
            drawPanel(box.left, box.bottom, box.right, box.top, kFocusColor, kFocusOpacity);
        const glm::vec3& color = focused ? kHeadingColor : kTextColor;
        const std::string label = (focused ? kFocusMark : "") + entries[i].label;
        renderText(label, box.left + kMargin, box.baseline, layout.scale, color, HudAnchor::Centre);
        const std::string& value = entries[i].value;
        if (!value.empty())
            renderText(value, box.right - kMargin - textWidth(value, layout.scale), box.baseline, layout.scale,
                       focused ? kHeadingColor : kValueColor, HudAnchor::Centre);
    }
    const std::string note = screen->note();
    if (!note.empty()) {
        // A note wider than the boxes is scaled by room / width: 1.5 wide in a room of 1.2, it is
        // drawn at 0.8 of its usual size.
        const float room = 2.0f * half;
        const float noteScale = layout.scale * kNoteScaleFactor;
        const float width = textWidth(note, noteScale);
        drawCentred(note, layout.noteY, width > room ? noteScale * room / width : noteScale, kHeadingColor);
    }
    const std::string hint = menuHint(*screen, entries);
    if (!hint.empty()) {
        // The bottom row of the window, whatever its shape.
        const float hintHalf = textWidth(hint, kHintScale) / 2.0f + kMargin;
        drawPanel(-hintHalf, kHintY - kMargin, hintHalf, kHintY + kMargin * 1.2f, kPanelColor, kPanelOpacity,
                  HudAnchor::Auto);
        renderText(hint, -textWidth(hint, kHintScale) / 2.0f, kHintY, kHintScale, kTextColor, HudAnchor::Auto);
    }
    // Has to come last, as blending drawn after it would change the alpha again.
    makeOpaque();
}

void Menus::release()
{
    gameName_.release();
}
