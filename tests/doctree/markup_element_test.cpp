/*
 * Exercises how an element stores its attributes and text, and how it is copied, numbered within a
 * form and deleted. Make builds an element from name and value pairs, and the tests read the
 * values back by key and value kind, as text or by name. Elements created by hand are put in made_
 * beside the fixture's own. Construction also changes the shared tree_, such as its content flag
 * and current form, so the order of Make calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "core/text/uni_string.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/xml_attr_keys.h"
#include "element_fixture.h"

namespace velka {
namespace {

using MarkupElementTest = ElementFixture;

TEST_F(MarkupElementTest, ElementsCarryTypedAttributes) {
    MarkupElement* table = Make(kTagTable, {{u"width", u"50%"}, {u"border", u""}, {u"bgcolor", u"#fff"},
                                            {u"id", u"main"}, {u"class", u"grid"}, {u"onclick", u"go()"}});
    EXPECT_EQ(table->Type(), kTagTable);
    // A percentage is stored as a negative number, so 50% reads as -50. The third argument is the
    // answer when no value of the asked kind exists, which is why the text lookup below gives 7.
    EXPECT_EQ(table->GetAttr(kAttrWidth, kValueNumber, 0, kNsHtml), -50);
    EXPECT_EQ(table->GetAttr(kAttrWidth, kValueText, 7, kNsHtml), 7);  // stored as a number
    // A border given with an empty value counts as a width of 1.
    EXPECT_EQ(table->GetAttr(kAttrBorder, kValueNumber, 0, kNsHtml), 1);
    // Each digit of the short form fills the low half of its own byte, so #fff becomes 0x0f0f0f.
    EXPECT_EQ(table->GetAttr(kAttrBgcolor, kValueNumber, 0, kNsHtml), 0x0f0f0f);
    // With true the stored -50 is written back as 50%; with false the bare number is printed.
    EXPECT_EQ(Text(table->GetAttrText(kAttrWidth, kNsHtml, true, nullptr)), u"50%");
    EXPECT_EQ(Text(table->GetAttrText(kAttrWidth, kNsHtml, false, nullptr)), u"-50");
    EXPECT_EQ(Text(table->GetAttrText(kAttrBgcolor, kNsHtml, false, nullptr)), u"#0f0f0f");
    EXPECT_EQ(Text(table->GetAttrText(kAttrId, kNsHtml, false, nullptr)), u"main");
    EXPECT_EQ(Text(table->GetAttrText(kAttrOnclick, kNsHtml, false, nullptr)), u"go()");
    EXPECT_TRUE(table->HasPackedBit(MarkupElement::kHasClassBit));
    EXPECT_EQ(table->CountRealAttrs(), 6);
    EXPECT_EQ(table->HasAttr(kAttrAlign, kNsHtml), 0);
    EXPECT_EQ(table->GetAttr(kAttrAlign, kValueNumber, -9, kNsHtml), -9);
    EXPECT_TRUE(tree_.HasContent());
}

TEST_F(MarkupElementTest, XhtmlAttributesAnswerTheHtmlNamespace) {
    MarkupElement* div = Make(kTagDiv, TokenList({{u"title", u" a\nb "}}, kNsXhtml), kNsXhtml);
    // The outer spaces and the newline are dropped from the value, leaving ab. Both namespaces
    // find it because the XHTML one has the HTML type.
    EXPECT_EQ(Text(div->GetAttrText(kAttrTitle, kNsHtml, false, nullptr)), u"ab");
    EXPECT_EQ(Text(div->GetAttrText(kAttrTitle, kNsXhtml, false, nullptr)), u"ab");
    EXPECT_EQ(div->GetNamespaceType(), kNamespaceHtml);
    // Type 13 does not match type 1 in lookups.
    const int unknown = table_->Resolve(nullptr, 0, u"zz", 2);
    EXPECT_EQ(div->HasAttr(kAttrTitle, unknown), 0);
}

TEST_F(MarkupElementTest, SetAttrReplacesFillsAndGrows) {
    MarkupElement* input = Make(kTagInput, {{u"value", u"x"}});
    const int count = input->AttrCount();
    // The value, the control index and the form number.
    EXPECT_EQ(count, 3);
    // The buffer is not freed here: passing true to SetAttr hands it to the element. The copy
    // writes three characters and no terminator, so the zero is added by hand.
    auto* text = static_cast<char16_t*>(AllocateOrThrow(4 * sizeof(char16_t)));
    std::u16string(u"new").copy(text, 3);
    text[3] = 0;
    ASSERT_EQ(input->SetAttr(kAttrValue, kValueText, reinterpret_cast<std::intptr_t>(text), true, kNsHtml, false), 0);
    EXPECT_EQ(input->AttrCount(), count);
    EXPECT_EQ(Text(input->GetAttrText(kAttrValue, kNsHtml, false, nullptr)), u"new");
    // A new value on a full element grows it by two, the last entry empty.
    ASSERT_EQ(input->SetAttr(kAttrScrollX, kValueNumber, 12, false, kNsHtml, false), 0);
    EXPECT_EQ(input->AttrCount(), count + 2);
    // From a count of 3 the array grows to 5: the new value takes index 3 and index 4 stays empty.
    EXPECT_TRUE(input->Attributes()[count + 1].IsEmpty());
    // The next one fills that trailing empty entry.
    ASSERT_EQ(input->SetAttr(kAttrScrollY, kValueNumber, 13, false, kNsHtml, false), 0);
    EXPECT_EQ(input->AttrCount(), count + 2);
    EXPECT_EQ(input->GetAttr(kAttrScrollY, kValueNumber, 0, kNsHtml), 13);
}

TEST_F(MarkupElementTest, SpareEntriesAbsorbInternalValues) {
    // No attributes are given, yet the implied body starts with one entry. It is a spare, so the
    // scroll value fits in without growing the array.
    MarkupElement* implied = Make(kTagBody, {}, kNsHtml, kInsertedByBuilder);
    EXPECT_EQ(implied->InsertedBy(), kInsertedByBuilder);
    ASSERT_EQ(implied->AttrCount(), 1);
    ASSERT_EQ(implied->SetAttr(kAttrScrollX, kValueNumber, 5, false, kNsHtml, false), 0);
    EXPECT_EQ(implied->AttrCount(), 1);
}

TEST_F(MarkupElementTest, HundredAttributesAreAllKept) {
    TokenList list({});
    // The first letter runs with i % 26 and the second with i / 26, so all 100 names differ. Entry
    // 3 is data-da, and data-ad comes from i = 78.
    for (int i = 0; i < 100; ++i) list.Add(u"data-" + std::u16string(1, u'a' + i % 26) + std::u16string(1, u'a' + i / 26), u"v");
    MarkupElement* div = Make(kTagSpan, list);
    EXPECT_EQ(div->CountRealAttrs(), 100);
    EXPECT_LT(div->AttrCount(), 256);
    EXPECT_EQ(Text(div->GetAttrByName(u"DATA-AD", kNsHtml, false, nullptr)), u"v");
    EXPECT_EQ(Text(div->GetAttrName(3)), u"data-da");
}

TEST_F(MarkupElementTest, ScriptFacingLookups) {
    const int ns = table_->Resolve(u"urn:example", 11, nullptr, 0);
    TokenList list({}, ns);
    list.Add(u"id", u"n1", kNsHtml);
    list.Add(u"color", u"blue", ns);
    MarkupElement* element = Make(kElementUnknown, list, ns);
    // The result is the position in the element's list: id is 0 and color is 1. The last argument
    // asks for an exact match of case, so ID misses with true and finds id with false.
    EXPECT_EQ(element->FindAttrIndex(kAttrUnknownName, u"id", -2, true), 0);
    EXPECT_EQ(element->FindAttrIndex(kAttrUnknownName, u"ID", -2, true), -1);
    EXPECT_EQ(element->FindAttrIndex(kAttrUnknownName, u"ID", -2, false), 0);
    EXPECT_EQ(element->FindAttrIndex(kAttrUnknownName, u"color", ns, true), 1);
    EXPECT_EQ(Text(element->GetAttrByName(u"Color", ns, false, nullptr)), u"blue");
    // Many names share the unknown-name key, so a lookup by that key alone answers 0 even though
    // color is stored under it.
    EXPECT_EQ(element->HasAttr(kAttrUnknownName, ns), 0);
}

TEST_F(MarkupElementTest, TextNodes) {
    // Text is cut at kMaxTextLength, so a node may hold less than it was given.
    MarkupElement* text = MakeText(std::u16string(40000, u'x'));
    EXPECT_TRUE(text->IsTextNode());
    EXPECT_EQ(text->TextLength(), MarkupElement::kMaxTextLength);
    // Character references are decoded as the text is stored. The last one lies above U+FFFF and
    // takes two UTF-16 units.
    MarkupElement* decoded = MakeText(u"a &amp; b &lt;c&gt; &#x1F600;");
    EXPECT_EQ(std::u16string(decoded->Text()), u"a & b <c> \U0001F600");
    auto* collapsed = new MarkupElement;
    made_.push_back(collapsed);
    const std::u16string source = u"a  \n b\n";
    ASSERT_EQ(collapsed->ConstructTextEx(&tree_, source.data(), static_cast<int>(source.size()), true, true, false), 0);
    // The two spaces, newline and space after a shrink to one space. The closing newline gives
    // another, and one more space ends the text.
    EXPECT_EQ(std::u16string(collapsed->Text()), u"a b  ");
    auto* newlines = new MarkupElement;
    made_.push_back(newlines);
    ASSERT_EQ(newlines->ConstructTextEx(&tree_, u"a\nb", 3, true, false, true), 0);
    // Here the newline is kept as a vertical tab, so the length stays 3. Marking the node as CDATA
    // later does not change it.
    EXPECT_EQ(std::u16string(newlines->Text()), u"a\vb");
    EXPECT_FALSE(newlines->IsCdata());
    newlines->SetCdata();
    EXPECT_TRUE(newlines->IsCdata());
    EXPECT_EQ(newlines->TextLength(), 3);
}

TEST_F(MarkupElementTest, CopiesAreIndependent) {
    MarkupElement* source = Make(kTagArea, {{u"coords", u"1,2,-3"}, {u"alt", u"x  y"}, {u"shape", u"circle"}});
    auto* copy = new MarkupElement;
    made_.push_back(copy);
    ASSERT_EQ(copy->ConstructCopy(&tree_, *source, true), 0);
    // A negative coordinate reads back as 0, so 1,2,-3 becomes 1,2,0.
    EXPECT_EQ(Text(copy->GetAttrText(kAttrCoords, kNsHtml, false, nullptr)), u"1,2,0");
    EXPECT_EQ(Text(copy->GetAttrText(kAttrAlt, kNsHtml, false, nullptr)), u"x y ");
    EXPECT_EQ(copy->GetAttr(kAttrShape, kValueNumber, 0, kNsHtml), 2);
    // Text values are pointers, so the copy needs its own buffer; with a shared one, deleting
    // either element would leave the other pointing at freed memory.
    EXPECT_NE(copy->GetAttr(kAttrAlt, kValueText, 0, kNsHtml), source->GetAttr(kAttrAlt, kValueText, 0, kNsHtml));
    MarkupElement* text = MakeText(u"copy me");
    auto* text_copy = new MarkupElement;
    made_.push_back(text_copy);
    ASSERT_EQ(text_copy->ConstructCopy(&tree_, *text, false), 0);
    EXPECT_EQ(std::u16string(text_copy->Text()), u"copy me");
}

TEST_F(MarkupElementTest, FormsNumberTheirControls) {
    MarkupElement* form = Make(kTagForm);
    EXPECT_EQ(form->GetAttr(kAttrFormIndex, kValueNumber, 0, kNsHtml), 1);
    EXPECT_EQ(tree_.CurrentForm(), form);
    MarkupElement* hidden = Make(kTagInput, {{u"type", u"hidden"}});
    // Read between the two Make calls on purpose: a hidden input does not count as content, while
    // the visible one after it does.
    EXPECT_FALSE(tree_.HasContent());
    MarkupElement* text = Make(kTagInput, {{u"type", u"text"}});
    EXPECT_TRUE(tree_.HasContent());
    // Hidden controls are numbered too, so the hidden input takes index 1 and the text input index
    // 2 of form 1.
    EXPECT_EQ(hidden->GetAttr(kAttrFormIndex, kValueNumber, 0, kNsHtml), 1);
    EXPECT_EQ(text->GetAttr(kAttrFormIndex, kValueNumber, 0, kNsHtml), 2);
    EXPECT_EQ(text->GetAttr(kAttrFormNumber, kValueNumber, 0, kNsHtml), 1);
    EXPECT_EQ(Text(text->GetAttrText(kAttrType, kNsHtml, false, nullptr)), u"text");
    // Closing the form ends its claim on later controls, so the select made next has form number
    // -1.
    ASSERT_EQ(tree_.ElementClosed(form), 0);
    MarkupElement* outside = Make(kTagSelect);
    EXPECT_EQ(outside->GetAttr(kAttrFormNumber, kValueNumber, 0, kNsHtml), -1);
}

TEST_F(MarkupElementTest, ObjectsKeepTheirParameters) {
    MarkupElement* applet = Make(kTagApplet, {{u"code", u"Game.java"}, {u"width", u"123456789012345678901234"},
                                              {u"mayscript", std::nullopt}});
    // The attribute value is a pointer carried as an integer, so this cast is valid only for the
    // kValueParameters kind.
    const auto* list = reinterpret_cast<const ParameterList*>(
        applet->GetAttr(kAttrParameterList, kValueParameters, 0, kNsHtml));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3);
    // The .java ending is replaced by .class. The 24-digit width is cut to 19 characters, and an
    // attribute without a value keeps a null entry, so readers must check for null.
    EXPECT_EQ(std::u16string(list->values[0]), u"Game.class");
    EXPECT_EQ(std::u16string(list->values[1]), u"1234567890123456789");
    EXPECT_EQ(list->values[2], nullptr);
    EXPECT_EQ(applet->GetAttr(kAttrFormIndex, kValueNumber, 0, kNsHtml), 1);
    MarkupElement* script = Make(kTagScript);
    // A script has its content pieces from construction on, before any text is added.
    EXPECT_NE(script->GetAttr(kAttrContentPieces, kValueContentPieces, 0, kNsHtml), 0);
}

TEST_F(MarkupElementTest, SharedHintEntries) {
    ASSERT_EQ(HintEntryCache::Create(GlobalHintEntryCache), 0);
    const std::uint32_t words[4] = {1, 2, 3, 4};
    MarkupElement* first = Make(kTagP);
    MarkupElement* second = Make(kTagP);
    // Equal bytes give the same pointer, so both elements share one entry of four words, or 16
    // bytes.
    void* shared = GlobalHintEntryCache->Intern(words, sizeof words);
    void* again = GlobalHintEntryCache->Intern(words, sizeof words);
    ASSERT_EQ(shared, again);
    first->SetHintEntries(shared, 1, true);
    second->SetHintEntries(again, 1, true);
    first->FreeHintEntries();
    EXPECT_EQ(first->HintCount(), 0);
    // Interning again shows that the entry outlived the first element's release. The call takes a
    // use of its own, which the Release below gives back.
    EXPECT_EQ(GlobalHintEntryCache->Intern(words, sizeof words), shared);  // still there for the second
    GlobalHintEntryCache->Release(words, sizeof words);
    second->ResetHintEntries();
    EXPECT_EQ(HintEntryCache::BucketOf(nullptr, 0), 0);
    HintEntryCache::Destroy(GlobalHintEntryCache);
}

TEST_F(MarkupElementTest, DeepSubtreesDeleteWithoutRecursion) {
    MarkupElement* root = Make(kTagDiv);
    MarkupElement* parent = root;
    // Only the root is in made_; the 100000 children hang from one another. Deleting them with one
    // call per level could exhaust the stack.
    for (int i = 0; i < 100000; ++i) {
        auto* child = new MarkupElement;
        ASSERT_EQ(child->Construct(&tree_, kNsHtml, kTagDiv, nullptr, 0), 0);
        child->AppendTo(parent);
        parent = child;
    }
    EXPECT_EQ(DeleteElementSubtree(root), 1);
    // The root is already deleted, so it must leave the list before the fixture deals with the
    // elements left there.
    made_.clear();
    // Back at 1, the count shows that every deleted element gave up its use of the namespace.
    EXPECT_EQ(table_->UseCount(kNsHtml), 1);
}

}  // namespace
}  // namespace velka
