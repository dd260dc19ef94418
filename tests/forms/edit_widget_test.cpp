// The edit field: insertion limits, the "Edit Widget" actions as tables of
// cases, Alt digits, undo merging, searching, read-only fields, listener
// calls, the clipboard and hostile text.

#include <chrono>
#include <string>
#include <vector>

#include "forms/edit/edit_widget.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "platform/system/clipboard.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using test::kFocusReasonKeyboard;

// Runs an edit field through its actions and compares the outcome as one string, the text with
// caret and selection drawn into it. SetUp gives each test a fresh field with the listener
// attached, Start brings it to a known text and caret, Act and Type send actions and key presses
// straight to OnUserAction, and Shown or Value reads the result. Start goes through SetText, which
// empties the undo history only when the text differs, and clears the recorded reports last, so
// that setting up leaves none behind.
class EditWidgetTest : public test::WidgetTest {
protected:
    void SetUp() override {
        test::WidgetTest::SetUp();
        container_ = MakeContainer({0, 0, 400, 200});
        edit_ = Add(container_->GetRoot(), new EditWidget, {10, 10, 200, 24});
        edit_->SetFont(-1, 13, false, 4, kAlignLeft, 0);
        edit_->SetListener(&listener_, true);
    }
    int Act(int number, int data = 0, const char16_t* text = nullptr, int modifiers = 0) {
        UserAction action(number, data, text);
        action.SetModifiers(modifiers);
        return edit_->OnUserAction(&action);
    }
    void Type(std::u16string_view keys) {
        for (char16_t key : keys) Act(kActionKeyPress, key);
    }
    std::u16string Value() const { return edit_->GetValueText(); }
    // Text, caret and selection in one line: "ab|c" or "a[b|]c".
    std::u16string Shown() {
        std::u16string value = Value();
        int start = 0;
        int end = 0;
        edit_->GetSelection(start, end);
        int caret = edit_->GetCaretPosition();
        std::u16string out;
        // The loop goes one past the last character, since the caret and the end of a selection
        // may stand behind the text.
        for (int i = 0; i <= static_cast<int>(value.size()); ++i) {
            // The opening bracket comes before the caret and the closing one after it, so a caret
            // at either end of a selection is drawn inside: "[|c]" or "[b|]".
            if (edit_->HasSelection() && i == start) out += u'[';
            if (i == caret) out += u'|';
            if (edit_->HasSelection() && i == end) out += u']';
            if (i < static_cast<int>(value.size())) out += value[i];
        }
        return out;
    }
    void Start(const char16_t* text, int caret) {
        ASSERT_EQ(edit_->SetText(text), 0);
        edit_->ClearSelection();
        edit_->SetCaretPosition(caret);
        listener_.heard.clear();
    }

    WidgetContainer* container_ = nullptr;
    EditWidget* edit_ = nullptr;
    test::RecordingListener listener_;
};

