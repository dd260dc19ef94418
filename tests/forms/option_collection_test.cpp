// The items of the select widgets: option and real indices with groups,
// row heights and offsets, selection, type-ahead, stepping, ranges, and
// lists too big or too broken to be cheap by accident.

#include <string>
#include <vector>

#include "forms/dropdown/dropdown_widget.h"
#include "forms/list/list_widget.h"
#include "forms/options/option_collection.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using OptionCollectionTest = test::WidgetTest;

// Items described by one string each: "[G" begins a group labelled G, "]"
// ends one, anything else is an option.
void Fill(OptionCollection& options, const std::vector<std::u16string>& items, Widget* widget = nullptr) {
    for (const std::u16string& item : items) {
        if (item == u"]") {
            ASSERT_EQ(options.EndGroup(widget), 0);
        } else if (item[0] == u'[') {
            ASSERT_EQ(options.BeginGroup(item.c_str() + 1, widget), 0);
        } else {
            int real = -1;
            ASSERT_EQ(options.InsertItem(item.c_str(), -1, real, widget, 0), 0);
        }
    }
}

std::vector<int> SelectedOptions(const OptionCollection& options) {
    std::vector<int> selected;
    for (int i = 0; i < options.GetVisibleCount(); ++i)
        if (options.IsSelected(i)) selected.push_back(i);
    return selected;
}

// The option and row indices a walk over every item gives, to compare the
// kept index with.
void ExpectIndexMatchesWalk(const OptionCollection& options) {
    int option = 0;
    int row = 0;
    for (int real = 0; real < options.GetRealCount(); ++real) {
        OptionItem* item = options.GetItemAt(real);
        if (item->IsOption()) {
            ASSERT_EQ(options.GetRealIndex(option), real) << option;
            ASSERT_EQ(options.GetItemOffset(option), row * options.GetItemHeight()) << option;
            ++option;
        }
        if (!item->IsGroupEnd()) ++row;
    }
    ASSERT_EQ(options.GetVisibleCount(), option);
    ASSERT_EQ(options.GetTotalHeight(), row * options.GetItemHeight());
}

TEST_F(OptionCollectionTest, GroupsTakeRowsButNoOptionIndex) {
    WidgetContainer* container = MakeContainer({0, 0, 200, 200});
    auto* list = Add(container->GetRoot(), new ListWidget(false), {0, 0, 150, 150});
    list->SetFont(-1, 13, false, 4, kAlignLeft, 0);
    OptionCollection& options = list->Options();
    Fill(options, {u"a", u"[G", u"b", u"c", u"]", u"d"}, list);
    int row = options.GetItemHeight();
    ASSERT_GT(row, 0);
    struct Case {
        int option;
        int real;
        int row;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 2}, Case{2, 3, 3}, Case{3, 5, 4}}) {
        EXPECT_EQ(options.GetRealIndex(c.option), c.real) << c.option;
        EXPECT_EQ(options.GetItemOffset(c.option), c.row * row) << c.option;
    }
    EXPECT_EQ(options.GetVisibleCount(), 4);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(options.GetTotalHeight(), 5 * row);
    EXPECT_TRUE(options.GetItemAt(1)->IsGroupStart());
    EXPECT_FALSE(options.GetItemAt(1)->IsEnabled());
    // Members are measured indented.
    EXPECT_GT(options.GetItemWidth(), options.GetItemAt(2)->GetWidth() + 10);
}

TEST_F(OptionCollectionTest, EndGroupWithoutAnOpenGroupAddsNothing) {
    OptionCollection options(false);
    EXPECT_EQ(options.EndGroup(nullptr), -1);
    Fill(options, {u"a", u"[G", u"b", u"]"});
    EXPECT_EQ(options.EndGroup(nullptr), -1);
    EXPECT_EQ(options.GetRealCount(), 4);
    EXPECT_EQ(options.GetVisibleCount(), 2);
}

