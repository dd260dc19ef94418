/*
 * Checks CSS declarations and the lists that own them: what each kind stores and answers, which
 * values count as equal, and how merging, taking and copying treat ownership and flags.
 * Declarations are mostly made by the Add functions, which append to a list, and then read back as
 * the last entry of that list. Equality matters beyond its own test, since the result of a merge
 * depends on it. The last test makes a copy fail at one allocation after another to prove that a
 * partly built copy is released.
 */
#include <gtest/gtest.h>

#include <string>

#include "../core/failing_allocations.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/declarations/css_declaration_list.h"
#include "style/declarations/css_owning_declarations.h"
#include "style/declarations/css_value_declarations.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// A list owned by the test.
struct ListHolder {
    // The list starts with one use, which the destructor gives back; declarations still in the
    // list go with it, so tests must not delete those themselves.
    CssDeclarationList* list = CssDeclarationList::CreateOrThrow();
    ~ListHolder() { list->Release(); }
    // Valid only after something has been added, since callers use the result without a null
    // check.
    CssDeclaration* Last() const { return static_cast<CssDeclaration*>(list->Last()); }
};

TEST(CssDeclarationTest, KindsAnswerTheirValues) {
    ListHolder holder;
    auto* list = holder.list;
    AddKeywordDecl(list, kCssPropertyDisplay, kCssKeywordBlock, false);
    EXPECT_EQ(holder.Last()->GetKind(), 1);
    EXPECT_EQ(holder.Last()->GetKeyword(), kCssKeywordBlock);
    EXPECT_EQ(holder.Last()->Property(), kCssPropertyDisplay);
    EXPECT_FALSE(holder.Last()->IsImportant());

    // Adding a property that the list already has appends a second declaration and replaces
    // nothing; that is why the count at the end of this test is 10 although display and color both
    // occur twice. Replacing is the work of Merge.
    AddKeywordDecl(list, kCssPropertyDisplay, 1023, true);
    EXPECT_EQ(holder.Last()->GetKeyword(), 1023);
    // The property number and the flag bits share one word, so comparing Flags with a bare
    // property fails as soon as a flag is set.
    EXPECT_EQ(holder.Last()->Flags(), kCssPropertyDisplay | CssDeclaration::kImportantFlag);

    AddLongDecl(list, kCssPropertyColor, 0x00FF00, false);
    EXPECT_EQ(holder.Last()->GetKind(), 3);
    EXPECT_EQ(holder.Last()->GetLong(), 0x00FF00);
    AddColorDecl(list, kCssPropertyColor, 0x2000005, false);
    EXPECT_EQ(holder.Last()->GetKind(), 9);
    EXPECT_EQ(holder.Last()->GetLong(), 0x2000005);

    // The length decides how much is copied, not a terminator: 5 units of "a.pngXYZ" give "a.png",
    // and the stored copy is terminated.
    AddStringDecl(list, kCssPropertyBackgroundImage, u"a.pngXYZ", 5, false, true);
    EXPECT_EQ(holder.Last()->GetKind(), 4);
    EXPECT_EQ(std::u16string(holder.Last()->GetString()), u"a.png");
    EXPECT_TRUE(static_cast<CssStringDecl*>(holder.Last())->IsUrl());
    // A length of 0 stores no text at all, even though a pointer was passed, so readers of
    // GetString must expect null.
    AddStringDecl(list, kCssPropertyPage, u"x", 0, false, false);
    EXPECT_EQ(holder.Last()->GetString(), nullptr);

    AddNumberDecl(list, kCssPropertyWidth, 12.5f, kCssUnitEm, false);
    EXPECT_EQ(holder.Last()->GetKind(), 5);
    // A single number answers for whatever index is asked, so code that reads several sides needs
    // no special case for it.
    for (int index : {0, 1, 7}) {
        EXPECT_EQ(holder.Last()->GetValues(index), 12.5f);
        EXPECT_EQ(holder.Last()->GetValueUnit(index), kCssUnitEm);
    }
    EXPECT_EQ(static_cast<CssNumberDecl*>(holder.Last())->GetArrayKind(), 1);

    AddNumberPairDecl(list, kCssPropertyBackgroundPosition, 10, 20, kCssUnitPercent, kCssUnitPx, false);
    EXPECT_EQ(holder.Last()->GetKind(), 6);
    EXPECT_EQ(holder.Last()->GetValues(0), 10);
    EXPECT_EQ(holder.Last()->GetValueUnit(0), kCssUnitPercent);
    // In a pair, index 0 is the first number and a higher index gives the second, here even 5.
    EXPECT_EQ(holder.Last()->GetValues(5), 20);
    EXPECT_EQ(holder.Last()->GetValueUnit(5), kCssUnitPx);
    EXPECT_EQ(static_cast<CssNumberDecl*>(holder.Last())->GetArrayKind(), 2);

    std::uint16_t units[4] = {kCssUnitPx, 12, kCssUnitEm, kCssUnitPt};
    float numbers[4] = {1, 2, 3, 4};
    AddNumberQuadDecl(list, kCssPropertyClip, units, numbers, false);
    EXPECT_EQ(holder.Last()->GetKind(), 8);
    EXPECT_EQ(holder.Last()->GetValues(3), 4);
    // The unit slots are stored as given, without a check that they name a real unit.
    EXPECT_EQ(holder.Last()->GetValueUnit(1), 12);
    // Unlike the single number and the pair, four numbers have real bounds: the indexes 4 and -1
    // answer unit 256, and index 4 answers the value 0.
    EXPECT_EQ(holder.Last()->GetValueUnit(4), 256);
    EXPECT_EQ(holder.Last()->GetValues(4), 0.0f);
    EXPECT_EQ(holder.Last()->GetValueUnit(-1), 256);

    std::uint16_t fonts[3] = {3, 0x8000 | kCssKeywordSerif, 7};
    AddFontListDecl(list, kCssPropertyFontFamily, fonts, 3, false);
    EXPECT_EQ(holder.Last()->GetKind(), 2);
    EXPECT_EQ(holder.Last()->GetCount(), 3);
    // The list holds its own copy of the font array, so the caller's local array may go away
    // afterwards.
    EXPECT_NE(holder.Last()->GetFontList(), fonts);
    EXPECT_EQ(holder.Last()->GetFontList()[1], 0x8000 | kCssKeywordSerif);
    EXPECT_EQ(list->Count(), 10);
}

