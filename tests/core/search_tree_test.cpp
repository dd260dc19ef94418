/*
 * Checks a balanced search tree of integers for order, depth, ownership of its items and behaviour
 * when memory runs out. Items are compared with each other through CompareNumbers and with a plain
 * int key through CompareKey. Contents gathers the values by a walk that calls Visit on the items,
 * and ExpectHolds builds on it to check a whole tree after a change. A global count of living
 * items shows whether the tree deleted an item or left it to the caller.
 */
#include "core/containers/search_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "core/status.h"
#include "failure_injection.h"

namespace velka {
namespace {

// Tests compare this with fixed numbers such as 0 and 7, so every test has to end with all its
// items deleted; a leak in one would show up in a later one.
int GlobalLiveItems = 0;

class NumberItem final : public SearchTreeItem {
public:
    explicit NumberItem(int value) : value(value) { ++GlobalLiveItems; }
    ~NumberItem() override { --GlobalLiveItems; }
    // Must give the same order as CompareNumbers, or a search would take a different branch from
    // the insertion. An item 3 against the key 5 answers -1.
    int CompareKey(const void* key) const override {
        int other = *static_cast<const int*>(key);
        return value < other ? -1 : (value > other ? 1 : 0);
    }
    // Collects the values into the vector given as the first value; the
    // second, when given, is the number of visits after which to stop.
    int Visit(void* first, void* second) override {
        // With a stop value of 3 the third visit brings the size to 3 and answers 0, which ends
        // the walk. Without a second value the answer is 1 each time.
        auto* seen = static_cast<std::vector<int>*>(first);
        seen->push_back(value);
        return !(second && static_cast<int>(seen->size()) == *static_cast<int*>(second));
    }
    const int value;
};

int CompareNumbers(const SearchTreeItem* first, const SearchTreeItem* second) {
    int a = static_cast<const NumberItem*>(first)->value;
    int b = static_cast<const NumberItem*>(second)->value;
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::vector<int> Contents(const SearchTree& tree) {
    std::vector<int> seen;
    (void)tree.Walk(&seen, nullptr);
    return seen;
}

// Every value is found and in order, and the tree is as shallow as a 2-3 tree
// of that many items must be.
void ExpectHolds(const SearchTree& tree, std::vector<int> values) {
    std::sort(values.begin(), values.end());
    ASSERT_EQ(Contents(tree), values);
    for (int value : values) {
        SearchTreeItem* item = tree.Find(&value);
        ASSERT_NE(item, nullptr) << value;
        EXPECT_EQ(static_cast<NumberItem*>(item)->value, value);
        EXPECT_NE(item->Node(), nullptr);
    }
    int most_levels = 1;
    // Works out the allowed depth. For 7 items the capacity goes 2, 5, 11 until it reaches 8,
    // which allows 3 levels; 3000 items are allowed 11.
    for (std::size_t capacity = 2; capacity < values.size() + 1; capacity = capacity * 2 + 1) ++most_levels;
    if (!values.empty()) {
        EXPECT_LE(tree.Depth(), most_levels);
    }
}

TEST(SearchTree, AscendingInsertionsStayBalancedAndWalkInOrder) {
    SearchTree tree(CompareNumbers);
    for (int v = 1; v <= 7; ++v) tree.Insert(new NumberItem(v));
    // Seven items fill three levels with one item per node, 1 + 2 + 4. A tree without balancing
    // would be seven levels deep after ascending insertions.
    EXPECT_EQ(tree.Depth(), 3);
    EXPECT_EQ(Contents(tree), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    int absent = 8;
    EXPECT_EQ(tree.Find(&absent), nullptr);
}

TEST(SearchTree, RemovingEveryItemInAnyOrderEmptiesTheTree) {
    std::vector<int> order(7);
    // The order has to start sorted, because next_permutation ends after the last arrangement;
    // from here it goes through all 5040.
    std::iota(order.begin(), order.end(), 1);
    do {
        SearchTree tree(CompareNumbers);
        std::vector<NumberItem*> items;
        for (int v = 1; v <= 7; ++v) {
            items.push_back(new NumberItem(v));
            tree.Insert(items.back());
        }
        std::vector<int> left{1, 2, 3, 4, 5, 6, 7};
        for (int v : order) {
            // Item v lies at index v - 1. The true hands the deletion to the tree, which is why no
            // item is alive at the end.
            tree.Remove(items[v - 1], true);
            left.erase(std::find(left.begin(), left.end(), v));
            ExpectHolds(tree, left);
        }
        EXPECT_EQ(tree.HasItems(), 0);
        // The null vector is harmless only because an empty tree visits nothing. An empty tree
        // answers 0, the same as a walk that was stopped.
        EXPECT_EQ(tree.Walk(nullptr, nullptr), 0);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(GlobalLiveItems, 0);
}

TEST(SearchTree, RemovesAnItemFromALeafUnderTheRightmostBranch) {
    SearchTree tree(CompareNumbers);
    std::vector<NumberItem*> items;
    for (int v = 1; v <= 7; ++v) {
        items.push_back(new NumberItem(v));
        tree.Insert(items.back());
    }
    // With false the item leaves the tree but stays alive, and it is the test's to delete.
    tree.Remove(items[6], false);  // 7 lies in the right-most leaf
    EXPECT_EQ(items[6]->Node(), nullptr);
    int seven = 7;
    EXPECT_EQ(tree.Find(&seven), nullptr);
    ExpectHolds(tree, {1, 2, 3, 4, 5, 6});
    // An item that is not in the tree is left alone.
    tree.Remove(items[6], true);
    // Six items in the tree and the removed one: the second Remove did not delete it, although it
    // was called with true.
    EXPECT_EQ(GlobalLiveItems, 7);
    delete items[6];
}

TEST(SearchTree, AnEqualItemIsNotInsertedAndStaysWithTheCaller) {
    SearchTree tree(CompareNumbers);
    for (int v : {5, 3, 8}) tree.Insert(new NumberItem(v));
    // Lives on the stack, so the tree must not take it over: deleting it later would be an error.
    NumberItem duplicate(3);
    tree.Insert(&duplicate);
    EXPECT_EQ(duplicate.Node(), nullptr);
    int three = 3;
    EXPECT_NE(tree.Find(&three), &duplicate);
    ExpectHolds(tree, {3, 5, 8});
    tree.Insert(nullptr);
    ExpectHolds(tree, {3, 5, 8});
}

TEST(SearchTree, AWalkStopsAtTheVisitThatAnswersZero) {
    SearchTree tree(CompareNumbers);
    for (int v = 10; v > 0; --v) tree.Insert(new NumberItem(v));
    std::vector<int> seen;
    int stop_after = 3;
    EXPECT_EQ(tree.Walk(&seen, &stop_after), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    seen.clear();
    EXPECT_EQ(tree.Walk(&seen, nullptr), 1);
    EXPECT_EQ(seen.size(), 10u);
}

TEST(SearchTree, ManyRandomInsertsAndRemovesKeepTheOrder) {
    // The fixed seed gives the same order on every run, so a failure can be repeated.
    std::mt19937 random(11);
    SearchTree tree(CompareNumbers);
    std::vector<int> values(3000);
    std::iota(values.begin(), values.end(), 0);
    std::shuffle(values.begin(), values.end(), random);
    for (int v : values) tree.Insert(new NumberItem(v));
    ExpectHolds(tree, values);
    std::shuffle(values.begin(), values.end(), random);
    // The first 2000 shuffled values are removed below and the last 1000 stay.
    std::vector<int> kept(values.begin() + 2000, values.end());
    for (int i = 0; i < 2000; ++i) tree.Remove(tree.Find(&values[i]), true);
    ExpectHolds(tree, kept);
    tree.Clear();
    EXPECT_EQ(GlobalLiveItems, 0);
    EXPECT_EQ(tree.HasItems(), 0);
}

TEST(SearchTree, OutOfMemoryDuringASplitThrowsAndChangesNothing) {
    SearchTree tree(CompareNumbers);
    for (int v = 1; v <= 7; ++v) tree.Insert(new NumberItem(v));  // 4 / 2 6 / 1 3 5 7
    for (int v : {8}) tree.Insert(new NumberItem(v));              // leaf 7 8 is full now
    // Created before allocations are refused, since this new would fail as well.
    NumberItem* nine = new NumberItem(9);
    {
        // Confined to the block, because the checks after it need memory for their vectors.
        test::RefuseAllocations refuse;
        try {
            tree.Insert(nine);
            ADD_FAILURE() << "the split should have failed";
        } catch (int status) {
            EXPECT_EQ(status, kStatusOutOfMemory);
        }
    }
    // A null node shows that the item still belongs to the caller, so the same item can be
    // inserted again below.
    EXPECT_EQ(nine->Node(), nullptr);
    ExpectHolds(tree, {1, 2, 3, 4, 5, 6, 7, 8});
    tree.Insert(nine);
    ExpectHolds(tree, {1, 2, 3, 4, 5, 6, 7, 8, 9});
}

}  // namespace
}  // namespace velka