std::string Narrow(const std::u16string& text) {
    std::string out;
    // Each unit outside ASCII becomes one question mark, so a surrogate pair prints two.
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

TEST_F(EditWidgetTest, InsertionStopsAtLineBreaksAndTheMaximumLength) {
    struct Case {
        const char16_t* initial;
        int max_length;
        const char16_t* inserted;
        const char16_t* expected;
        int events;
    };
    // A character goes in whole or not at all. With "ab" and a limit of 3 one unit is free: too
    // few for the pair, and too few for e with its mark, though e alone would fit; the x behind it
    // is not tried either. Text already past its limit, 4 units against 3, stays as it is.
    const Case cases[] = {
        {u"", 0xFFFA, u"ab\r\ncd", u"ab|", 1},
        {u"", 0xFFFA, u"\nabc", u"|", 0},
        {u"abcd", 5, u"xyz", u"abcdx|", 1},
        {u"abcd", 3, u"xyz", u"abcd|", 0},
        {u"ab", 3, u"\U0001F600", u"ab|", 0},
        {u"ab", 4, u"\U0001F600", u"ab\U0001F600|", 1},
        {u"ab", 3, u"e\u0301x", u"ab|", 0},
    };
    for (const Case& test : cases) {
        Start(test.initial, static_cast<int>(std::char_traits<char16_t>::length(test.initial)));
        edit_->SetMaxLength(test.max_length);
        EXPECT_EQ(edit_->InsertText(test.inserted, false), 0);
        EXPECT_EQ(Shown(), test.expected) << Narrow(test.inserted);
        // An insertion that adds nothing must leave no undo event. The sixth case starts with the
        // "ab" the field already holds, which keeps the history, but the fifth case left that
        // history empty.
        int events = 0;
        for (UndoEvent* event = edit_->GetUndoStack().OldestUndo(); event;
             event = static_cast<UndoEvent*>(event->Next()))
            ++events;
        EXPECT_EQ(events, test.events) << Narrow(test.inserted);
    }
}

TEST_F(EditWidgetTest, EditActionsMoveAndDeleteAsTheTableSays) {
    struct Case {
        const char* name;
        const char16_t* initial;
        int caret;
        std::vector<int> actions;
        const char16_t* expected;
    };
    // A word takes the punctuation and blanks behind it along: from 8, backspace removes "two" and
    // then "one, ". A character move with a selection only drops it, so the caret lands on its
    // end, 2, or its start, 1, and goes no further. The hex conversion takes the digits before the
    // caret, 20ac in "x20ac", and stops at the x.
    const Case cases[] = {
        {"previous word twice", u"abc def", 7, {kActionPreviousWord, kActionPreviousWord}, u"|abc def"},
        {"previous word once", u"abc def", 7, {kActionPreviousWord}, u"abc |def"},
        {"next word", u"abc def", 0, {kActionNextWord}, u"abc |def"},
        {"backspace word", u"one, two", 8, {kActionBackspaceWord}, u"one, |"},
        {"backspace word twice", u"one, two", 8, {kActionBackspaceWord, kActionBackspaceWord}, u"|"},
        {"delete word", u"one, two", 0, {kActionDeleteWord}, u"|two"},
        {"delete to end of line", u"abcdef", 2, {kActionDeleteToEndOfLine}, u"ab|"},
        {"backspace at the start", u"abc", 0, {kActionBackspace}, u"|abc"},
        {"delete at the end", u"abc", 3, {kActionDelete}, u"abc|"},
        {"backspace a surrogate pair", u"a\U0001F600", 3, {kActionBackspace}, u"a|"},
        {"delete a combining mark's base", u"e\u0301x", 0, {kActionDelete}, u"|x"},
        {"next character over a pair", u"a\U0001F600b", 1, {kActionNextCharacter}, u"a\U0001F600|b"},
        {"previous character over marks", u"ae\u0301\u0302", 4, {kActionPreviousCharacter}, u"a|e\u0301\u0302"},
        {"range next twice", u"abcd", 0, {kActionRangeNextCharacter, kActionRangeNextCharacter}, u"[ab|]cd"},
        {"range back again", u"abcd", 0,
         {kActionRangeNextCharacter, kActionRangeNextCharacter, kActionRangePreviousCharacter}, u"[a|]bcd"},
        {"range to line end", u"abcd", 1, {kActionRangeGoToLineEnd}, u"a[bcd|]"},
        {"range previous word", u"ab cd", 5, {kActionRangePreviousWord}, u"ab [|cd]"},
        {"next character ends a selection", u"abcd", 0,
         {kActionRangeNextCharacter, kActionRangeNextCharacter, kActionNextCharacter}, u"ab|cd"},
        {"previous character starts it", u"abcd", 3,
         {kActionRangePreviousCharacter, kActionRangePreviousCharacter, kActionPreviousCharacter}, u"a|bcd"},
        {"line start and end", u"abcd", 2, {kActionGoToLineStart}, u"|abcd"},
        {"delete a selection", u"abcd", 1, {kActionRangeNextCharacter, kActionRangeNextCharacter, kActionDelete},
         u"a|d"},
        {"hex 20ac", u"x20ac", 5, {kActionConvertHexToUnicode}, u"x\u20AC|"},
        {"hex 0041", u"x0041", 5, {kActionConvertHexToUnicode}, u"xA|"},
        {"hex without digits", u"xyz", 3, {kActionConvertHexToUnicode}, u"xyz|"},
        {"hex beyond the first plane", u"1f600", 5, {kActionConvertHexToUnicode}, u"\U0001F600|"},
    };
    for (const Case& test : cases) {
        Start(test.initial, test.caret);
        // Actions that find nothing to change, such as a backspace at 0, still return 1.
        for (int action : test.actions) EXPECT_EQ(Act(action), 1) << test.name;
        EXPECT_EQ(Shown(), test.expected) << test.name;
    }
}

TEST_F(EditWidgetTest, OverstrikeReplacesTheNextCharacter) {
    Start(u"abc", 1);
    Act(kActionToggleOverstrike);
    // X replaces b and Y replaces c; the Z that follows has nothing behind the caret to replace
    // and is added.
    Type(u"XY");
    EXPECT_EQ(Shown(), u"aXY|");
    Type(u"Z");
    EXPECT_EQ(Shown(), u"aXYZ|");
}

TEST_F(EditWidgetTest, AltDigitsTypeTheirCharacterAboveTwoFiftyFive) {
    struct Case {
        const char16_t* digits;
        const char16_t* expected;
    };
    for (const Case& test : {Case{u"8364", u"\u20AC|"}, Case{u"65", u"q|"}, Case{u"128512", u"\U0001F600|"},
                             Case{u"99999999999", u"|"}}) {
        Start(u"", 0);
        // The digits come as key-downs with Alt held and type nothing themselves; they build a
        // number that decides what the next key press types. 8364 is 0x20AC and replaces the q,
        // 128512 is 0x1F600 and needs two units. 65 is not above 255, so the q comes through.
        Act(kActionKeyDown, static_cast<int>(kKeyAlt));
        for (const char16_t* digit = test.digits; *digit; ++digit) Act(kActionKeyDown, *digit, nullptr, kStrokeAlt);
        // A number beyond every character types nothing.
        Act(kActionKeyPress, u'q');
        EXPECT_EQ(Shown(), test.expected) << Narrow(test.digits);
    }
    // Keys with Ctrl or Alt held, TAB and Enter without a bound action, and
    // the control characters that TAB, Enter and Backspace also send, are
    // no text.
    Start(u"", 0);
    EXPECT_EQ(Act(kActionKeyPress, u'q', nullptr, kStrokeCtrl), 0);
    EXPECT_EQ(Act(kActionKeyPress, static_cast<int>(kKeyTab)), 0);
    for (char16_t control : {u'\t', u'\r', u'\b', u'\x1b', u'\x7f'})
        EXPECT_EQ(Act(kActionKeyPress, control), 0) << static_cast<int>(control);
    EXPECT_EQ(Act(kActionKeyPress, static_cast<int>(kKeyEnter)), 0);
    // The space key comes as a key code too, yet unlike TAB and Enter it is text.
    EXPECT_EQ(Act(kActionKeyPress, static_cast<int>(kKeySpace)), 1);
    EXPECT_EQ(Shown(), u" |");
}

TEST_F(EditWidgetTest, TypingIsOneUndoEvent) {
    Start(u"", 0);
    Type(u"abc");
    ASSERT_TRUE(edit_->GetUndoStack().CanUndo());
    // The same event at both ends of the stack means that the three letters were merged into one.
    EXPECT_EQ(edit_->GetUndoStack().OldestUndo(), edit_->GetUndoStack().NewestUndo());
    Act(kActionUndo);
    EXPECT_EQ(Shown(), u"|");
    Act(kActionRedo);
    EXPECT_EQ(Shown(), u"abc|");
    // A removal undone comes back selected, the caret at its start.
    Act(kActionBackspace);
    Act(kActionUndo);
    EXPECT_EQ(Shown(), u"ab[|c]");

    // The same text again keeps the history, another empties it.
    ASSERT_EQ(edit_->SetText(u"abc"), 0);
    // What can be redone here is the backspace undone above; a different text throws away both
    // directions.
    EXPECT_TRUE(edit_->GetUndoStack().CanRedo());
    ASSERT_EQ(edit_->SetText(u"other"), 0);
    EXPECT_FALSE(edit_->GetUndoStack().CanUndo());
    EXPECT_FALSE(edit_->GetUndoStack().CanRedo());
}

TEST_F(EditWidgetTest, BackwardSearchesStepFromMatchToMatch) {
    Start(u"a a a", 0);
    // The sixth argument sets where the search begins. With 2 it finds the last a although the
    // caret is at 0, with 0 it goes on from the selected match without finding it again, and with
    // 1 it starts at the front.
    EXPECT_EQ(edit_->FindText(u"a", 1, false, false, false, 2, true), 1);
    EXPECT_EQ(Shown(), u"a a [a|]");
    EXPECT_EQ(edit_->FindText(u"a", 1, false, false, false, 0, true), 1);
    EXPECT_EQ(Shown(), u"a [a|] a");
    EXPECT_EQ(edit_->FindText(u"a", 1, false, false, false, 0, true), 1);
    EXPECT_EQ(Shown(), u"[a|] a a");
    // Forward, case and whole words.
    Start(u"Word words, word.", 0);
    // "Word" fails on case and "words" on being a longer word, so the match is at 12. The next
    // search finds position 0, in front of that selection.
    EXPECT_EQ(edit_->FindText(u"word", 4, true, true, true, 1, true), 1);
    EXPECT_EQ(Shown(), u"Word words, [word|].");
    EXPECT_EQ(edit_->FindText(u"WORD", 4, true, false, false, 1, true), 1);
    EXPECT_EQ(Shown(), u"[Word|] words, word.");
    EXPECT_EQ(edit_->FindText(u"xyz", 3, true, false, false, 1, true), 0);
}

TEST_F(EditWidgetTest, ReadOnlyFieldsIgnoreEditsButSelectAndAnswerQueries) {
    Start(u"", 0);
    Type(u"ab");
    edit_->SetReadOnly(true);
    Type(u"c");
    Act(kActionBackspace);
    Act(kActionUndo);
    EXPECT_EQ(Value(), u"ab");
    // The query carries the undo action and its answer is written into that action's state; the 1
    // returned says only that the query was answered. In a read-only field undo is disabled
    // although there is typing to undo.
    UserAction undo(kActionUndo);
    UserAction query(kActionStateQuery);
    query.SetCarried(&undo);
    EXPECT_EQ(edit_->OnUserAction(&query), 1);
    EXPECT_EQ(undo.GetState() & 3, kActionDisabled);
    Act(kActionSelectAll);
    EXPECT_EQ(Shown(), u"[ab|]");
    edit_->SetReadOnly(false);
    // Clearing the state keeps the first answer from passing for the second.
    undo.SetState(0);
    EXPECT_EQ(edit_->OnUserAction(&query), 1);
    EXPECT_EQ(undo.GetState() & 3, kActionEnabled);
}

TEST_F(EditWidgetTest, TheListenerHearsChangesSelectionsAndTheLossOfFocus) {
    Start(u"ab", 2);
    edit_->SetFocus(kFocusReasonKeyboard);
    EXPECT_EQ(listener_.heard, (std::vector<test::Heard>{{test::Heard::kSelect, edit_, 0, 0}}));
    listener_.heard.clear();
    // Going to the line end first drops the selection reported with the focus, so that the c is
    // added and replaces nothing. Neither this nor the last move, which also ends a selection, is
    // reported; making one is.
    Act(kActionGoToLineEnd);
    Type(u"c");
    Act(kActionRangePreviousCharacter);
    Act(kActionPreviousCharacter);
    EXPECT_EQ(listener_.heard, (std::vector<test::Heard>{{test::Heard::kChange, edit_, 0, 0},
                                                         {test::Heard::kSelect, edit_, 0, 0}}));
    listener_.heard.clear();
    container_->GetRoot()->SetFocus(kFocusReasonKeyboard);
    EXPECT_EQ(listener_.heard, (std::vector<test::Heard>{{test::Heard::kChangeLostFocus, edit_, 0, 0}}));
}

TEST_F(EditWidgetTest, InsertWithoutTextPastesTheClipboard) {
    Clipboard clipboard;
    ASSERT_EQ(clipboard.SetText(u"pasted\r\nrest"), 0);
    Start(u"<>", 1);
    // The paste ends at the line break, as other insertions do, so "rest" is left out. A text
    // carried by the action goes in instead of the clipboard's.
    EXPECT_EQ(Act(kActionInsert), 1);
    EXPECT_EQ(Shown(), u"<pasted|>");
    EXPECT_EQ(Act(kActionInsert, 0, u"given"), 1);
    EXPECT_EQ(Shown(), u"<pastedgiven|>");
}

TEST_F(EditWidgetTest, TheCaretStaysInViewAndPasswordsStayMasked) {
    std::u16string long_text(200, u'w');
    Start(long_text.c_str(), 0);
    Act(kActionGoToLineEnd);
    PlatformRect rect = edit_->GetTextRect();
    // The scroll offset is taken off GetCharX's result to get the place where the caret shows; it
    // may stand on the right edge itself.
    int caret_x = edit_->Text().GetCharX(rect.x, rect.width, edit_->GetCaretPosition()) - edit_->GetScrollOffset();
    EXPECT_GT(edit_->GetScrollOffset(), 0);
    EXPECT_GE(caret_x, rect.x);
    EXPECT_LE(caret_x, rect.x + rect.width);
    Act(kActionGoToLineStart);
    EXPECT_EQ(edit_->GetScrollOffset(), 0);

    edit_->SetPasswordMode(true);
    Start(u"secret", 6);
    Type(u"!");
    // The mask covers only the display, one star for each of the seven characters; the value stays
    // the real text.
    EXPECT_EQ(Value(), u"secret!");
    EXPECT_EQ(std::u16string(edit_->Text().GetDisplayText()), u"*******");
}

TEST_F(EditWidgetTest, HostileTextCostsBoundedTime) {
    auto begin = std::chrono::steady_clock::now();
    std::u16string megabyte(1 << 19, u'x');
    Start(u"", 0);
    EXPECT_EQ(edit_->InsertText(megabyte.c_str(), false), 0);
    EXPECT_EQ(edit_->GetTextLength(), kDefaultEditMaxLength);
    std::u16string word(100000, u'y');
    // SetText is not held to the maximum length, so the field takes all 100000 units. They are one
    // word, so a single word move has to run to the end or the start of the text.
    Start(word.c_str(), 50000);
    // Longer than any maximum length: typing adds nothing.
    Type(u"abc");
    EXPECT_EQ(edit_->GetTextLength(), 100000);
    Act(kActionNextWord);
    EXPECT_EQ(edit_->GetCaretPosition(), 100000);
    Act(kActionPreviousWord);
    EXPECT_EQ(edit_->GetCaretPosition(), 0);
    // A surrogate pair is followed by a lone second half and a lone first half. Four backspaces
    // are enough even if each takes a single unit, and none may get stuck on a half.
    Start(u"\xD800\xDC00\xDC00\xD800", 4);
    for (int i = 0; i < 4; ++i) Act(kActionBackspace);
    EXPECT_EQ(Value(), u"");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
}

}  // namespace
}  // namespace velka