TEST(CssDeclarationTest, GeneratedContentIsCopiedDeeply) {
    char16_t text[] = u"quoted";
    CssGenContentItem items[2];
    items[0].type = CssGenContentItem::kString;
    items[0].text = text;
    items[1].type = CssGenContentItem::kInteger;
    items[1].number = -4;
    ListHolder holder;
    // Adding to a list copies the item array and each text in it, so the declaration does not
    // depend on the two local arrays.
    AddGenContentDecl(holder.list, kCssPropertyContent, items, 2, false);
    const CssGenContentItem* copy = holder.Last()->GetGenContent();
    ASSERT_NE(copy, items);
    EXPECT_NE(copy[0].text, text);
    EXPECT_EQ(std::u16string(copy[0].text), u"quoted");
    EXPECT_EQ(copy[1].number, -4);
    EXPECT_EQ(holder.Last()->GetCount(), 2);

    // Creating the declaration directly keeps the caller's array instead. Deleting it must leave
    // the items alone, since they live on the stack here, and the array has to outlive the
    // declaration.
    CssDeclaration* reference = CreateGenContentDecl(kCssPropertyContent, items, 2, false);
    EXPECT_EQ(reference->GetGenContent(), items);
    delete reference;
}

TEST(CssDeclarationTest, Equality) {
    ListHolder a, b;
    // Adds the same declaration to both lists and compares the two new entries, so equality is
    // judged between separate objects and not by address.
    auto both = [&](auto add) {
        add(a.list);
        add(b.list);
        return a.Last()->IsEqual(*b.Last());
    };
    EXPECT_TRUE(both([](CssDeclarationList* l) { AddKeywordDecl(l, 20, 49, false); }));
    EXPECT_TRUE(both([](CssDeclarationList* l) { AddLongDecl(l, 7, 5, false); }));
    EXPECT_TRUE(both([](CssDeclarationList* l) { AddStringDecl(l, 4, u"Name", 4, false, false); }));
    EXPECT_TRUE(both([](CssDeclarationList* l) { AddStringDecl(l, 4, nullptr, 0, false, false); }));
    EXPECT_TRUE(both([](CssDeclarationList* l) { AddNumberDecl(l, 9, 3, 261, false); }));
    EXPECT_TRUE(both([](CssDeclarationList* l) { AddNumberPairDecl(l, 5, 3, 4, 261, 262, false); }));
    std::uint16_t fonts[1] = {1};
    // Identical font lists still compare as different, which makes a merge report a change where
    // nothing visible changed.
    EXPECT_FALSE(both([&](CssDeclarationList* l) { AddFontListDecl(l, 47, fonts, 1, false); }));

    // Three near misses follow: text that differs only in case, the same number held as a long and
    // as a color, and a pair that differs only in its second unit.
    AddStringDecl(a.list, 4, u"Name", 4, false, false);
    AddStringDecl(b.list, 4, u"name", 4, false, false);
    EXPECT_FALSE(a.Last()->IsEqual(*b.Last()));
    AddLongDecl(a.list, 7, 5, false);
    AddColorDecl(b.list, 7, 5, false);
    EXPECT_FALSE(a.Last()->IsEqual(*b.Last()));
    AddNumberPairDecl(a.list, 5, 3, 4, 261, 262, false);
    AddNumberPairDecl(b.list, 5, 3, 4, 261, 261, false);
    EXPECT_FALSE(a.Last()->IsEqual(*b.Last()));
}

