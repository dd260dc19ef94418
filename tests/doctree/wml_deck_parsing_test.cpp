// A WML deck parsed by the parser driver registers its bindings with the
// WML context of the window's holder as its elements are inserted: the
// card taken, its tasks, events and timer; the card named by the URL is
// taken when the bindings are registered again.
#include <gtest/gtest.h>

#include <string>

#include "binding_holder.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "driver_fixture.h"
#include "url/records/content_type.h"
#include "url/records/url_manager.h"

namespace velka {
namespace {

// Card one holds a timer, a DO with a GO to card two and a paragraph; card two holds a DO with a
// PREV. The tests find elements by position, so DO 0 belongs to card one and DO 1 to card two.
constexpr char16_t kDeck[] =
    u"<?xml version=\"1.0\"?>"
    u"<wml><card id=\"one\" ontimer=\"#two\"><timer value=\"50\"/>"
    u"<do type=\"accept\" name=\"go\"><go href=\"#two\"/></do><p>first</p></card>"
    u"<card id=\"two\"><do type=\"prev\" name=\"back\"><prev/></do><p>second</p></card></wml>";

class WmlDeckParsingTest : public DriverFixture {
protected:
    // The record must say WML before any data is fed, and the document needs its holder by then,
    // since the bindings are registered during the parse.
    void SetUp() override {
        DriverFixture::SetUp();
        url_.Record()->SetContentType(kContentWml);
        holder_.current = url_;
        document_.wml_holder = &holder_;
    }
    // Undoes the setup from the outside in: the document lets go of the holder, then the context
    // and the URL handle are released while the base fixture still stands.
    void TearDown() override {
        document_.wml_holder = nullptr;
        holder_.context.reset();
        holder_.current = UrlHandle();
        DriverFixture::TearDown();
    }
    // Type numbers are compared together with the namespace, as a number alone need not name a WML
    // element. The counter moves only on a match, because the && chain stops earlier otherwise;
    // with n = 1 the first match raises it to 1 and the second is returned.
    MarkupElement* FindWml(int type, int n = 0) const {
        int seen = 0;
        for (TreeNode* node = driver_->GetRootElement(); node; node = node->Next()) {
            auto* element = static_cast<MarkupElement*>(node);
            if (element->GetNamespaceType() == kNamespaceWml && element->Type() == type && seen++ == n) return element;
        }
        return nullptr;
    }
    // Needs a context; the tests check for one or make one first.
    bool Bound(const MarkupElement* element) const { return holder_.context->FindBoundElement(element) != nullptr; }

    BindingHolder holder_;
};

TEST_F(WmlDeckParsingTest, TheFirstCardIsTakenWhileTheDeckIsParsed) {
    Feed(kDeck, false);
    ASSERT_FALSE(driver_->HasXmlError());
    ASSERT_NE(holder_.context, nullptr) << "the holder made its WML context at the first data";
    MarkupElement* one = FindWml(kWmlCard, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(Tree()->WmlCurrentCard(), one);
    EXPECT_TRUE(Bound(FindWml(kWmlDo, 0))) << "the first card's DO";
    EXPECT_TRUE(Bound(FindWml(kWmlGo, 0)));
    EXPECT_FALSE(Bound(FindWml(kWmlDo, 1))) << "the second card is not taken";
    EXPECT_TRUE(holder_.context->Flags() & WmlContext::kTimerPendingFlag) << "the first card's TIMER";
}

TEST_F(WmlDeckParsingTest, TheCardTheUrlNamesIsTakenWhenTheBindingsAreRegisteredAgain) {
    Feed(kDeck, false);
    // A fresh context drops the bindings of the first pass, so what is bound below comes from the
    // second registration alone.
    holder_.context = std::make_unique<WmlContext>(&holder_);
    ASSERT_EQ(holder_.context->SaveState(), 0);
    GlobalUrlManager->GetUrl(u"http://example.com/doc.html#two", holder_.current);
    ASSERT_EQ(driver_->ProcessRootChildren(), 0);
    MarkupElement* two = FindWml(kWmlCard, 1);
    EXPECT_EQ(Tree()->WmlCurrentCard(), two);
    EXPECT_TRUE(Bound(FindWml(kWmlDo, 1)));
    EXPECT_TRUE(Bound(FindWml(kWmlPrev, 0)));
    EXPECT_FALSE(Bound(FindWml(kWmlDo, 0))) << "the first card registers nothing";

    // The current card leaves the tree: nothing names it any more.
    two->DeleteSubtree(Tree());
    EXPECT_EQ(Tree()->WmlCurrentCard(), nullptr);
}

TEST_F(WmlDeckParsingTest, AHolderThatCannotMakeAContextFailsTheParse) {
    holder_.refuse_context = true;
    bool wanted = false;
    driver_->ProcessData(url_, kDeck, static_cast<int>(std::u16string(kDeck).size()), wanted, false, false);
    EXPECT_TRUE(Tree()->ErrorState());
    EXPECT_EQ(holder_.context, nullptr);
}

TEST_F(WmlDeckParsingTest, TextsTakeTheValuesOfTheVariablesTheyName) {
    // The context and its variables must exist before the deck is fed, since texts take their
    // values while they are parsed.
    ASSERT_EQ(holder_.CreateWmlContext(), 0);
    ASSERT_NE(holder_.context->SetVariable(u"name", u"a b&c"), nullptr);
    const std::u16string long_value(3000, u'v');
    ASSERT_NE(holder_.context->SetVariable(u"long", long_value.c_str()), nullptr);
    Feed(u"<?xml version=\"1.0\"?><wml><card id=\"one\">"
         u"<p id=\"plain\">$name, $(name), $(name:e), $(name:noesc), $$name, $(unset)., cost 5$</p>"
         u"<p id=\"next\">$name</p>"
         u"<p id=\"cdata\"><![CDATA[$name]]></p>"
         u"<p id=\"long\">$(long)$(long)</p></card></wml>",
         false);
    ASSERT_FALSE(driver_->HasXmlError());
    // In the first row :e escapes the value to a%20b%26c, :noesc leaves it as it is, $$ gives one
    // dollar sign, an unset variable gives nothing and the lone $ at the end is dropped. CDATA is
    // not substituted.
    const struct {
        const char16_t* id;
        std::u16string text;
    } cases[] = {
        {u"plain", u"a b&c, a b&c, a%20b%26c, a b&c, $name, ., cost 5"},
        {u"next", u"a b&c"},
        {u"cdata", u"$name"},
        {u"long", long_value + long_value},
    };
    for (const auto& c : cases) {
        MarkupElement* p = driver_->FindElementById(c.id);
        ASSERT_NE(p, nullptr);
        std::u16string text;
        // Gathers the text of all child text nodes, so the result does not depend on how the
        // parser split it.
        for (MarkupElement* child = p->FirstChildElement(); child; child = child->NextSiblingElement())
            if (child->IsTextNode()) text.append(child->Text(), static_cast<std::size_t>(child->TextLength()));
        EXPECT_TRUE(text == c.text) << std::string(c.text.begin(), c.text.end()).substr(0, 60);
    }
}

TEST_F(WmlDeckParsingTest, HtmlPagesRegisterOnlyWhereAContextExists) {
    url_.Record()->SetContentType(0);
    Feed(u"<html><body><p>no deck</p></body></html>", false);
    EXPECT_EQ(holder_.context, nullptr) << "an HTML page makes no context";
    EXPECT_EQ(Tree()->WmlCurrentCard(), nullptr);
}

}  // namespace
}  // namespace velka
