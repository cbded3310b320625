// The editor's level document: every change undone gives back the exact text, lines it did not
// change stay byte for byte, what the reader refuses is refused in the reader's words, and the
// lines it writes for each kind are lines the reader takes.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "editor/LevelDocument.h"
#include "editor/PieceLine.h"

namespace {

// Checks LevelDocument and PieceLine against LevelFile, the reader whose verdict both must match.
// A typical edit takes a line's text out of the document, changes single fields of it through a
// PieceLine and the line's LevelLineKind, and hands the result to replaceLine or insertLine, which
// takes it or refuses it with an error. The tests then compare text, plan, revision and undo
// history to see that they moved together, or that none moved after a refusal. Documents are
// opened afresh, so the tests share only constants.
const char* const kPath = "levels/mine.txt";

// A level as a player writes one: a title, comments of their own, tabs, a blank line, an inline
// comment, a platform, and no line end after the last line.
const std::string kPlayersLevel = "# my first level\n"
                                  "title The   long way\n"
                                  "\n"
                                  "rabbit 0 18 0   # start here\n"
                                  "block\tground\t0 1 0\t100 2 100\n"
                                  "hat 10 6 0\n"
                                  "santa 30 2 0\n"
                                  "platform floe 8 1 8 3 back 0 3 20 20 3 20\n"
                                  "sun 0 -1 -1 0.8 0.8 0.8\n"
                                  "lamp 0 0 0 1 1 1 1 0.4 0.1\n"
                                  "snow 0 100 0 -0.02 0.004 -0.02 0.04 0.002 0.04 0 -0.000003 0 1 1 1 15000 3500 "
                                  "0.4 80 15 15 15";

// Looks the word up in the reader's own list of kinds. A value-returning function cannot use the
// ASSERT macros, so an unknown word records a failure and a default kind lets the test run on.
LevelLineKind kindOf(const std::string& word)
{
    for (const LevelLineKind& kind : LevelFile::lineKinds()) {
        if (kind.word == word)
            return kind;
    }
    ADD_FAILURE() << "no line kind " << word;
    return {};
}

// Opens the text under kPath, which is why expected errors begin with levels/mine.txt. The
// document is returned even when the open failed, with the failure already recorded.
LevelDocument opened(const std::string& text)
{
    LevelDocument document;
    std::string error;
    EXPECT_TRUE(document.open(text, kPath, error)) << error;
    return document;
}

// The line with the given first word.
std::size_t lineWith(const LevelDocument& document, const std::string& word)
{
    for (std::size_t i = 0; i < document.lineCount(); ++i) {
        // Only the first word counts and the first match wins. A comment line has an empty word,
        // so it never matches a kind.
        if (PieceLine(document.line(i)).word() == word)
            return i;
    }
    ADD_FAILURE() << "no " << word << " line";
    return 0;
}

// Gives the text the line would have after the move and leaves the document as it was; the caller
// passes the text on to replaceLine to make the change.
std::string moved(const LevelDocument& document, std::size_t index, const glm::vec3& delta)
{
    PieceLine line(document.line(index));
    line.moveBy(kindOf(line.word()), delta);
    return line.text();
}

// What the reader says of a whole text, as the document must say it of a change.
std::string readerError(const std::string& text)
{
    std::istringstream in(text);
    LevelPlan plan;
    std::string error;
    // The draft parser is used because a text still being edited may lack pieces that a playable
    // level needs. The plan is thrown away; only the error matters here.
    EXPECT_FALSE(LevelFile::parseDraft(in, kPath, plan, error)) << text;
    return error;
}

} // namespace

