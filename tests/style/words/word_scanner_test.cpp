#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "encodings/linebreak/line_break_table.h"
#include "encodings/tables/char_table_store.h"
#include "platform/graphics/font_manager.h"
#include "platform/host_platform_factory.h"
#include "style/fonts/font_switch.h"
#include "style/fonts/platform_font_list.h"
#include "style/fonts/style_table.h"
#include "style/words/word_scanner.h"

namespace velka {
namespace {

// A platform with a Latin face (0) and a face that also shows Hiragana and
// the CJK ideographs (1).
class TwoFacesFactory : public HostPlatformFactory {
public:
    [[nodiscard]] int CreateFontManager(FontManager*& out) override {
        out = new FontManager(std::vector<host::FontFamily>{
            {u"DejaVu Sans", host::kVariablePitch | host::kFamilySwiss},
            {u"WenQuanYi Zen Hei", host::kVariablePitch | host::kFamilySwiss},
        });
        return 0;
    }
};

// The conversion tables give the line-break classes and the Unicode
// blocks; the style table gives the faces.
class WordScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CharTableStore::Create(store_, VELKA_BINARY_DIR "/chartables.bin"), 0);
        SetGlobalCharTableStore(store_);
        LineBreakTable::Load();
        GlobalPlatformFactory = &factory_;
        table_.reset(StyleTable::Create());
        ASSERT_TRUE(table_);
        for (int block : {0, 1}) table_->GetFontInfo(0)->unicode_ranges.set(block);
        for (int block : {0, 1, 49, 50, 59}) table_->GetFontInfo(1)->unicode_ranges.set(block);
    }
    void TearDown() override {
        table_.reset();
        GlobalPlatformFactory = nullptr;
        LineBreakTable::Release();
        SetGlobalCharTableStore(nullptr);
        delete store_;
    }

    // Every word of the text as its characters, then "|" and its flags: s
    // white space follows, b a forced break, t a tab, j the last character
    // is CJK, f and the font number when the word took one; then "|" and
    // the characters consumed behind the word.
    std::vector<std::u16string> Scan(const std::u16string& text, int mode, bool wrap = false,
                                     bool nbsp_breaks = false, bool fonts = false) {
        FontSwitchState state;
        state.Init(table_.get(), 0);
        WordScanOptions options;
        options.mode = mode;
        options.wrap_at_spaces = wrap;
        options.nbsp_breaks = nbsp_breaks;
        if (fonts) {
            options.table = table_.get();
            options.fonts = &state;
        }
        std::vector<std::u16string> words;
        const char16_t* position = text.data();
        const char16_t* end = text.data() + text.size();
        for (int guard = 0; guard < 100; ++guard) {
            const char16_t* start = position;
            WordInfo word;
            word.SetFontNumber(WordInfo::kNoFont);
            if (!ScanNextWord(position, end, word, options)) break;
            EXPECT_GT(position, start) << "every word moves on";
            std::u16string out(start, start + word.length);
            out += u"|";
            if (word.flags & WordInfo::kSpaceFollows) out += u"s";
            if (word.flags & WordInfo::kForcedBreak) out += u"b";
            if (word.flags & WordInfo::kTab) out += u"t";
            if (!(word.flags & WordInfo::kNotCjk)) out += u"j";
            if (word.FontNumber() != WordInfo::kNoFont) out += u"f" + std::u16string(1, u'0' + word.FontNumber());
            out += u"|" + std::u16string(start + word.length, position);
            words.push_back(out);
        }
        return words;
    }

    TwoFacesFactory factory_;
    CharTableStore* store_ = nullptr;
    std::unique_ptr<StyleTable> table_;
};

using Words = std::vector<std::u16string>;

