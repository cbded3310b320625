// The menus' rules without a window: focus, steps, back, the pointer, the option steps.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Menus.h"
#include "ui/OptionsScreen.h"

namespace {

// A screen of three entries: "a" and "c" are chosen, "b" is a value stepped by LEFT / RIGHT.
class ListScreen : public Screen {
public:
    explicit ListScreen(std::vector<std::string>& log) : log_(log) {}
    const char* name() const override { return "list"; }
    std::string heading() const override { return "List"; }
    std::vector<MenuEntry> entries() override
    {
        auto& log = log_;
        return {{"a", "A", "", [&log] { log.push_back("chose a"); }, {}},
                {"b", "B", "1", {}, [&log](int d) { log.push_back(d < 0 ? "b down" : "b up"); }},
                {"c", "C", "", [&log] { log.push_back("chose c"); }, {}}};
    }

private:
    std::vector<std::string>& log_;
};

class MenusTest : public testing::Test {
protected:
    void SetUp() override
    {
        menus.closeAll();
        menus.leaveBottom = [this] { log.push_back("left bottom"); };
        menus.open(std::make_unique<ListScreen>(log));
    }
    void TearDown() override
    {
        menus.closeAll();
        menus.leaveBottom = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(MenusTest, KeysMoveTheFocusRoundStepValuesAndChoose)
{
    EXPECT_EQ(menus.screenName(), "list");
    EXPECT_EQ(menus.focusedItem(), "a");
    menus.press(MenuKey::Up);
    EXPECT_EQ(menus.focusedItem(), "c") << "up from the first wraps to the last";
    menus.press(MenuKey::Down);
    menus.press(MenuKey::Down);
    EXPECT_EQ(menus.focusedItem(), "b");
    menus.press(MenuKey::Left);
    menus.press(MenuKey::Right);
    menus.press(MenuKey::Choose); // a value entry without a choice steps up
    menus.press(MenuKey::Down);
    menus.press(MenuKey::Choose);
    menus.press(MenuKey::Left); // an entry without steps ignores LEFT
    EXPECT_EQ(log, (std::vector<std::string>{"b down", "b up", "b up", "chose c"}));
}

TEST_F(MenusTest, BackLeavesTheTopScreenAndOnTheBottomAsksTheGame)
{
    menus.open(std::make_unique<ListScreen>(log));
    menus.top()->focus = 2;
    menus.press(MenuKey::Back);
    EXPECT_TRUE(menus.isOpen());
    EXPECT_EQ(menus.focusedItem(), "a") << "the screen below, as it was";
    menus.press(MenuKey::Back);
    EXPECT_TRUE(menus.isOpen()) << "the bottom screen stays until the game closes it";
    EXPECT_EQ(log, std::vector<std::string>{"left bottom"});
    menus.closeAll();
    EXPECT_EQ(menus.screenName(), "playing");
    EXPECT_EQ(menus.focusedItem(), "-");
}

// The pointer focuses what it moves over and chooses what it clicks; on a value entry a click
// left of the middle steps down, right of it up.
TEST_F(MenusTest, ThePointerHoversAndClicks)
{
    const std::vector<MenuEntry> entries = menus.top()->entries();
    const MenuLayout layout = layOutMenu(*menus.top(), entries);
    ASSERT_EQ(layout.boxes.size(), 3u);
    const EntryBox& b = layout.boxes[1];
    const float middleY = (b.bottom + b.top) / 2.0f;
    menus.pointAt(0.0f, middleY, true, false);
    EXPECT_EQ(menus.focusedItem(), "b");
    menus.pointAt(b.left + 0.01f, middleY, false, true);
    menus.pointAt(b.right - 0.01f, middleY, false, true);
    const EntryBox& c = layout.boxes[2];
    menus.pointAt(0.0f, (c.bottom + c.top) / 2.0f, false, false); // not moved: no focus change
    EXPECT_EQ(menus.focusedItem(), "b");
    menus.pointAt(0.0f, (c.bottom + c.top) / 2.0f, true, true);
    menus.pointAt(0.0f, layout.panelTop + 0.5f, true, true); // off every entry: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"b down", "b up", "chose c"}));
    EXPECT_LT(c.top, b.bottom + 1e-6f) << "rows do not overlap";
}

TEST(OptionSteps, StayInTheirRangesAndLandOnSteps)
{
    using K = OptionRow::Kind;
    struct Case {
        K kind;
        double from;
        int direction;
        double expected;
    };
    const Case cases[] = {
        {K::Fraction, 0.8, -1, 0.7}, {K::Fraction, 0.0, -1, 0.0}, {K::Fraction, 1.0, +1, 1.0},
        {K::Fraction, 0.75, +1, 0.8}, {K::Fraction, 0.75, -1, 0.7}, // typed between tenths: the neighbour
        {K::Factor, 1.0, +1, 1.25},  {K::Factor, 1.0, -1, 0.75},  {K::Factor, 10.0, +1, 10.0},
        {K::Factor, 0.1, -1, 0.1},   {K::Factor, 1.1, -1, 1.0},   {K::Factor, 1.1, +1, 1.25},
        {K::Flag, 0.0, +1, 1.0},     {K::Flag, 1.0, -1, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(steppedOption(c.kind, c.from, c.direction), c.expected)
            << static_cast<int>(c.kind) << " " << c.from << " " << c.direction;
    EXPECT_EQ(optionText(K::Fraction, 0.6), "60%");
    EXPECT_EQ(optionText(K::Factor, 1.25), "1.25");
    EXPECT_EQ(optionText(K::Flag, 1.0), "on");
}

} // namespace
