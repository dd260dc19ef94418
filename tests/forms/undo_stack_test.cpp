// The undo stack: typing runs merge into one event, other changes start new
// ones, a new change empties the redo list, and the 16384-byte bound drops
// the oldest events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/edit/undo_stack.h"

namespace velka {
namespace {

// The undo list, oldest first, as "position:text" for inserts and
// "position[start,end]:text" for removals; "+" marks a merged event.
std::vector<std::string> Describe(const UndoStack& stack) {
    std::vector<std::string> out;
    for (UndoEvent* event = stack.OldestUndo(); event; event = static_cast<UndoEvent*>(event->Next())) {
        std::string line = std::to_string(event->position);
        if (!event->IsInsert()) line += "[" + std::to_string(event->start) + "," + std::to_string(event->end) + "]";
        line += ":";
        for (const char16_t* c = event->Text(); *c; ++c) line += static_cast<char>(*c);
        if (event->merged) line += "+";
        out.push_back(line);
    }
    return out;
}

struct Step {
    int position;
    const char16_t* text;
    bool no_merge;
};

struct MergeCase {
    const char* name;
    std::vector<Step> inserts;
    std::vector<std::string> expected;
};

TEST(UndoStackTest, TypingMergesOnlyRunsOfSingleCharacters) {
    const std::vector<MergeCase> cases = {
        {"three letters typed in a row", {{0, u"a", false}, {1, u"b", false}, {2, u"c", false}}, {"0:abc+"}},
        {"typing elsewhere starts anew", {{0, u"a", false}, {1, u"b", false}, {5, u"c", false}}, {"0:ab+", "5:c"}},
        {"a paste is no typing run", {{0, u"abcde", false}, {1, u"x", false}}, {"0:abcde", "1:x"}},
        {"typing right after a paste", {{0, u"abcde", false}, {5, u"x", false}}, {"0:abcde", "5:x"}},
        {"a composition takes no typing", {{0, u"k", true}, {1, u"x", false}}, {"0:k", "1:x"}},
        {"typing does not join a composition", {{0, u"a", false}, {1, u"k", true}}, {"0:a", "1:k"}},
    };
    for (const MergeCase& test : cases) {
        UndoStack stack;
        for (const Step& step : test.inserts) {
            int count = static_cast<int>(std::char_traits<char16_t>::length(step.text));
            ASSERT_EQ(stack.AddInsert(step.position, step.text, step.no_merge, count), 0) << test.name;
        }
        EXPECT_EQ(Describe(stack), test.expected) << test.name;
        int expected_total = 0;
        for (const std::string& line : test.expected) {
            std::size_t text = line.size() - line.find(':') - 1 - (line.back() == '+' ? 1 : 0);
            expected_total += 2 * static_cast<int>(text) + 4;
        }
        EXPECT_EQ(stack.GetTotalSize(), expected_total) << test.name;
    }
}

TEST(UndoStackTest, UndoAndRedoMoveEventsBetweenTheLists) {
    UndoStack stack;
    ASSERT_EQ(stack.AddInsert(0, u"abc", false, 3), 0);
    ASSERT_EQ(stack.AddRemove(3, 1, 2, u"b"), 0);
    EXPECT_EQ(Describe(stack), (std::vector<std::string>{"0:abc", "3[1,2]:b"}));
    UndoEvent* removal = stack.PopUndo();
    ASSERT_NE(removal, nullptr);
    EXPECT_FALSE(removal->IsInsert());
    UndoEvent* insertion = stack.PopUndo();
    ASSERT_NE(insertion, nullptr);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.PopUndo(), nullptr);
    EXPECT_EQ(stack.FirstRedo(), insertion);
    EXPECT_EQ(stack.PopRedo(), insertion);
    EXPECT_EQ(Describe(stack), std::vector<std::string>{"0:abc"});
    EXPECT_TRUE(stack.CanRedo());

    // Any new change empties the redo list.
    ASSERT_EQ(stack.AddInsert(7, u"z", false, 1), 0);
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.GetTotalSize(), (2 * 3 + 4) + (2 + 4));
}

TEST(UndoStackTest, ClearTakesEitherList) {
    UndoStack stack;
    ASSERT_EQ(stack.AddInsert(0, u"ab", false, 2), 0);
    ASSERT_EQ(stack.AddInsert(2, u"cd", false, 2), 0);
    (void)stack.PopUndo();
    stack.Clear(false, true);
    EXPECT_EQ(Describe(stack), std::vector<std::string>{"0:ab"});
    EXPECT_EQ(stack.GetTotalSize(), 8);
    stack.Clear(true, false);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.GetTotalSize(), 0);
}

TEST(UndoStackTest, TheBoundDropsTheOldestEvents) {
    UndoStack stack;
    // 9000 removed characters account for 18004 bytes: the event goes at
    // once, and so does every older one.
    ASSERT_EQ(stack.AddInsert(0, u"ab", false, 2), 0);
    std::u16string big(9000, u'x');
    ASSERT_EQ(stack.AddRemove(0, 0, 9000, big.c_str()), 0);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.GetTotalSize(), 0);

    // Three events of 6000 bytes each: the first goes when the third comes.
    std::u16string part(2998, u'y');
    for (int i = 0; i < 3; ++i) ASSERT_EQ(stack.AddInsert(i * 10000, part.c_str(), false, 2998), 0);
    EXPECT_EQ(stack.OldestUndo()->position, 10000);
    EXPECT_EQ(stack.GetTotalSize(), 12000);

    // A typing run grows one event until it alone passes the bound.
    UndoStack typing;
    for (int i = 0; i < 8190; ++i) ASSERT_EQ(typing.AddInsert(i, u"t", false, 1), 0);
    ASSERT_TRUE(typing.CanUndo());
    EXPECT_EQ(typing.NewestUndo()->TextLength(), 8190);
    EXPECT_EQ(typing.GetTotalSize(), 16384);
    ASSERT_EQ(typing.AddInsert(8190, u"t", false, 1), 0);
    EXPECT_FALSE(typing.CanUndo());
    EXPECT_EQ(typing.GetTotalSize(), 0);
}

}  // namespace
}  // namespace velka