TEST(LevelDocument, EveryChangeUndoneGivesBackTheExactTextAndRedoTheChange)
{
    using Edit = std::function<bool(LevelDocument&, std::string&)>;
    // Each edit returns what the document returned, so a refused edit stops the test before undo
    // is tried.
    const std::pair<const char*, Edit> edits[] = {
        {"a field of a line with a comment",
         [](LevelDocument& d, std::string& e) {
             // The rabbit goes from 0 18 0 to 5 18 0, with the inline comment after its fields.
             return d.replaceLine(lineWith(d, "rabbit"), moved(d, lineWith(d, "rabbit"), {5, 0, 0}), e);
         }},
        {"a platform moved, path and all",
         [](LevelDocument& d, std::string& e) {
             // Both points of the path rise with the platform: 0 3 20 and 20 3 20 become 0 5 20
             // and 20 5 20.
             return d.replaceLine(lineWith(d, "platform"), moved(d, lineWith(d, "platform"), {0, 2, 0}), e);
         }},
        {"a line inserted in the middle", [](LevelDocument& d, std::string& e) { return d.insertLine(4, "tree 40 0 40", e); }},
        {"a line after the last, which had no line end",
         [](LevelDocument& d, std::string& e) { return d.insertLine(d.lineCount(), "carrot 5 3.5 0", e); }},
        {"a line removed", [](LevelDocument& d, std::string& e) { return d.removeLine(lineWith(d, "block"), e); }},
        {"the last line removed", [](LevelDocument& d, std::string& e) { return d.removeLine(d.lineCount() - 1, e); }},
        {"the title changed", [](LevelDocument& d, std::string& e) { return d.replaceLine(1, "title Elsewhere", e); }},
    };
    for (const char* ending : {"\n", "\r\n"}) {
        std::string original;
        // Rewrites the level with the line end under test. The last line has none, so it still has
        // none afterwards.
        for (char c : kPlayersLevel)
            original += c == '\n' ? std::string(ending) : std::string(1, c);
        for (const auto& [what, edit] : edits) {
            // A fresh document for each edit leaves exactly one change in the history, which the
            // canUndo check after the undo relies on.
            LevelDocument document = opened(original);
            std::string error;
            ASSERT_TRUE(edit(document, error)) << what << ": " << error;
            const std::string changed = document.text();
            // Without this, an edit that did nothing would pass the undo and redo checks.
            EXPECT_NE(changed, original) << what;
            ASSERT_TRUE(document.undo()) << what;
            EXPECT_EQ(document.text(), original) << what;
            EXPECT_FALSE(document.canUndo()) << what;
            ASSERT_TRUE(document.redo()) << what;
            EXPECT_EQ(document.text(), changed) << what;
            // New lines take the file's own line ends.
            if (std::string(ending) == "\r\n")
                EXPECT_EQ(changed.find("\r\n") == std::string::npos, false) << what;
            // Visits every newline of a CRLF text and looks at the character before it; for plain
            // newlines the loop body never runs. Looking back one is in range because the text
            // starts with a comment or a title, not with a newline.
            for (std::size_t at = changed.find('\n'); std::string(ending) == "\r\n" && at != std::string::npos;
                 at = changed.find('\n', at + 1))
                EXPECT_EQ(changed[at - 1], '\r') << what << ": a bare line end at " << at;
        }
    }
}

TEST(LevelDocument, UndoWalksBackThroughManyChangesAndANewChangeDropsTheRedo)
{
    LevelDocument document = opened(kPlayersLevel);
    // texts[i] holds the text after i insertions, from the untouched level at 0 to all thirty
    // trees at 30.
    std::vector<std::string> texts{document.text()};
    std::string error;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(document.insertLine(document.lineCount(), "tree " + std::to_string(i * 20) + " 0 300", error)) << error;
        texts.push_back(document.text());
    }
    const auto start = document.revision();
    // Twenty undos: the first must give texts[29], the last texts[10], so ten trees remain and
    // twenty changes wait to be redone.
    for (int i = 29; i >= 10; --i) {
        ASSERT_TRUE(document.undo());
        EXPECT_EQ(document.text(), texts[static_cast<std::size_t>(i)]);
    }
    EXPECT_NE(document.revision(), start) << "an undo is a change the proof must see";
    // This insertion must discard those twenty changes, since they were made to a text that no
    // longer exists.
    ASSERT_TRUE(document.insertLine(0, "# a note", error)) << error;
    EXPECT_FALSE(document.redo());
    // Five pieces come from the player's level (rabbit, block, hat, Santa, platform) and ten from
    // the trees left; the note, title and light lines add none.
    EXPECT_EQ(document.plan().pieces.size(), 5u + 10u) << "the plan follows the text";
}

TEST(LevelDocument, AnEditedLevelKeepsEveryLineItDidNotChange)
{
    LevelDocument document = opened(kPlayersLevel);
    std::string error;
    const std::size_t block = lineWith(document, "block");
    PieceLine line(document.line(block));
    // Only the first size field differs, 100 to 120, so the tabs around the fields show whether
    // the rest of the line was left alone.
    line.setSize(kindOf("block"), {120, 2, 100});
    ASSERT_TRUE(document.replaceLine(block, line.text(), error)) << error;
    const std::size_t rabbit = lineWith(document, "rabbit");
    ASSERT_TRUE(document.replaceLine(rabbit, moved(document, rabbit, {-2.5f, 0, 0}), error)) << error;

    std::string expected = kPlayersLevel;
    // The counts are the lengths of the texts sought: 9 characters for the size, 13 for the
    // rabbit's word and position.
    expected.replace(expected.find("100 2 100"), 9, "120 2 100");
    expected.replace(expected.find("rabbit 0 18 0"), 13, "rabbit -2.5 18 0");
    EXPECT_EQ(document.text(), expected) << "the tabs, the spaces before the comment and the comment stay";
}