TEST_F(WordScannerTest, NormalTextBreaksAtSpacesAndBreakOpportunities) {
    struct Case {
        std::u16string text;
        Words words;
    };
    const Case cases[] = {
        {u"ab cd", {u"ab|s| ", u"cd||"}},
        {u"ab \t\n\r cd", {u"ab|s| \t\n\r ", u"cd||"}},  // every kind of space collapses behind
        {u"ab\u000Bcd", {u"ab|sb|\u000B", u"cd||"}},     // a vertical tab forces a break
        {u"\u00AD", {u"\u00AD||"}},                      // a soft hyphen alone is a word
        {u"co\u00ADop", {u"co||", u"\u00AD||", u"op||"}},
        {u"well-known", {u"well-||", u"known||"}},
        {u"a\u00A0b c", {u"a\u00A0b|s| ", u"c||"}},     // a no-break space holds
        {u"a\u200Bb", {u"a\u200B||", u"b||"}},  // a zero-width space stays in its word, a break after it
        {u"abcあい", {u"abc||", u"あ|j|", u"い|j|"}},    // Latin then hiragana; ideographs break
        {u"x\u3000y", {u"x\u3000||", u"y||"}},  // so does the ideographic space
        {u"  lead", {u"|s|  ", u"lead||"}},
        {u"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.text, 0), c.words) << std::string(c.text.begin(), c.text.end());
}

TEST_F(WordScannerTest, NoBreakSpacesBreakWhenAsked) {
    EXPECT_EQ(Scan(u"a\u00A0b", 0, false, true), (Words{u"a|s|\u00A0", u"b||"}));
}

TEST_F(WordScannerTest, PunctuationAndAddresses) {
    Words url = Scan(u"see http://example.com/a-b, ok.", 0);
    ASSERT_FALSE(url.empty());
    std::u16string joined;
    for (const std::u16string& word : url) joined += word.substr(0, word.find(u'|'));
    EXPECT_EQ(joined, u"seehttp://example.com/a-b,ok.") << "every character lands in some word";
    EXPECT_EQ(url.front(), u"see|s| ");
    EXPECT_EQ(url.back(), u"ok.||") << "a full stop stays with its word";
    bool split_after_hyphen = false;
    for (const std::u16string& word : url) split_after_hyphen |= word.rfind(u"-|", std::u16string::npos) != std::u16string::npos;
    EXPECT_TRUE(split_after_hyphen) << "a line may break after the hyphen";
    EXPECT_EQ(Scan(u"(quoted)", 0), (Words{u"(quoted)||"})) << "brackets hold to their word";
}

TEST_F(WordScannerTest, NowrapIgnoresBreakClassesButNotSpaces) {
    EXPECT_EQ(Scan(u"well-known abcあい", kWhiteSpaceNowrap), (Words{u"well-known|s| ", u"abcあい|j|"}));
}

TEST_F(WordScannerTest, PreKeepsSpacesAndEndsAtLineBreaks) {
    struct Case {
        std::u16string text;
        bool wrap;
        Words words;
    };
    const Case cases[] = {
        {u"ab cd\r\nef", false, {u"ab cd|b|\r\n", u"ef||"}},  // CR LF consumed together
        {u"a\tb", false, {u"a||", u"|t|\t", u"b||"}},
        {u"ab  cd", true, {u"ab  |s|", u"cd||"}},               // wrapping: the spaces end the word
        {u"ab\ncd", true, {u"ab|sb|\n", u"cd||"}},
        {u"\u00ADab\u00ADc", false, {u"\u00ADab||", u"\u00ADc||"}},
        {u"abあい", false, {u"ab||", u"あい|j|"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scan(c.text, kWhiteSpacePre, c.wrap), c.words) << std::string(c.text.begin(), c.text.end());
}

TEST_F(WordScannerTest, PreWrapCountsItsSpacesAndTakesTabsAndBreaks) {
    EXPECT_EQ(Scan(u"ab  cd", kWhiteSpacePreWrap), (Words{u"ab  |s|", u"cd||"}));
    EXPECT_EQ(Scan(u"ab\tcd", kWhiteSpacePreWrap), (Words{u"ab|s|", u"|st|\t", u"cd||"}));
    EXPECT_EQ(Scan(u"ab \r\ncd", kWhiteSpacePreWrap), (Words{u"ab |sb|\r\n", u"cd||"}));
}

TEST_F(WordScannerTest, AWordEndsWhereAnotherFaceMustTakeOver) {
    // The ideographs need face 1; the Latin text after them goes back to
    // the preferred face 0.
    Words words = Scan(u"ab中文 cd", 0, false, false, true);
    EXPECT_EQ(words, (Words{u"ab|f0|", u"中|jf1|", u"文|sjf1| ", u"cd|f0|"}));
    EXPECT_EQ(Scan(u"ab中文", kWhiteSpaceNowrap, false, false, true), (Words{u"ab|f0|", u"中文|jf1|"}));
}

// A character beyond the first 65536 (an emoji, U+1F600) is two UTF-16
// units: no face, line break or mode may part them, or each half is drawn
// as a box of its own.
TEST_F(WordScannerTest, ASurrogatePairStaysInOneWord) {
    struct Case {
        int mode;
        bool fonts;
        Words words;
    };
    const Case cases[] = {
        {0, false, {u"a\U0001F600b||"}},
        {0, true, {u"a|f0|", u"\U0001F600b|f0|"}},
        {kWhiteSpaceNowrap, true, {u"a|f0|", u"\U0001F600b|f0|"}},
        {kWhiteSpacePre, true, {u"a|f0|", u"\U0001F600b|f0|"}},
        {kWhiteSpacePreWrap, false, {u"a\U0001F600b||"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scan(u"a\U0001F600b", c.mode, false, false, c.fonts), c.words) << c.mode << " fonts " << c.fonts;
    EXPECT_EQ(Scan(u"\U0001F600\U0001F600", 0, false, false, true), (Words{u"\U0001F600\U0001F600|f0|"}));
}

TEST(CollapsibleWhitespaceTest, OnlyBreakableWhiteSpaceCollapses) {
    struct Case {
        std::u16string text;
        int expected;
    };
    const Case cases[] = {
        {u"", 1}, {u" \t\r\n", 1}, {u"\u000B \u200B", 1}, {u" \u00A0 ", 0}, {u"\u3000", 0}, {u" x ", 0},
        {u"\f", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCollapsibleWhitespace(c.text.data(), static_cast<int>(c.text.size())), c.expected);
}

}  // namespace
}  // namespace velka
