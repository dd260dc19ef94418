/*
 * Checks how a WML context stores variables, replaces $ references in text with their values, and
 * trades values with form controls. Substitute runs one piece of text through the fixture's
 * context, which remembers a $ left at the end of a piece, so calls made in a row act on one
 * stream. The control tests parse HTML, pair an element with a fake widget and read the variables
 * the context then holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/wml/wml_context.h"
#include "doctree/wml/wml_variable.h"
#include "element_fixture.h"
#include "fake_form_object.h"
#include "tree_dump.h"

namespace velka {
namespace {

class WmlVariablesTest : public ElementFixture {
protected:
    // The values are picked for their edge cases: a blank to escape, a whole %20 beside a cut-off
    // %2, and U+0141, whose low byte 0x41 shows up as %41.
    void SetUp() override {
        ElementFixture::SetUp();
        ASSERT_NE(context_.SetVariable(u"name", u"a b"), nullptr);
        ASSERT_NE(context_.SetVariable(u"x", u"1"), nullptr);
        ASSERT_NE(context_.SetVariable(u"coded", u"a%20b%2"), nullptr);
        ASSERT_NE(context_.SetVariable(u"wide", u"\u0141o"), nullptr);
        ASSERT_NE(context_.SetVariable(u"under_score9", u"u"), nullptr);
    }
    // The capacity includes the terminator, while the count returned leaves it out; the helper
    // checks that count against the text up to the terminator.
    std::u16string Substitute(const std::u16string& source, bool escape = false, int capacity = 256) {
        std::vector<char16_t> out(capacity + 1, u'#');
        const int written =
            context_.SubstituteVariables(source.data(), static_cast<int>(source.size()), out.data(), capacity, escape);
        std::u16string text(out.data());
        EXPECT_EQ(written, static_cast<int>(text.size())) << "the count written";
        return text;
    }

    WmlContext context_;
};

TEST_F(WmlVariablesTest, Substitution) {
    // A known word after the colon overrides the escape argument; without a word, or with an empty
    // one, the argument decides. An unknown word counts as no escaping, so $(name:zz) gives "a b"
    // even with escape on. Unescaping a%20b%2 turns %20 into a blank and leaves the unfinished %2.
    // A missing bracket ends the reference at the first character that cannot be in a name, so
    // $(x- gives 1-.
    const struct {
        const char* name;
        std::u16string source;
        bool escape;
        std::u16string result;
    } cases[] = {
        {"plain text", u"no references", false, u"no references"},
        {"plain reference", u"[$name]", false, u"[a b]"},
        {"plain reference escaped by default", u"[$name]", true, u"[a%20b]"},
        {"bracketed reference", u"[$(name)]", false, u"[a b]"},
        {"escape word e", u"[$(name:e)]", false, u"[a%20b]"},
        {"escape word ESCAPE", u"[$(name:ESCAPE)]", false, u"[a%20b]"},
        {"noesc", u"[$(name:noesc)]", true, u"[a b]"},
        {"N", u"[$(name:N)]", true, u"[a b]"},
        {"unknown word", u"[$(name:zz)]", true, u"[a b]"},
        {"unescape u", u"[$(coded:u)]", false, u"[a b%2]"},
        {"unescape unesc", u"[$(coded:unesc)]", false, u"[a b%2]"},
        {"too long for unesc", u"[$(coded:unescape)]", true, u"[a%20b%2]"},
        {"non-ASCII escaped by its low byte", u"$(wide:e)", false, u"%41o"},
        {"dollar dollar", u"$$name", false, u"$name"},
        {"undefined variable", u"[$nothing]", false, u"[]"},
        {"dollar before a blank", u"a$ b", false, u"a b"},
        {"dollar before a digit", u"$1", false, u"1"},
        {"longer name is another variable", u"$names", false, u""},
        {"name ends at punctuation", u"$name.", false, u"a b."},
        {"underscores and digits", u"$under_score9!", false, u"u!"},
        {"missing bracket", u"$(x-", false, u"1-"},
        {"bracket without name", u"$()x", false, u"x"},
        {"empty word", u"$(name:)", true, u"a%20b"},
        {"adjacent references", u"$x$x$(x)", false, u"111"},
    };
    // The cases share one context, so no source may end in a $, which would stay pending and
    // change the next result.
    for (const auto& c : cases) EXPECT_EQ(Substitute(c.source, c.escape), c.result) << c.name;
}

TEST_F(WmlVariablesTest, OutputStopsAtTheCapacity) {
    EXPECT_EQ(Substitute(u"abcdef", false, 4), u"abc");
    // Five places hold a%20 and the terminator. With four, %20 does not fit after the a, and
    // output ends there instead of going on with the b.
    EXPECT_EQ(Substitute(u"$(name:e)", false, 5), u"a%20") << "no escape is cut";
    EXPECT_EQ(Substitute(u"$(name:e)", false, 4), u"a");
    EXPECT_EQ(Substitute(u"", false, 1), u"");
}

TEST_F(WmlVariablesTest, DollarAtTheEndOfAPiece) {
    // At the end of a piece it is still open whether the $ starts $$ or a name, so it is not
    // written and the flag carries it over.
    EXPECT_EQ(Substitute(u"cost $"), u"cost ");
    EXPECT_TRUE(context_.Flags() & WmlContext::kDollarPendingFlag);
    EXPECT_EQ(Substitute(u"$5"), u"$5") << "the next piece's $ completes $$";
    EXPECT_FALSE(context_.Flags() & WmlContext::kDollarPendingFlag);

    EXPECT_EQ(Substitute(u"a$"), u"a");
    EXPECT_EQ(Substitute(u"name!"), u"a b!") << "the reference goes on in the next piece";
    EXPECT_EQ(Substitute(u"$"), u"");
    EXPECT_EQ(Substitute(u"text"), u"") << "the pending $ and a name that names nothing";
    EXPECT_EQ(Substitute(u"$"), u"");
    EXPECT_EQ(Substitute(u" text"), u" text") << "the pending $ before a blank";
}

TEST_F(WmlVariablesTest, VariablesAndPendingValues) {
    // A length of -1 takes the name up to its terminator; a length of 4 makes "names" match name.
    EXPECT_EQ(Text(context_.FindVariable(u"name", -1)), u"a b");
    EXPECT_EQ(Text(context_.FindVariable(u"names", 4)), u"a b") << "the length counts";
    EXPECT_EQ(context_.FindVariable(u"Name", -1), nullptr) << "names are case-sensitive";
    EXPECT_EQ(context_.FindVariable(nullptr, -1), nullptr);
    EXPECT_EQ(context_.SetVariable(nullptr, u"v"), nullptr);

    WmlVariable* empty = context_.SetVariable(u"x", nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->Value(), nullptr) << "an empty value is a text";
    EXPECT_EQ(Text(context_.FindVariable(u"x", -1)), u"");

    ASSERT_NE(context_.AddPendingValue(u"x", u"pending"), nullptr);
    EXPECT_EQ(Text(context_.FindVariable(u"x", -1)), u"pending") << "pending values are seen first";

    WmlVariable copy;
    // This uses the pointer from before AddPendingValue, so adding a pending value must leave the
    // stored variable where it is.
    ASSERT_EQ(copy.CopyFrom(*empty), 0);
    EXPECT_EQ(Text(copy.Name()), u"x");
}

TEST_F(WmlVariablesTest, InputControls) {
    MarkupElement* root = ParseInto(tree_, u"<input name=city><input type=checkbox name=box><input>");
    made_.push_back(root);
    MarkupElement* inputs[3] = {};
    int n = 0;
    for (TreeNode* node = root; node; node = node->Next())
        if (static_cast<MarkupElement*>(node)->Type() == kTagInput) inputs[n++] = static_cast<MarkupElement*>(node);
    ASSERT_EQ(n, 3);

    // The references sit in the widget's own text. The result goes back to the widget as well as
    // to the variable named by the input: x is 1, and "a b" escapes to a%20b.
    FakeFormObject widget(u"$x in $(name:e)");
    EXPECT_EQ(context_.ProcessInputElement(inputs[0], &widget), 0);
    EXPECT_EQ(widget.text, u"1 in a%20b");
    EXPECT_EQ(Text(context_.FindVariable(u"city", -1)), u"1 in a%20b");

    FakeFormObject empty(u"");
    EXPECT_EQ(context_.ProcessInputElement(inputs[0], &empty), 0);
    EXPECT_EQ(Text(context_.FindVariable(u"city", -1)), u"1 in a%20b") << "an empty text changes nothing";

    FakeFormObject box(u"on");
    EXPECT_EQ(context_.ProcessInputElement(inputs[1], &box), 0);
    EXPECT_EQ(context_.FindVariable(u"box", -1), nullptr) << "only text inputs";
    EXPECT_EQ(context_.ProcessInputElement(inputs[2], &box), 0) << "an input without a name";
}

TEST_F(WmlVariablesTest, SelectControls) {
    MarkupElement* root = ParseInto(tree_, u"<select multiple name=pick><option value=a>A<option value=b>B"
                                           u"<option value=c>C</select><select name=one><option value=x>X"
                                           u"<option value=y>Y</select>");
    made_.push_back(root);
    MarkupElement* selects[2] = {};
    int n = 0;
    for (TreeNode* node = root; node; node = node->Next())
        if (static_cast<MarkupElement*>(node)->Type() == kTagSelect) selects[n++] = static_cast<MarkupElement*>(node);
    ASSERT_EQ(n, 2);
    // WML attributes on the HTML SELECT.
    const std::u16string iname = u"picked";
    // SetAttr gets the text as a bare pointer in an integer and the test frees it itself, so it
    // has to outlive the calls below that read INAME.
    auto* copy = new char16_t[iname.size() + 1];
    std::copy(iname.c_str(), iname.c_str() + iname.size() + 1, copy);
    ASSERT_EQ(selects[0]->SetAttr(kWmlAttrIname, kValueText, reinterpret_cast<std::intptr_t>(copy), false, kNsWml,
                                  false),
              0);

    FakeFormObject first_and_third(u"", {0, 2});
    EXPECT_EQ(context_.ProcessSelectElement(selects[0], &first_and_third, false), 0);
    // INAME receives positions counted from 1 and NAME the option values, so widget indices 0 and
    // 2 give 1;3 and a;c.
    EXPECT_EQ(Text(context_.FindVariable(u"picked", -1)), u"1;3");
    EXPECT_EQ(Text(context_.FindVariable(u"pick", -1)), u"a;c");

    // A single select reports its choice as text holding an index counted from 0, so 1 is the
    // second option, y.
    FakeFormObject second(u"1");
    EXPECT_EQ(context_.ProcessSelectElement(selects[1], &second, false), 0);
    EXPECT_EQ(Text(context_.FindVariable(u"one", -1)), u"y");
    EXPECT_EQ(context_.ProcessSelectElement(selects[1], nullptr, false), 0) << "without a widget nothing changes";
    EXPECT_EQ(Text(context_.FindVariable(u"one", -1)), u"y");

    // Initialising: the WML VALUE and IVALUE are taken, and the widget is
    // not asked again for what they set.
    char16_t initial[] = u"x";
    char16_t positions[] = u"2";
    ASSERT_EQ(selects[1]->SetAttr(kWmlAttrValue, kValueText, reinterpret_cast<std::intptr_t>(initial), false, kNsWml,
                                  false),
              0);
    // The widget still says index 1, which would be y; the VALUE attribute wins and gives x.
    EXPECT_EQ(context_.ProcessSelectElement(selects[1], &second, true), 0);
    EXPECT_EQ(Text(context_.FindVariable(u"one", -1)), u"x");
    ASSERT_EQ(selects[0]->SetAttr(kWmlAttrIvalue, kValueText, reinterpret_cast<std::intptr_t>(positions), false,
                                  kNsWml, false),
              0);
    EXPECT_EQ(context_.ProcessSelectElement(selects[0], &first_and_third, true), 0);
    EXPECT_EQ(Text(context_.FindVariable(u"picked", -1)), u"2");
    // Only picked follows IVALUE: position 2 would be option b, yet pick still reads a;c.
    EXPECT_EQ(Text(context_.FindVariable(u"pick", -1)), u"a;c");
    // The two values point at arrays local to this test, so they are taken off before the arrays
    // go out of scope.
    ASSERT_EQ(selects[0]->SetAttr(kWmlAttrIvalue, kValueNone, 0, false, kNsWml, false), 0);
    ASSERT_EQ(selects[1]->SetAttr(kWmlAttrValue, kValueNone, 0, false, kNsWml, false), 0);
    delete[] copy;
}

}  // namespace
}  // namespace velka