TEST(LevelDocument, WhatTheReaderRefusesIsRefusedInItsWordsAndChangesNothing)
{
    struct Case {
        const char* what;
        std::function<std::pair<std::size_t, std::string>(const LevelDocument&)> change; // line, new text
        bool insert;
    };
    const Case cases[] = {
        {"a second rabbit", [](const LevelDocument&) { return std::make_pair(std::size_t{9}, std::string("rabbit 1 2 3")); }, true},
        {"the hat moved into the ground block",
         [](const LevelDocument& d) {
             const std::size_t hat = lineWith(d, "hat");
             // The hat drops from 10 6 0 to 10 1 0, the height of the ground block's own position.
             return std::make_pair(hat, moved(d, hat, {0, -5, 0}));
         },
         false},
        {"a block named for Santa",
         [](const LevelDocument& d) {
             return std::make_pair(lineWith(d, "block"), std::string("block Santa 0 1 0 10 2 10"));
         }, false},
        {"a block moved past the limit",
         [](const LevelDocument& d) {
             const std::size_t block = lineWith(d, "block");
             return std::make_pair(block, moved(d, block, {0, 0, 20000}));
         },
         false},
        {"a platform whose path no longer moves",
         [](const LevelDocument& d) {
             // Both path points are 0 3 20, so the platform would have nowhere to go.
             return std::make_pair(lineWith(d, "platform"), std::string("platform floe 8 1 8 3 back 0 3 20 0 3 20"));
         },
         false},
        {"a line break inside a line", [](const LevelDocument& d) {
             // Taken as it stands, this text would turn one line into two and shift the index of
             // every line below.
             return std::make_pair(lineWith(d, "block"), std::string("tree 1 2 3\ntre 1 2 3"));
         }, false},
    };
    for (const Case& c : cases) {
        LevelDocument document = opened(kPlayersLevel);
        std::string error;
        // Puts one accepted change in the history, so the undo at the end can tell whether the
        // refusal added a step or lost one.
        ASSERT_TRUE(document.insertLine(0, "# before", error));
        const auto revision = document.revision();
        auto [index, text] = c.change(document);
        const bool taken = c.insert ? document.insertLine(index, text, error) : document.replaceLine(index, text, error);
        EXPECT_FALSE(taken) << c.what;
        EXPECT_EQ(document.text(), "# before\n" + kPlayersLevel) << c.what;
        EXPECT_EQ(document.revision(), revision) << c.what;
        // A text with a line break is left out of the comparison, because the reader would simply
        // see two lines; the document has to object itself.
        if (text.find('\n') == std::string::npos) {
            // The reader's own line for the text the change would have made.
            std::string would = document.text();
            std::size_t start = 0;
            // Steps over index line ends to reach the offset where that line begins; for index 9
            // it passes nine of them.
            for (std::size_t i = 0; i < index; ++i)
                start = would.find('\n', start) + 1;
            if (c.insert)
                would.insert(start, text + "\n");
            else
                would.replace(start, would.find('\n', start) - start, text);
            // Path and line number are part of the message, so the refusal must also point at the
            // right line.
            EXPECT_EQ(error, readerError(would)) << c.what;
        } else {
            EXPECT_NE(error.find("line break"), std::string::npos) << error;
        }
        ASSERT_TRUE(document.undo()) << "the change before the refusal is still there to undo";
        EXPECT_EQ(document.text(), kPlayersLevel);
    }
}

