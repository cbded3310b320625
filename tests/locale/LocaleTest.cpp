/*
 * Runs the text and language code from bytes up to a translated string: UTF-8 decoding, parsing of
 * compiled gettext catalogues, the choice of languages from a setting and the environment, filling
 * values into a text, and the search for the catalogue folder. The lower tests work on data made
 * in memory: moFile lays out catalogue bytes that the parser reads or, once patched, refuses, and
 * fakeEnvironment stands in for the process environment. The translation tests use the real
 * environment and the built catalogues instead. There useLanguage changes what later tr calls
 * return for the whole process, so their fixture goes back to English after each test.
 */
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "locale/Catalogue.h"
#include "locale/Language.h"
#include "locale/Translation.h"
#include "locale/Utf8.h"
#include "tests/app/TempWorkDir.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/ScopedEnv.h"

namespace {

TEST(Utf8, DecodesWellFormedSequencesAndTakesOneByteOfEachBrokenOne)
{
    // A broken sequence gives one bad mark per byte, not one for the whole: the surrogate ED A0 80
    // decodes to three. That way a letter after a cut sequence survives, as the x after C3 does.
    struct Case {
        std::string bytes;
        std::vector<char32_t> codePoints;
        bool valid;
    };
    const char32_t bad = kNotUtf8;
    const std::vector<Case> cases{
        {"Kesto", {'K', 'e', 's', 't', 'o'}, true},
        {"J\xC3\xA4rvi", {'J', 0xE4, 'r', 'v', 'i'}, true},
        {"\xE2\x82\xAC\xC5\x93", {0x20AC, 0x153}, true},             // euro sign, oe ligature
        {"\xF0\x9F\x90\x87", {0x1F407}, true},                        // a rabbit, four bytes
        {"\xEF\xBF\xBD", {0xFFFD}, true},                             // the replacement character itself
        {"\xC3", {bad}, false},                                       // cut short at the end
        {"\xC3x", {bad, 'x'}, false},                                 // cut short by a letter
        {"\xA4x", {bad, 'x'}, false},                                 // a lone continuation byte
        {"\xC0\xAF", {bad, bad}, false},                              // overlong '/'
        {"\xE0\x80\x80", {bad, bad, bad}, false},                     // overlong NUL
        {"\xED\xA0\x80", {bad, bad, bad}, false},                     // a surrogate
        {"\xF4\x90\x80\x80", {bad, bad, bad, bad}, false},            // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", {bad, bad, bad, bad, bad}, false},   // five-byte form
        {"\xFF", {bad}, false},
        {"", {}, true},
    };
    // The three functions must agree on each input: the count includes the marks for broken bytes,
    // so "\xC3x" counts as 2 although it is not valid.
    for (const Case& c : cases) {
        std::vector<char32_t> decoded;
        forEachCodePoint(c.bytes, [&](char32_t codePoint, bool) { decoded.push_back(codePoint); });
        EXPECT_EQ(decoded, c.codePoints) << c.bytes;
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(codePointCount(c.bytes), c.codePoints.size()) << c.bytes;
    }
}

TEST(Utf8, ControlCharactersAreC0DelAndC1)
{
    // The values sit on the edges of the ranges: 0x1F is a control and 0x20 is not, 0x7E is not
    // and 0x7F is, 0x9F is and 0xA0 is not.
    for (const char32_t control : {0x00u, 0x09u, 0x1Fu, 0x7Fu, 0x85u, 0x9Fu})
        EXPECT_TRUE(isControl(control)) << static_cast<unsigned>(control);
    for (const char32_t letter : {0x20u, 0x7Eu, 0xA0u, 0xE4u, 0x20ACu, 0x1F407u})
        EXPECT_FALSE(isControl(letter)) << static_cast<unsigned>(letter);
}

// A compiled catalogue as msgfmt lays it out (little-endian, or big-endian when swapped), from
// pairs sorted by their original text; no hash table.
std::string moFile(const std::map<std::string, std::string>& pairs, bool bigEndian = false)
{
    std::string bytes;
    // Appends a 32-bit value byte by byte, so the result does not depend on the byte order of the
    // machine running the test. Big-endian starts with a shift of 24, little-endian with 0.
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((value >> (bigEndian ? 8 * (3 - i) : 8 * i)) & 0xFF);
    };
    const auto count = static_cast<std::uint32_t>(pairs.size());
    // The header is seven words, 28 bytes, followed by two tables of 8-byte entries (length,
    // offset) and then the strings. With the four pairs of kSample the originals' table starts at
    // 28, the translations' at 60 and the strings at 92.
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t strings = translations + 8 * count;
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);
    word(0);
    std::string pool;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> originalEntries;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> translationEntries;
    for (const auto& [original, translation] : pairs) {
        // The offset is taken before the string joins the pool, and the length leaves out the
        // closing NUL. In kSample the empty header text sits at 92, "Bring Santa his hat!" at 93
        // and, 21 bytes later, "Paused" at 114.
        originalEntries.emplace_back(static_cast<std::uint32_t>(original.size()), strings + static_cast<std::uint32_t>(pool.size()));
        pool += original + '\0';
    }
    // A second pass, so that the translations follow all the originals in the pool; both passes
    // use the map's order, which keeps entry i of one table matched to entry i of the other.
    for (const auto& [original, translation] : pairs) {
        translationEntries.emplace_back(static_cast<std::uint32_t>(translation.size()), strings + static_cast<std::uint32_t>(pool.size()));
        pool += translation + '\0';
    }
    for (const auto& [length, offset] : originalEntries) {
        word(length);
        word(offset);
    }
    for (const auto& [length, offset] : translationEntries) {
        word(length);
        word(offset);
    }
    // The offsets hold only because exactly `strings` bytes were written before the pool: the
    // header and both tables.
    return bytes + pool;
}

