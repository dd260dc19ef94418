/*
 * Tests the namespace table, which maps pairs of URI and prefix to indexes and gives each index a
 * namespace type. Built-in entries come first, and lookups that find no fitting entry may append
 * one, so the first index added in a test equals kBuiltInNamespaceCount. The fixture creates a new
 * table for each test, which is what makes such fixed indexes valid. The last tests cover a full
 * table and the use counts that NamespaceRef objects hold.
 */
#include <gtest/gtest.h>

#include <string>

#include "doctree/namespaces/namespace_table.h"
#include "namespace_fixture.h"

namespace velka {
namespace {

// Lets tests pass terminated strings where the table wants pointer and length. A null pointer is
// passed on with length 0 and stands for a URI or prefix that was not given.
class NamespaceTableTest : public NamespaceFixture {
protected:
    int Resolve(const char16_t* uri, const char16_t* prefix) {
        return table_->Resolve(uri, Length(uri), prefix, Length(prefix));
    }
    static int Length(const char16_t* text) { return text ? static_cast<int>(std::u16string(text).size()) : 0; }
};

TEST_F(NamespaceTableTest, BuiltInEntries) {
    EXPECT_EQ(table_->Count(), kBuiltInNamespaceCount);
    EXPECT_EQ(table_->LastBuiltIn(), kNsAtom);
    EXPECT_EQ(table_->TypeOf(kNsHtml), kNamespaceHtml);
    EXPECT_EQ(table_->TypeOf(kNsXhtml), kNamespaceHtml);
    EXPECT_EQ(table_->TypeOf(kNsWml), kNamespaceWml);
    EXPECT_EQ(table_->TypeOf(kNsXml), kNamespaceXml);
    EXPECT_EQ(table_->TypeOf(kNsAtom), kNamespaceAtom);
    EXPECT_TRUE(table_->UriOf(kNsHtml).IsEmpty());
    EXPECT_EQ(table_->PrefixOf(kNsSvg).CompareBytes("svg"), 0);
    EXPECT_EQ(table_->UseCount(kNsSvg), 1);
}

TEST_F(NamespaceTableTest, UriWithoutSchemeMatchesAndAddsAnEntryOfItsType) {
    const int index = Resolve(u"www.w3.org/1999/xhtml", nullptr);
    EXPECT_EQ(index, kBuiltInNamespaceCount);
    EXPECT_EQ(table_->TypeOf(index), kNamespaceHtml);
    EXPECT_TRUE(table_->PrefixOf(index).IsEmpty());
    // The matching is exact otherwise: another case is another namespace.
    EXPECT_EQ(table_->GetTypeByUri(u"HTTP://www.w3.org/1999/xhtml", 28), 0);
}

TEST_F(NamespaceTableTest, PrefixResolution) {
    EXPECT_EQ(Resolve(nullptr, u"svg"), kNsSvg);
    EXPECT_EQ(Resolve(nullptr, nullptr), kNsHtml);
    // An unknown prefix gets a new entry of unknown type with an empty URI. Asking again finds
    // that entry, so the table does not grow with each use.
    const int unknown = Resolve(nullptr, u"foo");
    EXPECT_EQ(unknown, kBuiltInNamespaceCount);
    EXPECT_EQ(table_->TypeOf(unknown), kNamespaceUnknown);
    EXPECT_TRUE(table_->UriOf(unknown).IsEmpty());
    EXPECT_EQ(Resolve(nullptr, u"foo"), unknown);
    // A declared pair is found again whole.
    const int declared = Resolve(u"http://example.org/ns", u"ex");
    EXPECT_EQ(Resolve(u"http://example.org/ns", u"ex"), declared);
    EXPECT_EQ(Resolve(nullptr, u"ex"), declared);
}

TEST_F(NamespaceTableTest, UnprefixedIndex) {
    // The built-in XHTML entry has a prefix, so a twin with the same URI and no prefix is
    // appended. The transitional entry answers with its own index, and -1 passes through.
    const int index = table_->GetUnprefixedIndex(kNsXhtml);
    EXPECT_EQ(index, kBuiltInNamespaceCount);
    EXPECT_EQ(table_->TypeOf(index), kNamespaceHtml);
    EXPECT_EQ(table_->UriOf(index).Compare(table_->UriOf(kNsXhtml)), 0);
    EXPECT_EQ(table_->GetUnprefixedIndex(kNsXhtml), index);  // added once
    EXPECT_EQ(table_->GetUnprefixedIndex(kNsXhtmlTransitional), kNsXhtmlTransitional);
    EXPECT_EQ(table_->GetUnprefixedIndex(-1), -1);
}

TEST_F(NamespaceTableTest, LookupAndSameType) {
    EXPECT_EQ(table_->Lookup(u"http://www.w3.org/1999/xlink", nullptr), kNamespaceXlink);
    EXPECT_EQ(table_->Lookup(u"http://unknown.example/", u"x"), 0);
    const int unknown = Resolve(nullptr, u"zz");
    // The last argument decides whether an unknown namespace counts as HTML.
    // EffectiveNamespaceType below treats it as HTML too, while NamespaceTypeOf reports it as
    // unknown.
    EXPECT_EQ(table_->IsSameType(kNsHtml, unknown, false), 0);
    EXPECT_EQ(table_->IsSameType(kNsHtml, unknown, true), 1);
    EXPECT_EQ(table_->IsSameType(kNsHtml, kNsXhtml, false), 1);
    EXPECT_EQ(NamespaceTypeOf(unknown), kNamespaceUnknown);
    EXPECT_EQ(EffectiveNamespaceType(unknown), kNamespaceHtml);
}

TEST_F(NamespaceTableTest, FindAddsRebindsAndForcesHtml) {
    // With neither URI nor prefix there is nothing to find, and nothing is added.
    EXPECT_EQ(table_->Find(nullptr, 0, nullptr, 0, false, false, false), -1);
    EXPECT_EQ(table_->Find(u"http://www.w3.org/2000/svg", 26, nullptr, 0, false, false, false), kNsSvg);
    // The SVG URI is known, but under another prefix. With the first flag set, the new prefix gets
    // an entry of its own that keeps the SVG type.
    const int rebound = table_->Find(u"http://www.w3.org/2000/svg", 26, u"s", 1, true, false, false);
    EXPECT_EQ(rebound, kBuiltInNamespaceCount);
    EXPECT_EQ(table_->TypeOf(rebound), kNamespaceSvg);
    // The second flag gives the new entry the HTML type although its URI is not an HTML one.
    const int forced = table_->Find(u"urn:x", 5, nullptr, 0, false, true, false);
    EXPECT_EQ(table_->TypeOf(forced), kNamespaceHtml);
    // Exact: a missing prefix counts as empty, so the prefixed built-in
    // entry of the XHTML URI does not answer.
    const int exact = table_->FindIndex(u"http://www.w3.org/1999/xhtml", 28, nullptr, 0, true);
    EXPECT_EQ(exact, -1);
    EXPECT_EQ(table_->FindIndex(u"http://www.w3.org/1999/xhtml", 28, nullptr, 0, false), kNsXhtml);
}

TEST_F(NamespaceTableTest, FullTableAnswersMinusOne) {
    // The 241 entries fill the table exactly, so this number must change along with the number of
    // built-in entries or the capacity. The prefixes differ because i % 26 and i / 26 together are
    // unique: 0 gives pAA, 27 gives pBB and 240 gives pGJ.
    for (int i = 0; i < 241; ++i) {
        const std::u16string prefix = u"p" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                      std::u16string(1, static_cast<char16_t>(u'A' + i / 26));
        ASSERT_GE(table_->Resolve(nullptr, 0, prefix.data(), 3), 0);
    }
    EXPECT_EQ(table_->Count(), NamespaceTable::kCapacity);
    // From here on, whatever would need a new entry answers -1.
    EXPECT_EQ(Resolve(u"urn:new", nullptr), -1);
    EXPECT_EQ(Resolve(nullptr, u"new"), -1);
    EXPECT_EQ(table_->GetUnprefixedIndex(kNsXhtml), -1);
    EXPECT_EQ(Resolve(nullptr, u"svg"), kNsSvg);  // existing entries still resolve
}

TEST_F(NamespaceTableTest, ReferencesCountUses) {
    {
        // A built-in entry starts with one use. The two references raise it to 3, and leaving the
        // block brings it back to 1.
        NamespaceRef first(kNsWml, 7);
        NamespaceRef second(kNsWml, 0);
        EXPECT_EQ(table_->UseCount(kNsWml), 3);
        EXPECT_EQ(first.Value(), 7);
        EXPECT_EQ(first.Matches(nullptr, 0, u"wml", 3), NamespaceTable::kPrefixMatches);
    }
    EXPECT_EQ(table_->UseCount(kNsWml), 1);
    table_->DropUse(kNsWml);
    // The count is already 0 here and must not drop below it.
    table_->DropUse(kNsWml);
    EXPECT_EQ(table_->UseCount(kNsWml), 0);
}

}  // namespace
}  // namespace velka