TEST(LevelDocument, ALevelIsBuiltFromNothingOneLineAtATime)
{
    // An empty text is a valid draft, and so is each step on the way, even a title with no rabbit
    // yet.
    LevelDocument document = opened("");
    std::string error;
    for (const char* line : {"title From nothing", "rabbit 0 5 0", "block ground 0 1 0 40 2 40", "hat 10 6 0"}) {
        ASSERT_TRUE(document.insertLine(document.lineCount(), line, error)) << line << ": " << error;
    }
    EXPECT_EQ(document.text(), "title From nothing\nrabbit 0 5 0\nblock ground 0 1 0 40 2 40\nhat 10 6 0\n");
    EXPECT_EQ(document.plan().title, "From nothing");
    ASSERT_EQ(document.plan().pieces.size(), 3u);
    EXPECT_EQ(document.lineOf(document.plan().pieces[2]), 3u);

    std::istringstream in(document.text());
    LevelPlan plan;
    // The same text passed as a draft; parse also asks for what a game needs. Its message counts
    // lines from 1, so :4 is the hat's line, the last one.
    EXPECT_FALSE(LevelFile::parse(in, kPath, plan, error)) << "not yet a level to play";
    EXPECT_EQ(error, "ERROR: levels/mine.txt:4: no Santa");

    LevelDocument broken;
    EXPECT_FALSE(broken.open("rabbit 0 0 0\ntre 1 2 3\n", kPath, error));
    EXPECT_EQ(error, "ERROR: levels/mine.txt:2: unknown object \"tre\"");
}

TEST(PieceLine, ANewLineOfEveryKindIsOneTheReaderTakes)
{
    // The fraction and the negative value show that a position survives being written as text and
    // read back.
    const glm::vec3 at{12.5f, 3, -40};
    for (const LevelLineKind& kind : LevelFile::lineKinds()) {
        const PieceLine line = PieceLine::fresh(kind, at, kind.word + "1");
        std::istringstream in(line.text() + "\n");
        LevelPlan plan;
        std::string error;
        EXPECT_TRUE(LevelFile::parseDraft(in, kPath, plan, error)) << line.text() << ": " << error;
        glm::vec3 where;
        if (line.position(kind, where))
            EXPECT_EQ(where, at) << line.text();
    }
    // The second path point lies 20 further along x, 12.5 to 32.5, so a new platform already has a
    // path that moves.
    EXPECT_EQ(PieceLine::fresh(kindOf("platform"), at, "floe1").text(),
              "platform floe1 8 1 8 3 back 12.5 3 -40 32.5 3 -40");
}

TEST(PieceLine, MovesTurnsAndSizesWriteTheFieldsTheyMeanAndNoOther)
{
    struct Case {
        const char* before;
        std::function<bool(PieceLine&, const LevelLineKind&)> edit;
        const char* after;
    };
    // Turning swaps the x and z sizes, 15 2 10 to 10 2 15. A platform's path turns about its first
    // point: 20 along x from 10 0 10 becomes 20 along z, ending at 10 0 30. A tree has nothing to
    // turn, so turn returns false and the text must stay the same.
    const Case cases[] = {
        {"tree 1 2 3 # by the path", [](PieceLine& l, const LevelLineKind& k) { l.moveBy(k, {0.1f, 0.2f, -3}); return true; },
         "tree 1.1 2.2 0 # by the path"},
        {"platform lift 4 1 4 2 loop 0 0 0  0 10 0 5 10 0",
         [](PieceLine& l, const LevelLineKind& k) { l.moveBy(k, {1, 1, 1}); return true; },
         "platform lift 4 1 4 2 loop 1 1 1  1 11 1 6 11 1"},
        {"iceblock step  0 0 0  15 2 10", [](PieceLine& l, const LevelLineKind& k) { return l.turn(k); },
         "iceblock step  0 0 0  10 2 15"},
        {"platform floe 8 1 4 3 back 10 0 10 30 0 10", [](PieceLine& l, const LevelLineKind& k) { return l.turn(k); },
         "platform floe 4 1 8 3 back 10 0 10 10 0 30"},
        {"tree 1 2 3", [](PieceLine& l, const LevelLineKind& k) { return !l.turn(k); }, "tree 1 2 3"},
        {"block b 0 0 0 1 1 1", [](PieceLine& l, const LevelLineKind& k) { l.setSize(k, {2, 0.5f, 3}); return true; },
         "block b 0 0 0 2 0.5 3"},
    };
    for (const Case& c : cases) {
        PieceLine line(c.before);
        EXPECT_TRUE(c.edit(line, kindOf(line.word()))) << c.before;
        EXPECT_EQ(line.text(), c.after) << c.before;
    }
    EXPECT_EQ(PieceLine("   # only a comment").text(), "   # only a comment");
    EXPECT_EQ(PieceLine("   # only a comment").word(), "");
    // A tiny negative value must be written as 0, without a minus sign.
    EXPECT_EQ(PieceLine::numberText(-0.0001f), "0");
    EXPECT_EQ(PieceLine::numberText(0.1f + 0.2f), "0.3");
}
