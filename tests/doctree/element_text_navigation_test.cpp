/*
 * Checks how elements collect the text below them and how they find relatives, ancestors and
 * options. ElementTextTest parses its sources and looks elements up from the returned root, while
 * NavigationTest builds its tree by hand, because it needs elements marked as inserted by layout
 * or while a script was pending. The "actual" family of calls looks through both kinds, whereas
 * the "non-anonymous" family looks through layout elements but counts the pending-script ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "element_fixture.h"
#include "tree_dump.h"

namespace velka {
namespace {

class ElementTextTest : public ElementFixture {
protected:
    // The first element of a type in a parsed tree.
    static MarkupElement* Find(MarkupElement* root, int type) {
        // Next goes through the tree in document order, descendants included, so this finds nested
        // elements and may return the root itself. The casts rest on the nodes of these trees
        // being MarkupElements.
        for (TreeNode* node = root; node; node = node->Next())
            if (static_cast<MarkupElement*>(node)->Type() == type) return static_cast<MarkupElement*>(node);
        return nullptr;
    }
    MarkupElement* Parse(const std::u16string& source) {
        MarkupElement* root = ParseInto(tree_, source);
        // The root is listed in the fixture's made_ as well as returned, so tests can use it
        // without keeping count of their trees.
        made_.push_back(root);
        return root;
    }
};

TEST_F(ElementTextTest, TextOfASubtree) {
    MarkupElement* root = Parse(u"<p>ab<b>cd</b><img>ef</p>");
    MarkupElement* p = Find(root, kTagP);
    // The text nodes "ab", "cd" and "ef" add up to 6 across the nested B; the IMG adds nothing.
    EXPECT_EQ(p->TextLength(), 6);
    EXPECT_EQ(Find(root, kTagImg)->TextLength(), 0);

    char16_t buffer[16] = {u'x', u'x'};
    // The capacity includes the terminating zero while the result does not: 4 leaves room for
    // "abc", 7 is the first that holds all six characters, and 1 leaves room for the terminator
    // alone.
    const struct {
        int capacity;
        int written;
        std::u16string text;
    } cases[] = {{1, 0, u""}, {4, 3, u"abc"}, {7, 6, u"abcdef"}, {16, 6, u"abcdef"}};
    for (const auto& c : cases) {
        EXPECT_EQ(p->GetText(buffer, c.capacity), c.written) << c.capacity;
        EXPECT_EQ(std::u16string(buffer), c.text) << c.capacity;
    }
    // With a capacity of 0 not even the terminator may be written; the marker x would be
    // overwritten if it were.
    buffer[0] = u'x';
    EXPECT_EQ(p->GetText(buffer, 0), 0);
    EXPECT_EQ(buffer[0], u'x') << "nothing is written without room";
    MarkupElement* text = p->FirstChildElement();
    // A text node answers for itself in the same way as an element does for its subtree, cut to
    // one character here.
    EXPECT_EQ(text->GetText(buffer, 2), 1);
    EXPECT_EQ(std::u16string(buffer), u"a");
}

TEST_F(ElementTextTest, DisplayTextAndWhiteSpace) {
    // Each kind of node has its own source for the display text: a line break for BR, the standby
    // attribute for OBJECT, the content for a text node. The SPAN answers null although it
    // contains text.
    MarkupElement* root = Parse(u"<p>x<br><object standby=\"Loading\"></object><span>y</span> \t</p>");
    EXPECT_EQ(Text(Find(root, kTagBr)->GetDisplayText()), u"\n");
    EXPECT_EQ(Text(Find(root, kTagObject)->GetDisplayText()), u"Loading");
    EXPECT_EQ(Text(Find(root, kElementText)->GetDisplayText()), u"x");
    EXPECT_EQ(Find(root, kTagSpan)->GetDisplayText(), nullptr);

    EXPECT_EQ(Find(root, kElementText)->IsWhitespaceText(), 0);
    EXPECT_EQ(Find(root, kTagSpan)->IsWhitespaceText(), 1) << "elements";
    // The control character \x01 counts as white space along with blank, tab and line break. A
    // text without any characters passes too, as nothing in it speaks against it.
    EXPECT_EQ(MakeText(u" \t\x01\n")->IsWhitespaceText(), 1);
    EXPECT_EQ(MakeText(u"")->IsWhitespaceText(), 1);
    EXPECT_EQ(MakeText(u"  .")->IsWhitespaceText(), 0);
}

TEST_F(ElementTextTest, TitleText) {
    MarkupElement* root = Parse(u"<title>  Hello \n\t world  </title>");
    MarkupElement* title = Find(root, kTagTitle);
    // Each run of white space shrinks to one blank, and the blanks at both ends go.
    EXPECT_EQ(Text(title->GetTitleText(root)), u"Hello world");
    EXPECT_EQ(Make(kTagTitle)->GetTitleText(root), nullptr) << "no text";

    // Only the leading text nodes count.
    MarkupElement* made = Make(kTagTitle);
    // The blank that ends the first node and the one that starts the second form one run, so one
    // blank is left between the words. The B ends the collection, and "three" is not reached.
    MakeText(u" one ")->AppendTo(made);
    MakeText(u" two")->AppendTo(made);
    Make(kTagB)->AppendTo(made);
    MakeText(u"three")->AppendTo(made);
    EXPECT_EQ(Text(made->GetTitleText(made)), u"one two");

    MarkupElement* blank = Make(kTagTitle);
    MakeText(u"   ")->AppendTo(blank);
    // A title of blanks gives an empty text, while a title without a text node gives null above;
    // callers have to expect both.
    EXPECT_EQ(Text(blank->GetTitleText(blank)), u"");

    MarkupElement* longer = Make(kTagTitle);
    std::u16string words;
    // This makes 1800 characters. The cut at 1023 falls after 341 whole groups of "ab ", so the
    // last character kept is a blank, and dropping it leaves 1022 characters ending in b.
    for (int i = 0; i < 600; ++i) words += u"ab ";
    MakeText(words)->AppendTo(longer);
    const std::u16string title_text = Text(longer->GetTitleText(longer));
    EXPECT_EQ(title_text.size(), 1022u) << "1023 at most, the trailing space dropped";
    EXPECT_EQ(title_text.back(), u'b');
}

// DIV
//   A
//   wrapper (layout)
//     empty wrapper (layout)
//     B
//     C (parsed while a script was pending)
//   D
//     wrapper (layout)
//       E
class NavigationTest : public ElementFixture {
protected:
    // AppendTo puts an element last among its parent's children, so the order of these calls fixes
    // the order of siblings, and a parent has to be made before its children. The base class is
    // set up first because Make comes from it.
    void SetUp() override {
        ElementFixture::SetUp();
        div_ = Make(kTagDiv);
        a_ = Add(kTagA, div_);
        wrapper_ = Add(kTagSpan, div_, kInsertedByLayout);
        empty_ = Add(kTagSpan, wrapper_, kInsertedByLayout);
        b_ = Add(kTagB, wrapper_);
        c_ = Add(kTagI, wrapper_, kInsertedWhileScriptPending);
        d_ = Add(kTagP, div_);
        inner_ = Add(kTagSpan, d_, kInsertedByLayout);
        e_ = Add(kTagEm, inner_);
    }
    MarkupElement* Add(int type, MarkupElement* parent, int kind = kInsertedByMarkup) {
        MarkupElement* element = Make(type, {}, 0, kind);
        element->AppendTo(parent);
        return element;
    }

    // These have no initial values; SetUp assigns all of them before a test body runs.
    MarkupElement *div_, *a_, *wrapper_, *empty_, *b_, *c_, *d_, *inner_, *e_;
};

TEST_F(NavigationTest, ActualFamilyLooksThroughInsertedElements) {
    // From A the next sibling is found by entering the wrapper, finding nothing in the empty one,
    // and stopping at B. From B the search skips C, leaves the wrapper and reaches D. Upwards, B's
    // parent is the DIV because the wrapper is passed over.
    const struct {
        const char* name;
        MarkupElement* answer;
        MarkupElement* expected;
    } cases[] = {
        {"parent of B", b_->ParentActual(), div_},
        {"parent of E", e_->ParentActual(), d_},
        {"parent of DIV", div_->ParentActual(), nullptr},
        {"first child of DIV", div_->FirstChildActual(), a_},
        {"first child of D", d_->FirstChildActual(), e_},
        {"last child of DIV", div_->LastChildActual(), d_},
        {"last child of the wrapper", wrapper_->LastChildActual(), b_},
        {"next sibling of A", a_->NextSiblingActual(), b_},
        {"next sibling of B", b_->NextSiblingActual(), d_},
        {"next sibling of D", d_->NextSiblingActual(), nullptr},
        {"previous sibling of D", d_->PrevSiblingActual(), b_},
        {"previous sibling of B", b_->PrevSiblingActual(), a_},
        {"previous sibling of A", a_->PrevSiblingActual(), nullptr},
        {"next of A", a_->NextActual(), b_},
        {"next of B", b_->NextActual(), d_},
        {"next of the last", e_->NextActual(), nullptr},
        {"previous of E", e_->PrevActual(), d_},
        {"previous of D", d_->PrevActual(), b_},
        {"next sibling or ancestor sibling of E", e_->NextSiblingOrAncestorSibling(), nullptr},
        {"next sibling or ancestor sibling of B", b_->NextSiblingOrAncestorSibling(), d_},
    };
    for (const auto& c : cases) EXPECT_EQ(c.answer, c.expected) << c.name;
}

TEST_F(NavigationTest, NonAnonymousFamilyCountsPendingScriptContent) {
    // C now counts, but the wrapper around it stays invisible: D's previous sibling is C and C's
    // parent is the DIV.
    EXPECT_EQ(b_->NextSiblingNonAnonymous(), c_);
    EXPECT_EQ(d_->PrevSiblingNonAnonymous(), c_);
    EXPECT_EQ(wrapper_->LastChildNonAnonymous(), c_);
    EXPECT_EQ(c_->ParentNonAnonymous(), div_);
    EXPECT_EQ(d_->FirstChildNonAnonymous(), e_);
    EXPECT_EQ(c_->NextSiblingActual(), d_) << "the pending-script element itself asks as usual";
}

TEST_F(NavigationTest, NextActualFromATextNode) {
    MarkupElement* text = MakeText(u"t");
    // The text goes between A and the wrapper. Text nodes count as actual content, so it takes B's
    // place as the next of A and leads on to B inside the wrapper.
    text->InsertAfter(a_);
    EXPECT_EQ(a_->NextActual(), text);
    EXPECT_EQ(text->NextActual(), b_);
    EXPECT_EQ(b_->PrevSiblingActual(), text);
}

TEST_F(NavigationTest, TableCellInsideAnAnonymousWrapper) {
    MarkupElement* root = ParseInto(tree_, u"<table><tr><td>x</td></tr></table>");
    made_.push_back(root);
    MarkupElement* td = nullptr;
    MarkupElement* tr = nullptr;
    // The source has one TD and one TR, so it does not matter that a later match would replace an
    // earlier one.
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (element->Type() == kTagTd) td = element;
        if (element->Type() == kTagTr) tr = element;
    }
    ASSERT_TRUE(td && tr);
    // Layout wraps the cell in an anonymous element.
    MarkupElement* wrapper = Make(kTagTbody, {}, 0, kInsertedByLayout);
    // The cell is taken out of the row before it is put into the wrapper, so that it has one
    // parent at a time.
    td->Unlink();
    wrapper->AppendTo(tr);
    td->AppendTo(wrapper);
    EXPECT_EQ(td->ParentActual(), tr);
    EXPECT_EQ(tr->FirstChildActual(), td);
    // The plain parent call still shows the wrapper; the actual family alone hides it, in both
    // directions.
    EXPECT_EQ(td->ParentElement(), wrapper);
}

TEST_F(ElementTextTest, AncestorSearches) {
    MarkupElement* root = Parse(u"<a href=x><b>link</b></a><table><tr><td><select><option>o</select></td></tr></table>");
    MarkupElement* text = Find(root, kTagB)->FirstChildElement();
    EXPECT_EQ(text->FindEnclosingA(), Find(root, kTagA));
    EXPECT_EQ(text->FindEnclosingAnchor(), Find(root, kTagA));
    EXPECT_EQ(text->FindAncestorOfTypeRange(kTagB, kTagB), Find(root, kTagB));
    // Unlike HasAncestorOfType, this search starts with the element itself.
    EXPECT_EQ(Find(root, kTagB)->FindAncestorOfTypeRange(kTagB, kTagB), Find(root, kTagB)) << "the element itself";
    EXPECT_EQ(text->FindAncestorOfTypeRange(kTagTable, kTagTable), nullptr);
    EXPECT_EQ(text->IsInsideTable(), 0);

    MarkupElement* option = Find(root, kTagOption);
    EXPECT_EQ(option->IsInsideTable(), 1);
    EXPECT_EQ(option->HasOpenAncestor(kTagTd, 0, false), 1);
    // With the last argument true a SELECT closes off the search: the TD beyond it is not found,
    // but the SELECT itself is, as the next check shows.
    EXPECT_EQ(option->HasOpenAncestor(kTagTd, 0, true), 0) << "the search stops at the SELECT";
    EXPECT_EQ(option->HasOpenAncestor(kTagSelect, 0, true), 1);
    EXPECT_EQ(option->HasOpenAncestor(kTagTd, kNsWml, false), 0) << "another namespace type";

    // An element type has a meaning just together with its namespace. The same number is an anchor
    // in WML and not in HTML, which the last check makes sure of.
    MarkupElement* wml_anchor = Make(kWmlAnchor, {}, kNsWml);
    MarkupElement* wml_text = MakeText(u"go");
    wml_text->AppendTo(wml_anchor);
    EXPECT_EQ(wml_text->FindEnclosingAnchor(), wml_anchor);
    MarkupElement* html_type_264 = Make(kWmlAnchor);
    EXPECT_EQ(html_type_264->FindEnclosingAnchor(), nullptr) << "type 264 of HTML is no anchor";
}

TEST_F(ElementTextTest, OptionsByIndex) {
    // Indexes run through the groups as if the options were in one flat list: a is 0, b and c in
    // the group are 1 and 2, d is 3. The empty group uses up no index.
    MarkupElement* root = Parse(
        u"<select><optgroup label=empty></optgroup><option>a<optgroup label=g><option>b<option>c</optgroup>"
        u"<option>d</select>");
    MarkupElement* select = Find(root, kTagSelect);
    const char16_t* expected[] = {u"a", u"b", u"c", u"d"};
    for (int i = 0; i < 4; ++i) {
        MarkupElement* option = select->GetOptionByIndex(i);
        ASSERT_NE(option, nullptr) << i;
        EXPECT_EQ(option->Type(), kTagOption);
        // Eight characters hold the one-letter text and its terminator.
        char16_t buffer[8];
        option->GetText(buffer, 8);
        EXPECT_EQ(std::u16string(buffer), expected[i]) << i;
    }
    EXPECT_EQ(select->GetOptionByIndex(4), nullptr);
    EXPECT_EQ(select->GetOptionByIndex(-1), nullptr);
    EXPECT_EQ(Find(root, kTagOption)->GetOptionByIndex(0), nullptr) << "only a SELECT answers";
}

}  // namespace
}  // namespace velka
