/*
 * Offers declarations to a winners table and checks which one holds each property, then exercises
 * the list that records matched rules. The first test makes two offers for one property per case
 * and reads back the kept pointer and its stored weight. The list takes its entries from the
 * memory manager behind a global pointer, so that manager has to exist before the first entry is
 * added and has to outlive the last one.
 */
#include <gtest/gtest.h>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "style/cascade/css_property_winners.h"
#include "style/cascade/matched_rule_list.h"
#include "style/declarations/css_value_declarations.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

enum Origin { kAuthor, kAuthorImportant, kUser, kUserImportant };

// The two flags are independent bits, so kUserImportant sets both and plain kAuthor sets neither;
// author origin is simply the absence of the user flag.
void SetOrigin(CssLongDecl& declaration, Origin origin) {
    if (origin == kAuthorImportant || origin == kUserImportant) declaration.AddFlags(CssDeclaration::kImportantFlag);
    if (origin == kUser || origin == kUserImportant) declaration.AddFlags(CssDeclaration::kUserOriginFlag);
}

TEST(CssPropertyWinnersTest, WeightAndOriginDecide) {
    struct Case {
        const char* what;
        Origin first_origin;
        int first_weight;
        Origin second_origin;
        int second_weight;
        bool second_wins;
        // The weight as stored, not as offered. An important author offer of 1 is kept as 15625 +
        // 1 = 15626, and an important user offer of 0 as 17625. That puts important user above
        // important author even at 1000, which gives 16625. An offer of 0x8001 is kept as 1,
        // because bit 0x8000 is a flag and not part of the weight.
        int winning_weight;
    } cases[] = {
        {"equal author weights: the first offer stays", kAuthor, 26, kAuthor, 26, false, 26},
        {"a heavier author declaration wins", kAuthor, 26, kAuthor, 27, true, 27},
        {"a lighter author declaration loses", kAuthor, 27, kAuthor, 26, false, 27},
        {"important author beats the STYLE attribute", kAuthor, 1000, kAuthorImportant, 1, true, 15626},
        {"normal author loses to important author", kAuthorImportant, 1, kAuthor, 1000, false, 15626},
        {"important user beats important author", kAuthorImportant, 1000, kUserImportant, 0, true, 17625},
        {"important author never beats important user", kUserImportant, 0, kAuthorImportant, 1000, false, 17625},
        {"important author never beats normal user", kUser, 0, kAuthorImportant, 1000, false, 0},
        {"normal user never beats author", kAuthor, 0, kUser, 5000, false, 0},
        {"normal user beats lighter user", kUser, 3, kUser, 4, true, 4},
        {"normal user loses to equal user", kUser, 3, kUser, 3, false, 3},
        {"weight flag 0x8000 lets a normal user offer beat author", kAuthor, 500, kUser, 0x8001, true, 1},
        {"important user beats normal author", kAuthor, 1000, kUserImportant, 0, true, 17625},
        {"the weight takes the low 15 bits only", kAuthor, 2, kAuthor, 0x8001, false, 2},
    };
    for (const auto& c : cases) {
        // A fresh table for each case, since a winner left from the previous case would compete
        // with the new offers.
        CssPropertyWinners winners;
        CssLongDecl first(kCssPropertyColor, 0);
        CssLongDecl second(kCssPropertyColor, 0);
        SetOrigin(first, c.first_origin);
        SetOrigin(second, c.second_origin);
        // Add returns 0 for a losing offer too, so its status does not tell who won; Winner has to
        // be asked.
        EXPECT_EQ(winners.Add(&first, c.first_weight), 0);
        EXPECT_EQ(winners.Add(&second, c.second_weight), 0);
        // The addresses are compared, not the values: both declarations are built alike, and the
        // table hands back the very object it was offered.
        EXPECT_EQ(winners.Winner(kCssPropertyColor), c.second_wins ? &second : &first) << c.what;
        EXPECT_EQ(winners.WeightOf(kCssPropertyColor), c.winning_weight) << c.what;
        EXPECT_EQ(winners.Winner(kCssPropertyWidth), nullptr);
    }
}

TEST(CssPropertyWinnersTest, PropertiesAreIndependentAndClearEmpties) {
    CssPropertyWinners winners;
    CssKeywordDecl display(kCssPropertyDisplay, kCssKeywordBlock);
    CssKeywordDecl last(kCssPropertyScrollbarDarkshadowColor, 4);
    EXPECT_EQ(winners.Add(&display, 1), 0);
    EXPECT_EQ(winners.Add(&last, 1), 0);
    EXPECT_EQ(winners.Winner(kCssPropertyDisplay), &display);
    EXPECT_EQ(winners.Winner(kCssPropertyScrollbarDarkshadowColor), &last);
    winners.Clear();
    EXPECT_EQ(winners.Winner(kCssPropertyDisplay), nullptr);
}

TEST(MatchedRuleListTest, EntriesComeFromTheSpareRecords) {
    MatchedRuleList list;
    // A made-up address that must never be dereferenced; the list is expected to store and return
    // the pointer without looking at the rule.
    auto* rule = reinterpret_cast<CssRule*>(0x1000);
    EXPECT_EQ(list.Add(rule, 0), kStatusWrongState);  // no memory manager

    MemoryManager* manager = nullptr;
    ASSERT_EQ(MemoryManager::Create(manager), 0);
    GlobalMemoryManager = manager;
    EXPECT_EQ(list.Add(rule, 7), 0);
    // A null rule and a negative value are both accepted, and the entry lands behind the first
    // one, so the list keeps the order of the calls.
    EXPECT_EQ(list.Add(nullptr, -3), 0);
    SpareRecord* first = list.First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MatchedRuleList::RuleOf(first), rule);
    EXPECT_EQ(MatchedRuleList::ValueOf(first), 7);
    EXPECT_EQ(MatchedRuleList::ValueOf(MatchedRuleList::Next(first)), -3);
    list.Clear();
    EXPECT_EQ(list.First(), nullptr);
    // A cleared entry is lent again.
    EXPECT_EQ(list.Add(rule, 1), 0);
    EXPECT_FALSE(list.IsDynamic());
    list.SetDynamic();
    EXPECT_TRUE(list.IsDynamic());
    // The entries belong to the manager's records, so they go back before the manager is deleted.
    // The global is then reset to keep later tests from reaching a deleted object.
    list.Clear();
    delete manager;
    GlobalMemoryManager = nullptr;
}

}  // namespace
}  // namespace velka