TEST(CssDeclarationTest, MergeReplacesAndReportsChanges) {
    ListHolder target;
    {
        ListHolder incoming;
        AddLongDecl(incoming.list, kCssPropertyColor, 1, false);
        // The result 1 means that something changed. The declarations move over rather than being
        // copied, which leaves the incoming list empty and reusable.
        EXPECT_EQ(target.list->Merge(incoming.list), 1);  // into an empty list
        EXPECT_TRUE(incoming.list->IsEmpty());
    }
    // Kept only to compare addresses; after the next merge it points to a replaced declaration and
    // must not be read. The incoming declaration is created while this one still exists, so the
    // two addresses cannot coincide.
    CssDeclaration* first = target.list->First();
    {
        ListHolder incoming;
        AddLongDecl(incoming.list, kCssPropertyColor, 1, false);
        EXPECT_EQ(target.list->Merge(incoming.list), 0);  // an equal value
    }
    EXPECT_NE(target.list->First(), first);  // still replaced
    EXPECT_EQ(target.list->Count(), 1);
    {
        std::uint16_t fonts[1] = {1};
        ListHolder incoming;
        AddFontListDecl(incoming.list, kCssPropertyFontFamily, fonts, 1, false);
        EXPECT_EQ(target.list->Merge(incoming.list), 1);
        AddFontListDecl(incoming.list, kCssPropertyFontFamily, fonts, 1, false);
        EXPECT_EQ(target.list->Merge(incoming.list), 1);  // font lists are never equal
    }
    EXPECT_EQ(target.list->Count(), 2);
    // Take unlinks the declaration and passes ownership to the caller, so it belongs to no list
    // and has to be deleted here. A second Take finds nothing and returns null.
    CssDeclaration* taken = target.list->Take(kCssPropertyColor);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Head(), nullptr);
    delete taken;
    EXPECT_EQ(target.list->Take(kCssPropertyColor), nullptr);
}

