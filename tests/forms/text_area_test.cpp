// The text area and its layout: CR LF storage, wrapping (at the view width,
// between the characters of a long word, by the line-break classes), caret
// to point and back, soft breaks in the exported text, remembered columns,
// the edit actions, undo, scrolling and searching.

#include <string>
#include <vector>

#include "encodings/linebreak/line_break_table.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/textarea/text_area_widget.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "widget_fixture.h"

namespace velka {
namespace {

// One text area in a container, with a listener that records what it reports. Start sets the text
// and the caret, Act and Type send user actions through OnUserAction, and Shown, Text and Lines
// turn the result into strings to compare.
class TextAreaTest : public test::WidgetTest {
protected:
    void SetUp() override {
        test::WidgetTest::SetUp();
        // The table is loaded before the first text is laid out and released in TearDown before
        // the base fixture goes.
        LineBreakTable::Load();
        container_ = MakeContainer({0, 0, 500, 400});
        area_ = Add(container_->GetRoot(), new TextAreaWidget, {10, 10, 200, 120});
        area_->SetFont(FontNumber(u"Liberation Mono"), 13, false, 4, kAlignLeft, 0);
        area_->SetListener(&listener_, true);
        // The height goes from 120 to 121, so this is a real change of rectangle and not a repeat
        // of the one given to Add.
        area_->SetRect({10, 10, 200, 121}, true);
    }
    void TearDown() override {
        LineBreakTable::Release();
        test::WidgetTest::TearDown();
    }
    TextAreaLayout& Layout() { return area_->Layout(); }
    // The width of n characters of the monospaced font.
    int Chars(int n) {
        // The device measures with the font in force, so the area's font has to be applied first.
        area_->ApplyFont();
        DrawingDevice* device = container_->GetDrawingDevice();
        return device->GetStringWidth(std::u16string(static_cast<std::size_t>(n), u'x').c_str(), n);
    }
    int Act(int number, int data = 0, const char16_t* text = nullptr) {
        UserAction action(number, data, text);
        return area_->OnUserAction(&action);
    }
    void Type(std::u16string_view keys) {
        // A line feed is sent as the Enter key; any other character is sent as its own code.
        for (char16_t key : keys) Act(kActionKeyPress, key == u'\n' ? static_cast<int>(kKeyEnter) : key);
    }
    std::u16string Text(bool soft_breaks = false) {
        std::u16string text;
        area_->GetTextWithBreaks(text, soft_breaks);
        return text;
    }
    // The text with the caret as "|" and the selection in brackets.
    std::u16string Shown() {
        std::u16string text = Text();
        int start = 0;
        int end = 0;
        area_->GetSelection(start, end);
        int caret = Layout().GetCaretOffset();
        std::u16string out;
        // The loop runs one past the last character so that a caret or a selection end at the end
        // of the text is shown too. The order of the checks puts the caret inside the brackets:
        // "[|bc]" has it at the start of the selection, "[bc|]" at the end.
        for (int i = 0; i <= static_cast<int>(text.size()); ++i) {
            if (area_->HasSelection() && i == start) out += u'[';
            if (i == caret) out += u'|';
            if (area_->HasSelection() && i == end) out += u']';
            if (i < static_cast<int>(text.size())) out += text[i];
        }
        return out;
    }
    // The caret is an offset into the stored text, where each line end counts as two: for "ab\ncd"
    // offset 4 is just before the c. What the listener heard during the setup is dropped, so a
    // test sees only what its own actions cause.
    void Start(const char16_t* text, int caret) {
        ASSERT_EQ(area_->SetText(text), 0);
        area_->ClearSelection();
        Layout().SetCaretOffset(caret);
        listener_.heard.clear();
    }
    // Each visual line's text.
    std::vector<std::u16string> Lines() {
        std::vector<std::u16string> lines(1);
        for (TextAreaRun* run = Layout().FirstRun(); run; run = run->NextRun()) {
            if (run->IsBreak()) {
                lines.emplace_back();
                continue;
            }
            lines.back() += run->text;
            // A line ends without a break run when its last run does not continue and more text
            // follows: that is a soft break.
            if (!run->continues && run->NextRun() && !run->NextRun()->IsBreak()) lines.emplace_back();
        }
        // The layout closes the text with a break run even if the text has no line end there,
        // which adds one empty line too many.
        lines.pop_back();
        return lines;
    }