TEST_F(OptionCollectionTest, TypeAheadSkipsTheCurrentItemAndWraps) {
    OptionCollection options(false);
    Fill(options, {u"Apple", u"Banana", u"Berry", u"Cherry"});
    options.SetSelected(1, true);
    struct Case {
        int current;
        char16_t typed;
        char16_t held;
        int found;
    };
    const Case cases[] = {
        {1, u'b', 0, 2},      // the current item is skipped
        {2, u'b', 0, 1},      // from Berry, Banana again
        {1, u'e', u'b', 2},   // held b and typed e: "BE"
        {1, u'E', u'B', 2},   // the case does not matter
        {1, u'b', u'b', 2},   // the same key held is one letter
        {0, u'z', 0, -1},     // no match
        {3, u'a', 0, 0},      // wraps to the start
    };
    for (const Case& c : cases) {
        options.SetCurrent(c.current);
        EXPECT_EQ(options.FindByKey(c.typed, c.held), c.found) << c.current << ' ' << char(c.typed);
    }
    // A disabled item never matches; a one-letter text never matches two.
    options.SetEnabled(2, false);
    options.SetCurrent(0);
    EXPECT_EQ(options.FindByKey(u'b', 0), 1);
    options.SetCurrent(1);
    EXPECT_EQ(options.FindByKey(u'e', u'b'), -1);
}

TEST_F(OptionCollectionTest, RemovingKeepsTheSelectionOnItsItem) {
    struct Case {
        const char* name;
        int current;
        int removed;
        int current_after;
        std::vector<int> selected_after;
    };
    const Case cases[] = {
        {"current last", 4, 4, 3, {3}},      // the new last item is selected
        {"before current", 3, 1, 2, {2}},    // the same item stays the only selection
        {"current middle", 2, 2, 2, {2}},    // the next item takes its place
        {"after current", 1, 3, 1, {1}},
        {"outside", 1, 9, 1, {1}},
    };
    for (const Case& c : cases) {
        OptionCollection options(false);
        Fill(options, {u"a", u"b", u"c", u"d", u"e"});
        options.SetSelected(c.current, true);
        OptionItem* kept = c.removed == c.current ? nullptr : options.GetVisibleItem(c.current);
        options.RemoveItem(c.removed);
        EXPECT_EQ(options.GetCurrent(), c.current_after) << c.name;
        EXPECT_EQ(SelectedOptions(options), c.selected_after) << c.name;
        if (kept) {
            EXPECT_EQ(options.GetVisibleItem(options.GetCurrent()), kept) << c.name;
        }
    }
    // A multiple list moves its current position only.
    OptionCollection multiple(true);
    Fill(multiple, {u"a", u"b", u"c"});
    multiple.SetSelected(0, true);
    multiple.SetSelected(2, true);
    multiple.RemoveItem(2);
    EXPECT_EQ(multiple.GetCurrent(), 1);
    EXPECT_EQ(SelectedOptions(multiple), std::vector<int>{0});
}