TEST(CssDeclarationTest, CopyKeepsFlagsAndDropsTextlessStrings) {
    ListHolder source;
    AddKeywordDecl(source.list, kCssPropertyDisplay, kCssKeywordNone, true);
    // The extra bit 0x1000 is set to show that a copy does not carry over every flag: the expected
    // word below has the important and user origin bits but not this one.
    source.Last()->AddFlags(CssDeclaration::kUserOriginFlag | 0x1000);
    AddStringDecl(source.list, kCssPropertyPage, nullptr, 0, false, false);
    std::uint16_t units[4] = {261, 261, 259, 257};
    float numbers[4] = {1, 2, 3, 4};
    AddNumberQuadDecl(source.list, kCssPropertyClip, units, numbers, false);
    AddStringDecl(source.list, kCssPropertyBackgroundImage, u"http://a/b", 10, false, true);

    CssDeclarationList* copy = source.list->CopyOrThrow();
    // Four declarations go in and three come out, because the page string has no text. The others
    // keep their order, which the walk with Next relies on.
    ASSERT_EQ(copy->Count(), 3);
    CssDeclaration* keyword = copy->First();
    EXPECT_EQ(keyword->Flags(),
              kCssPropertyDisplay | CssDeclaration::kImportantFlag | CssDeclaration::kUserOriginFlag);
    CssDeclaration* quad = CssDeclarationList::Next(keyword);
    EXPECT_TRUE(quad->IsEqual(*source.list->Find(kCssPropertyClip)));
    CssDeclaration* url = CssDeclarationList::Next(quad);
    // The copied string has its own storage, so releasing either list leaves the other's text
    // valid.
    EXPECT_NE(url->GetString(), source.Last()->GetString());
    EXPECT_TRUE(static_cast<CssStringDecl*>(url)->IsUrl());
    EXPECT_EQ(copy->UseCount(), 1);
    copy->Release();
}

TEST(CssDeclarationTest, OutOfMemoryThrowsAndLeaksNothing) {
    // The source mixes kinds that own further memory, such as item texts, a string and a font
    // array, so that failures can also strike in the middle of copying one declaration.
    ListHolder source;
    char16_t text[] = u"t";
    CssGenContentItem items[2];
    items[0].type = CssGenContentItem::kString;
    items[0].text = text;
    items[1].type = CssGenContentItem::kUrl;
    items[1].text = text;
    AddGenContentDecl(source.list, kCssPropertyContent, items, 2, false);
    AddStringDecl(source.list, kCssPropertyPage, u"abc", 3, false, false);
    std::uint16_t fonts[2] = {1, 2};
    AddFontListDecl(source.list, kCssPropertyFontFamily, fonts, 2, false);
    // Fail each allocation of a copy in turn: -2 is thrown and LeakSanitizer
    // finds nothing left behind.
    bool copied = false;
    // Round 0 lets no allocation succeed, round 1 lets one succeed, and so on until the copy
    // completes. The number of rounds follows the number of allocations by itself, so it needs no
    // update when the copying code changes.
    for (int allowed = 0; !copied; ++allowed) {
        int status = 0;
        CssDeclarationList* copy = nullptr;
        {
            // The inner block ends the failure mode before the checks below run, since the test
            // framework may allocate memory of its own.
            testing::FailingAllocations failing(allowed);
            try {
                copy = source.list->CopyOrThrow();
            } catch (int thrown) {
                status = thrown;
            }
        }
        if (copy) {
            EXPECT_EQ(copy->Count(), 3);
            copy->Release();
            copied = true;
        } else {
            EXPECT_EQ(status, -2);
        }
    }
}

}  // namespace
}  // namespace velka