    WidgetContainer* container_ = nullptr;
    TextAreaWidget* area_ = nullptr;
    test::RecordingListener listener_;
};

TEST_F(TextAreaTest, LineEndsAreStoredAsCrLf) {
    struct Case {
        const char16_t* initial;
        int caret;
        const char16_t* inserted;
        const char16_t* expected;
    };
    // A lone CR, a lone LF and a CR LF pair each become one CR LF. In the second case the six
    // characters inserted are stored as seven, so the caret goes from 1 to 8.
    const Case cases[] = {
        {u"", 0, u"a\nb", u"a\r\nb|"},
        {u"xy", 1, u"1\r2\r\n3", u"x1\r\n2\r\n3|y"},
        {u"ab", 2, u"\n\n", u"ab\r\n\r\n|"},
        {u"a\nb\rc", 0, u"", u"|a\r\nb\r\nc"},
    };
    for (const Case& test : cases) {
        Start(test.initial, test.caret);
        ASSERT_EQ(area_->InsertText(test.inserted, true), 0);
        EXPECT_EQ(Shown(), test.expected);
    }
    // The caret never stands between CR and LF.
    Start(u"ab\r\ncd", 3);
    // Offset 3 lies between the CR at 2 and the LF at 3, so the caret moves on to 4, the start of
    // the second line.
    EXPECT_EQ(Layout().GetCaretOffset(), 4);
    EXPECT_EQ(Layout().GetCaretY(), Layout().GetLineHeight());
}

TEST_F(TextAreaTest, WrappingBreaksAtTheViewWidthAndBetweenCharactersOfLongWords) {
    int view = Layout().GetViewWidth();
    int per_line = view / Chars(1);
    // Two words of per_line - 3 characters and a space make 2 * per_line - 5, which is more than
    // one line holds once per_line is above 5.
    ASSERT_GT(per_line, 8);
    std::u16string word(static_cast<std::size_t>(per_line - 3), u'a');
    Start((word + u" " + word).c_str(), 0);
    // The space stays at the end of the first line. The soft break appears as CR LF only in the
    // text exported with breaks and is not part of the stored text.
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{word + u" ", word}));
    EXPECT_EQ(Text(true), word + u" \r\n" + word);
    EXPECT_EQ(Text(false), word + u" " + word);
    char16_t buffer[8];
    // Seven characters leave the last place of the buffer for the terminating zero that the next
    // check relies on.
    EXPECT_EQ(area_->CopyText(buffer, 7, true), 7);
    EXPECT_EQ(std::u16string(buffer), word.substr(0, 7));

    // A word wider than the view, one character of it at least per line.
    std::u16string long_word(static_cast<std::size_t>(per_line * 2 + 3), u'b');
    Start(long_word.c_str(), 0);
    std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The word has 2 * per_line + 3 characters: two full lines and a rest of three.
    EXPECT_EQ(lines[0].size(), static_cast<std::size_t>(per_line));
    EXPECT_EQ(lines[2], u"bbb");
    area_->SetRect({10, 10, 30, 121}, true);
    EXPECT_LT(Layout().GetViewWidth(), Chars(2));
    // Not even two characters fit, yet each line must take one, or the wrapping would never get to
    // the end of the word.
    for (const std::u16string& line : Lines()) EXPECT_EQ(line.size(), 1u);

    // Without wrapping only hard breaks end lines.
    area_->SetRect({10, 10, 200, 121}, true);
    area_->SetWrap(false);
    area_->SetRect({10, 10, 200, 120}, true);
    Start((word + u" " + word + u"\n" + word).c_str(), 0);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{word + u" " + word, word}));
    EXPECT_EQ(Text(true), Text(false));
}

TEST_F(TextAreaTest, LineBreakClassesKeepCharactersOnTheirLine) {
    // ")" may not start a line, "(" may not end one.
    ASSERT_TRUE(LineBreakTable::GetClass(u')') & LineBreakTable::kNoBreakBefore);
    ASSERT_TRUE(LineBreakTable::GetClass(u'(') & LineBreakTable::kNoBreakAfter);
    int per_line = Layout().GetViewWidth() / Chars(1);
    // With the space and the "(" the line is exactly full: per_line - 2 + 1 + 1. The "(" would
    // fit, so only its class moves it to the next line.
    std::u16string head(static_cast<std::size_t>(per_line - 2), u'a');
    // The word "(b" would end the line with "(": the "(" goes along.
    Start((head + u" (bbbb").c_str(), 0);
    std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], head + u" ");
    EXPECT_EQ(lines[1], u"(bbbb");
    // The closing ")" that does not fit takes the character before it along.
    std::u16string full(static_cast<std::size_t>(per_line), u'c');
    // The c's fill the line, so the ")" alone would have to start the next one. The break goes one
    // character back instead.
    Start((full + u")").c_str(), 0);
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], u"c)");
}