// The map sorts these as "", "Bring Santa his hat!", "Paused", "untranslated", and the refusal
// cases below count on it: string 1 is the Santa line and string 3 is "untranslated".
const std::map<std::string, std::string> kSample{
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Paused", "Tauko"},
    {"Bring Santa his hat!", "Vie joulupukille hattu!"},
    {"untranslated", ""},
};

TEST(Catalogue, ReadsTheTranslationsInEitherByteOrder)
{
    for (const bool bigEndian : {false, true}) {
        std::string why;
        const auto catalogue = Catalogue::parse(moFile(kSample, bigEndian), why);
        ASSERT_TRUE(catalogue) << why;
        ASSERT_TRUE(catalogue->find("Paused"));
        EXPECT_EQ(*catalogue->find("Paused"), "Tauko");
        EXPECT_EQ(*catalogue->find("Bring Santa his hat!"), "Vie joulupukille hattu!");
        EXPECT_FALSE(catalogue->find("")) << "the header is no translation";
        EXPECT_FALSE(catalogue->find("untranslated")) << "an empty translation leaves the English";
        EXPECT_FALSE(catalogue->find("Gameover"));
        // Two of the four pairs count: neither the header nor the empty translation is kept as an
        // entry.
        EXPECT_EQ(catalogue->size(), 2u);
    }
}

TEST(Catalogue, RefusesBytesThatAreNoWellFormedCatalogue)
{
    const std::string good = moFile(kSample);
    // Overwrites one little-endian word in a copy of the good file, so each case differs from a
    // readable catalogue in a single field.
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // The huge values also catch sums that wrap in 32 bits: a table at 0xFFFFFFF0 with 32 bytes of
    // entries would seem to end at 16, inside the file. Entry 1 of the originals lies at 28 + 8,
    // its length first and its offset 4 bytes on. With length 2 the byte after "Br" is a letter,
    // not NUL. The last byte of the file is the NUL of string 3's empty translation, so cutting it
    // off breaks that string alone.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "too short for a catalogue"},
        {good.substr(0, 27), "too short for a catalogue"},
        {"#: a po file, not compiled\nmsgid \"\"\nmsgstr \"\"\n", "not a compiled catalogue (.mo)"},
        {patched(4, 0x20000), "a catalogue revision this game does not read"},
        {patched(8, 0x10000000), "its string tables run past the end of the file"},   // count
        {patched(12, 0xFFFFFFF0), "its string tables run past the end of the file"},  // originals' table
        {patched(16, static_cast<std::uint32_t>(good.size())), "its string tables run past the end of the file"},
        {patched(28 + 8 + 4, 0xFFFFFFF0), "string 1 lies outside the file"},         // an original's offset
        {patched(28 + 8, 0xFFFFFFFF), "string 1 lies outside the file"},             // an original's length
        {patched(28 + 8, 2), "string 1 lies outside the file"},                      // no NUL after it
        {good.substr(0, good.size() - 1), "string 3 lies outside the file"},          // the last NUL cut off
    };
    for (const auto& [bytes, reason] : cases) {
        std::string why;
        EXPECT_FALSE(Catalogue::parse(bytes, why)) << reason;
        EXPECT_EQ(why, reason);
    }
    std::string why;
    EXPECT_FALSE(Catalogue::read("no/such/kesto.mo", why));
    EXPECT_EQ(why, "cannot open no/such/kesto.mo");
}