TEST_F(OptionCollectionTest, InsertingAtTheSelectionOfADropdownKeepsItThere) {
    WidgetContainer* container = MakeContainer({0, 0, 200, 100});
    auto* dropdown = Add(container->GetRoot(), new DropdownWidget, {0, 0, 120, 22});
    OptionCollection& items = dropdown->Options();
    Fill(items, {u"a", u"b", u"c"}, dropdown);
    EXPECT_EQ(SelectedOptions(items), std::vector<int>{0});  // the first item of a drop-down
    items.SetSelected(1, true);
    int real = -1;
    ASSERT_EQ(items.InsertItem(u"new", 1, real, dropdown, 0), 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(SelectedOptions(items), std::vector<int>{1});
    EXPECT_EQ(std::u16string(items.GetVisibleItem(1)->GetValueText()), u"new");
    // Elsewhere, and in a list box, an insertion selects nothing.
    ASSERT_EQ(items.InsertItem(u"x", 0, real, dropdown, 0), 0);
    EXPECT_EQ(SelectedOptions(items), std::vector<int>{2});
    EXPECT_EQ(items.GetCurrent(), 2);
    OptionCollection list(false);
    Fill(list, {u"a"});
    EXPECT_TRUE(SelectedOptions(list).empty());
}

TEST_F(OptionCollectionTest, StepsAndRangesPassOverDisabledItems) {
    OptionCollection options(true);
    Fill(options, {u"a", u"b", u"c", u"d", u"e"});
    options.SetEnabled(0, false);
    options.SetEnabled(3, false);
    EXPECT_EQ(options.NextEnabled(-1, true), 1);
    EXPECT_EQ(options.NextEnabled(2, true), 4);
    EXPECT_EQ(options.NextEnabled(4, true), -1);
    EXPECT_EQ(options.NextEnabled(5, false), 4);
    EXPECT_EQ(options.NextEnabled(1, false), -1);
    EXPECT_EQ(options.SelectRange(4, 1, true), 1);
    EXPECT_EQ(SelectedOptions(options), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(options.GetCurrent(), 1);
    // Without extend only the target; a disabled target stays unselected.
    options.SelectRange(1, 3, false);
    EXPECT_TRUE(SelectedOptions(options).empty());
    EXPECT_EQ(options.GetCurrent(), 3);
    OptionCollection empty(false);
    EXPECT_EQ(empty.SelectRange(0, 3, true), 0);
}

TEST_F(OptionCollectionTest, TheIndexFollowsInsertionsAndRemovalsAnywhere) {
    WidgetContainer* container = MakeContainer({0, 0, 200, 200});
    auto* list = Add(container->GetRoot(), new ListWidget(false), {0, 0, 150, 150});
    OptionCollection& options = list->Options();
    Fill(options, {u"a", u"[G", u"b", u"[H", u"c", u"]", u"d", u"]", u"e", u"[I"}, list);
    ExpectIndexMatchesWalk(options);
    int real = -1;
    for (int position : {0, 2, 4, 9, 3, -1, 100}) {
        ASSERT_EQ(options.InsertItem(u"n", position, real, list, 0), 0);
        ExpectIndexMatchesWalk(options);
    }
    for (int position : {0, 5, 3, 100, -1, 7}) {
        options.RemoveItem(position);
        ExpectIndexMatchesWalk(options);
    }
    OptionCollection copy(false);
    ASSERT_EQ(copy.CopyFrom(options, false), 0);
    EXPECT_FALSE(copy.OwnsItems());
    ExpectIndexMatchesWalk(copy);
}

// 100 000 options in groups never closed, a group closed twice, texts of
// 10 000 characters: filled and emptied from the end in linear time.
TEST_F(OptionCollectionTest, BigAndBrokenListsStayCheap) {
    OptionCollection options(false);
    std::u16string long_text(10000, u'x');
    int real = -1;
    ASSERT_EQ(options.BeginGroup(u"G", nullptr), 0);
    ASSERT_EQ(options.EndGroup(nullptr), 0);
    EXPECT_EQ(options.EndGroup(nullptr), -1);
    for (int i = 0; i < 100000; ++i) {
        if (i % 1000 == 0) {
            ASSERT_EQ(options.BeginGroup(u"never closed", nullptr), 0);
        }
        ASSERT_EQ(options.InsertItem(i % 10000 == 0 ? long_text.c_str() : u"option", -1, real, nullptr, i), 0);
    }
    EXPECT_EQ(options.GetVisibleCount(), 100000);
    EXPECT_EQ(options.GetRealIndex(99999), options.GetRealCount() - 1);
    EXPECT_EQ(options.FindByKey(u'q', 0), -1);
    while (options.GetVisibleCount() > 0) options.RemoveItem(options.GetVisibleCount() - 1);
    EXPECT_EQ(options.GetRealCount(), 102);
}

}  // namespace
}  // namespace velka