TEST_F(TextAreaTest, PointsAndCaretsMapBothWays) {
    // As stored, the lines start at offsets 0, 12 and 16 and end at 10, 14 and 21.
    Start(u"first line\nab\nthird", 0);
    int line = Layout().GetLineHeight();
    struct Case {
        int x;
        int y;
        int offset;
    };
    int c = Chars(1);
    // A point past the middle of a character goes to its far side: three and a half characters and
    // a pixel give 4. Points above or below the text use the first or last line at the same x, so
    // 2 * c far below gives 16 + 2 = 18. Points far to the right give the end of the line, before
    // its CR.
    const Case cases[] = {
        {0, 0, 0},
        {3 * c + c / 2 + 1, 1, 4},
        {10000, 0, 10},
        {10000, line + 1, 14},
        {c, -50, 1},
        {2 * c, 10 * line, 18},
        {10000, 10 * line, 21},
    };
    for (const Case& test : cases) {
        Layout().MoveCaretToPoint(test.x, test.y);
        EXPECT_EQ(Layout().GetCaretOffset(), test.offset) << test.x << "," << test.y;
        int x = Layout().GetCaretX();
        int y = Layout().GetCaretY();
        Layout().MoveCaretToPoint(x, y);
        EXPECT_EQ(Layout().GetCaretOffset(), test.offset) << "back from " << x << "," << y;
    }
}

TEST_F(TextAreaTest, LineMovesAimAtTheRememberedColumn) {
    Start(u"a long first line\nab\nanother long line", 11);
    // This step from 11 to 12 sets the column that the line moves below aim at.
    Act(kActionNextCharacter);
    int column = Layout().GetCaretX();
    Act(kActionNextLine);
    EXPECT_EQ(Shown(), u"a long first line\r\nab|\r\nanother long line");
    // "ab" is too short for the column, so the caret stood at its end, but the remembered column
    // was not cut down to it.
    Act(kActionNextLine);
    EXPECT_EQ(Layout().GetCaretX(), column);
    // The third line starts at 17 + 2 + 2 + 2 = 23: the first line, its CR LF, "ab" and its CR LF.
    EXPECT_EQ(Layout().GetCaretOffset(), 23 + 12);
    Act(kActionPreviousLine);
    Act(kActionPreviousLine);
    EXPECT_EQ(Layout().GetCaretOffset(), 12);
    Act(kActionGoToEnd);
    EXPECT_EQ(Layout().GetCaretOffset(), static_cast<int>(Text().size()));
    Act(kActionRangeGoToStart);
    EXPECT_EQ(area_->HasSelection(), true);
    int start = 0;
    int end = 0;
    area_->GetSelection(start, end);
    // The caret went from the end to the start, but GetSelection still gives the smaller offset
    // first.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, static_cast<int>(Text().size()));
}