// An environment of its own: the names given, nothing else.
Environment fakeEnvironment(std::map<std::string, std::string> variables)
{
    // The closure owns the map, and the pointer it returns points into it, so a value may be used
    // only while this Environment lives.
    return [variables = std::move(variables)](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(Language, FollowsTheSettingThenLanguageThenTheLocaleVariables)
{
    struct Case {
        std::string setting;
        std::map<std::string, std::string> environment;
        std::vector<std::string> wanted;
    };
    // LANGUAGE goes before LC_ALL, then LC_MESSAGES, then LANG. A name with a region is followed
    // by its bare language, with the encoding and the @ part dropped: de_AT@euro gives de_AT, then
    // de. With nothing set the list is empty, whereas the C and POSIX locales ask for English.
    const std::vector<Case> cases{
        {"", {}, {}},
        {"", {{"LANG", "C.UTF-8"}}, {"en"}},
        {"", {{"LANG", "POSIX"}}, {"en"}},
        {"", {{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {"", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR", "fr"}},
        {"", {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "fi_FI.UTF-8"}}, {"fi_FI", "fi"}},
        {"", {{"LC_ALL", "fi_FI.UTF-8"}, {"LANGUAGE", "fr:de"}}, {"fr", "de"}},
        {"", {{"LANGUAGE", "de_AT@euro:en:fi"}}, {"de_AT", "de", "en"}}, // English ends the list
        {"", {{"LANGUAGE", ""}, {"LANG", "fi_FI.UTF-8"}}, {"fi_FI", "fi"}}, // an empty variable is unset
        {"fi", {{"LANGUAGE", "de"}}, {"fi"}},                                // the setting wins
        {"en", {{"LANGUAGE", "de"}}, {"en"}},
        {"", {{"LANGUAGE", "../../etc:x/y:fi"}}, {"fi"}}, // nothing that is no language name
        {"en_GB", {}, {"en"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wantedLanguages(c.setting, fakeEnvironment(c.environment)), c.wanted) << c.setting;
}

TEST(Translation, FillInPutsTheValuesInOrderWhateverTheTranslationHolds)
{
    EXPECT_EQ(fillIn("Finished in %s (best %s)", {"1:26.88", "1:20.50"}), "Finished in 1:26.88 (best 1:20.50)");
    EXPECT_EQ(fillIn("%s: controls", {"F1"}), "F1: controls");
    EXPECT_EQ(fillIn("100%% %s", {"snow"}), "100% snow");
    // Placeholders without a value become empty, which leaves the two spaces between them; values
    // left over, as in the next check, are dropped.
    EXPECT_EQ(fillIn("%s %s %s", {"a"}), "a  ") << "a translation with one %s too many";
    EXPECT_EQ(fillIn("no value", {"a", "b"}), "no value");
    EXPECT_EQ(fillIn("%d %n %", {"a"}), "%d %n %") << "no other conversion is read";
}

class TranslationTest : public ::testing::Test {
protected:
    // The chosen language outlives a test, so it is reset here; this body runs before the
    // ScopedEnv members are destroyed.
    ~TranslationTest() override { useEnglish(); }
    // The three variables that go before LANG are cleared, and LANG names the C locale, so the
    // language of the developer's machine cannot decide a result.
    ScopedEnv language{"LANGUAGE", std::nullopt};
    ScopedEnv all{"LC_ALL", std::nullopt};
    ScopedEnv messages{"LC_MESSAGES", std::nullopt};
    ScopedEnv lang{"LANG", "C.UTF-8"};
};

TEST_F(TranslationTest, TheBuiltCataloguesSpeakTheirLanguages)
{
    const std::map<std::string, std::string> goal{
        {"de", "Bring Santa seine Mütze!"}, {"fr", "Rends son bonnet au père Noël !"}, {"fi", "Vie joulupukille hattu!"}};
    for (const auto& [code, text] : goal) {
        // A new capture for each language, so the check for silence covers this one call.
        CaptureStdout output;
        EXPECT_EQ(useLanguage(code, KESTO_CATALOGUES), code);
        EXPECT_EQ(output.text(), "") << "a catalogue found says nothing";
        EXPECT_EQ(std::string(tr("Bring Santa his hat!")), text);
        EXPECT_EQ(tr(std::string("The village")) == "The village", false) << code;
        EXPECT_STREQ(tr("a text no catalogue has"), "a text no catalogue has");
    }
    useEnglish();
    EXPECT_STREQ(tr("Bring Santa his hat!"), "Bring Santa his hat!");
}

TEST_F(TranslationTest, TheEnvironmentChoosesUnlessTheSettingDoes)
{
    setenv("LANGUAGE", "fi", 1);
    EXPECT_EQ(useLanguage("", KESTO_CATALOGUES), "fi");
    EXPECT_STREQ(tr("Paused"), "Tauko");
    // LANGUAGE still says fi here, which is what shows that the setting wins.
    EXPECT_EQ(useLanguage("fr", KESTO_CATALOGUES), "fr");
    EXPECT_STREQ(tr("Paused"), "Pause");
    // LANGUAGE has to go first, or it would hide the LANG set next.
    unsetenv("LANGUAGE");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(useLanguage("", KESTO_CATALOGUES), "de") << "de_DE falls back to de";
    EXPECT_STREQ(tr("You won"), "Gewonnen");
    // LANG still asks for German and the German catalogue is in use, so this shows that the
    // setting en drops a loaded translation.
    EXPECT_EQ(useLanguage("en", KESTO_CATALOGUES), "en");
    EXPECT_STREQ(tr("You won"), "You won");
}

TEST_F(TranslationTest, AnUnknownLanguageOrABrokenCatalogueSaysSoOnceAndStaysEnglish)
{
    {
        // The captures sit in blocks of their own so that one ends before the next begins, and
        // each sees only its own message.
        CaptureStdout output;
        EXPECT_EQ(useLanguage("xx", KESTO_CATALOGUES), "en");
        EXPECT_EQ(output.text(), "Language xx: no translation; English instead\n");
    }
    EXPECT_STREQ(tr("Paused"), "Paused");
    {
        CaptureStdout output;
        EXPECT_EQ(useLanguage("../de", KESTO_CATALOGUES), "en") << "no folder outside the catalogues";
        EXPECT_EQ(output.text(), "Language ../de: no translation; English instead\n");
    }

    TempWorkDir dir;
    // The text is 39 bytes, more than the 28 of a header, so it is refused for not being a
    // catalogue and not for being too short.
    dir.write("locale/de/LC_MESSAGES/kesto.mo", "not a catalogue at all, but long enough");
    const std::string folder = (dir.path / "locale").string();
    {
        CaptureStdout output;
        EXPECT_EQ(useLanguage("de", folder), "en");
        EXPECT_EQ(output.text(), "Language de: " + folder + "/de/LC_MESSAGES/kesto.mo: not a compiled catalogue (.mo); "
                                 "English instead\n");
    }
    EXPECT_STREQ(tr("Paused"), "Paused");
    {
        CaptureStdout output;
        EXPECT_EQ(useLanguage("fi", ""), "en") << "no catalogue folder at all";
        EXPECT_EQ(output.text(), "Language fi: no translation; English instead\n");
    }
}

TEST(CatalogueFolder, BesideTheInstalledProgramElseTheBuildTree)
{
    // The installed layout is found from the program's path as ../share/locale, the build layout
    // as locale beside the program. A program with neither, or an empty path, gives an empty
    // folder name, which useLanguage answers with English.
    TempWorkDir dir;
    dir.write("prefix/games/kesto", "");
    dir.write("prefix/share/locale/de/LC_MESSAGES/kesto.mo", "");
    dir.write("build/kesto", "");
    dir.write("build/locale/de/LC_MESSAGES/kesto.mo", "");
    EXPECT_EQ(catalogueFolder((dir.path / "prefix/games/kesto").string()), (dir.path / "prefix/share/locale").string());
    EXPECT_EQ(catalogueFolder((dir.path / "build/kesto").string()), (dir.path / "build/locale").string());
    EXPECT_EQ(catalogueFolder((dir.path / "elsewhere/kesto").string()), "");
    EXPECT_EQ(catalogueFolder(""), "");
}

} // namespace