TEST_F(TextAreaTest, EditActionsFollowTheTable) {
    struct Case {
        const char* name;
        const char16_t* initial;
        int caret;
        std::vector<int> actions;
        const char16_t* expected;
    };
    // Carets count CR LF as two and a surrogate pair as two, but one action passes over or removes
    // either as a whole. For the hex case the digits 20ac before the caret are taken back to the
    // line start and become U+20AC.
    const Case cases[] = {
        {"delete to end of line joins", u"ab\ncd", 2, {kActionDeleteToEndOfLine}, u"ab|cd"},
        {"delete to end of line", u"abc\ncd", 1, {kActionDeleteToEndOfLine}, u"a|\r\ncd"},
        {"backspace joins lines", u"ab\ncd", 4, {kActionBackspace}, u"ab|cd"},
        {"delete joins lines", u"ab\ncd", 2, {kActionDelete}, u"ab|cd"},
        {"backspace at the start", u"ab", 0, {kActionBackspace}, u"|ab"},
        {"delete at the end", u"ab", 2, {kActionDelete}, u"ab|"},
        {"backspace word", u"one, two", 8, {kActionBackspaceWord}, u"one, |"},
        {"delete word", u"one two", 0, {kActionDeleteWord}, u"|two"},
        {"backspace a pair", u"a\U0001F600", 3, {kActionBackspace}, u"a|"},
        {"next character over marks", u"e\u0301x", 0, {kActionNextCharacter}, u"e\u0301|x"},
        {"next character over a break", u"a\nb", 1, {kActionNextCharacter}, u"a\r\n|b"},
        {"previous character over a break", u"a\nb", 3, {kActionPreviousCharacter}, u"a|\r\nb"},
        {"previous onto an empty line", u"a\n\nb", 5, {kActionPreviousCharacter}, u"a\r\n|\r\nb"},
        {"line end", u"abc\ndef", 0, {kActionGoToLineEnd}, u"abc|\r\ndef"},
        {"range next word", u"ab cd", 0, {kActionRangeNextWord}, u"[ab |]cd"},
        {"hex in its run", u"x\n20ac", 7, {kActionConvertHexToUnicode}, u"x\r\n\u20AC|"},
    };
    for (const Case& test : cases) {
        Start(test.initial, test.caret);
        // The result is 1 even where there is nothing to delete, as with a backspace at the start.
        for (int action : test.actions) EXPECT_EQ(Act(action), 1) << test.name;
        EXPECT_EQ(Shown(), test.expected) << test.name;
    }
    // Deleting nothing still counts as a change; moving does not.
    Start(u"ab", 0);
    Act(kActionBackspace);
    Act(kActionNextCharacter);
    EXPECT_EQ(listener_.heard, (std::vector<test::Heard>{{test::Heard::kChange, area_, 0, 0}}));
}

TEST_F(TextAreaTest, TypingEnterAndTabAndUndo) {
    Start(u"", 0);
    Type(u"ab\ncd");
    EXPECT_EQ(Shown(), u"ab\r\ncd|");
    // Tab is not taken as text: the action returns 0 and the text stays as it was.
    EXPECT_EQ(Act(kActionKeyPress, static_cast<int>(kKeyTab)), 0);
    EXPECT_EQ(Text(), u"ab\r\ncd");
    // The typing makes three steps: "ab", the Enter and "cd". Each undo takes back one, and the
    // two redos bring back the first two.
    Act(kActionUndo);
    EXPECT_EQ(Shown(), u"ab\r\n|");
    Act(kActionUndo);
    EXPECT_EQ(Shown(), u"ab|");
    Act(kActionUndo);
    EXPECT_EQ(Shown(), u"|");
    Act(kActionRedo);
    Act(kActionRedo);
    EXPECT_EQ(Shown(), u"ab\r\n|");
    Start(u"abc", 3);
    Act(kActionRangePreviousCharacter);
    Act(kActionRangePreviousCharacter);
    Act(kActionDelete);
    EXPECT_EQ(Shown(), u"a|");
    Act(kActionUndo);
    // The undo brings back the removed text together with its selection, the caret at the start as
    // before the delete.
    EXPECT_EQ(Shown(), u"a[|bc]");
    // Undoing a removal while an undone one is still selected.
    Start(u"abc", 3);
    Act(kActionBackspace);
    Act(kActionBackspace);
    // The first undo leaves the b selected. The second must put the c behind it and not replace
    // it, though a selection is there.
    Act(kActionUndo);
    Act(kActionUndo);
    EXPECT_EQ(Shown(), u"ab[|c]");
    // Removing a selection that joins two halves into a pair: the new text
    // and undone text still go exactly where the selection was.
    Start(u"\xD83Dk\xDE00", 0);
    // With the k gone, offset 1 lies inside a surrogate pair. A caret moved out of the pair would
    // put the x in the wrong place.
    area_->SetSelection(1, 2);
    ASSERT_EQ(area_->InsertText(u"x", true), 0);
    EXPECT_EQ(Text(), u"\xD83Dx\xDE00");
    // Replacing the selection counts as two steps: the first undo takes the x away, the second
    // brings the k back.
    Act(kActionUndo);
    Act(kActionUndo);
    EXPECT_EQ(Text(), u"\xD83Dk\xDE00");
}

TEST_F(TextAreaTest, ScrollbarsFollowTheCaret) {
    std::u16string many;
    for (int i = 0; i < 40; ++i) many += u"line\n";
    Start(many.c_str(), 0);
    ScrollbarWidget* vertical = area_->GetVerticalScrollbar();
    ASSERT_TRUE(vertical->IsVisible());
    // The largest value shows the last line at the bottom of the view, so going to the end must
    // reach exactly this value.
    EXPECT_EQ(vertical->GetMaximum(), Layout().GetTotalHeight() - Layout().GetViewHeight());
    Act(kActionGoToEnd);
    EXPECT_EQ(vertical->GetValue(), Layout().GetTotalHeight() - Layout().GetViewHeight());
    Act(kActionGoToStart);
    EXPECT_EQ(vertical->GetValue(), 0);
    Act(kActionPageDown);
    EXPECT_EQ(Layout().GetCaretY() / Layout().GetLineHeight(), Layout().GetViewHeight() / Layout().GetLineHeight());

    // Without wrapping a long line scrolls sideways, the caret 50 pixels
    // inside the right edge.
    area_->SetWrap(false);
    area_->SetRect({10, 10, 200, 120}, true);
    std::u16string wide(200, u'w');
    Start(wide.c_str(), 0);
    ScrollbarWidget* horizontal = area_->GetHorizontalScrollbar();
    ASSERT_TRUE(horizontal->IsVisible());
    // Forty characters take the caret beyond the view, so the area has to scroll. The check below
    // asks only that the caret is not past the right edge, not for the exact margin.
    for (int i = 0; i < 40; ++i) Act(kActionNextCharacter);
    EXPECT_GT(horizontal->GetValue(), 0);
    EXPECT_LE(Layout().GetCaretX() - horizontal->GetValue(), Layout().GetViewWidth());
}

TEST_F(TextAreaTest, SearchesGoRunByRun) {
    Start(u"one two\nthree two", 0);
    EXPECT_EQ(area_->FindText(u"two", 3, true, false, false, 1, true), 1);
    EXPECT_EQ(Shown(), u"one [two|]\r\nthree two");
    // This search goes on behind the hit selected by the first one, and so finds the word on the
    // next line.
    EXPECT_EQ(area_->FindText(u"two", 3, true, false, false, 0, true), 1);
    EXPECT_EQ(Shown(), u"one two\r\nthree [two|]");
    // The text does hold these four characters in a row, but the line end separates the runs, and
    // a match must lie within one run.
    EXPECT_EQ(area_->FindText(u"e\r\nt", 4, true, false, false, 1, false), 0);
    // A word split over two runs by a change of face is not found.
    Start(u"ab\u4E2D", 0);
    // The Han character has a run of its own on the same line; without that split the next check
    // would prove nothing.
    EXPECT_NE(Layout().FirstRun()->NextRun()->IsBreak(), true);
    EXPECT_EQ(area_->FindText(u"b\u4E2D", 2, true, false, false, 1, false), 0);
    EXPECT_EQ(area_->FindText(u"ab", 2, true, false, false, 1, false), 1);
}

TEST_F(TextAreaTest, HostileTextCostsBoundedTime) {
    auto begin = std::chrono::steady_clock::now();
    std::u16string word(100000, u'z');
    // The caret is in the middle of one unbroken word, so each key typed changes a word of 100000
    // characters that wraps over many lines.
    Start(word.c_str(), 50000);
    Type(u"abc");
    EXPECT_EQ(Layout().GetTextLength(false), 100003);
    Act(kActionGoToEnd);
    Act(kActionNextLine);
    std::u16string breaks;
    // The text is LF, CR, LF, CR and so on. The first LF and the last CR stand alone and the 1998
    // between them form 999 pairs, which makes 1001 breaks of two characters each.
    for (int i = 0; i < 2000; ++i) breaks += i % 2 ? u"\r" : u"\n";
    Start(breaks.c_str(), 0);
    // A CR right before an LF makes one break with it.
    EXPECT_EQ(Layout().GetTextLength(false), 2 * 1001);
    std::u16string marks = u"a";
    for (int i = 0; i < 1000; ++i) marks += u"\u0301";
    marks += u"\xD83D\xDE00\xDFFF\xD800";
    Start(marks.c_str(), 0);
    // The a and its 1000 combining marks count as one character and go in one delete. The
    // surrogate pair and the two lone halves after it stay unchanged.
    Act(kActionDelete);
    EXPECT_EQ(Text(), u"\xD83D\xDE00\xDFFF\xD800");
    // The limit is wide on purpose of the check: it catches work that grows with the square of the
    // length, not small differences in speed.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
}

}  // namespace
}  // namespace velka
