/*
 * Builds small WML and HTML trees by hand and checks what registering their elements leaves in the
 * WML context. RegisterAll walks a tree in document order and gives each element the same holder
 * and current-card pointer, so what an earlier element sets is there for the later ones. The
 * holder supplies the current URL, whose fragment picks the card, and the previous URL, which the
 * access check compares. Both have to be set before registering, and the context is read
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/wml/wml_context.h"
#include "doctree/wml/wml_variable.h"
#include "doctree/text/character_classes.h"
#include "binding_holder.h"
#include "element_fixture.h"
#include "token_dump.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"

namespace velka {
namespace {

class WmlElementBindingsTest : public ElementFixture {
protected:
    // The context refers to elements of the tree and the handles to URL records, so all are let go
    // before the base fixture tears down.
    void TearDown() override {
        holder_.context.reset();
        holder_.current = holder_.previous = UrlHandle();
        ElementFixture::TearDown();
    }
    MarkupElement* Wml(int type, TokenList attributes = {}, MarkupElement* parent = nullptr) {
        MarkupElement* element = Make(type, std::move(attributes), kNsWml);
        if (parent) element->AppendTo(parent);
        return element;
    }
    // Puts the whole list in the WML namespace, so that even an HTML element such as BODY or
    // OPTION can carry ontimer or onpick.
    static TokenList WmlAttributes(std::initializer_list<TokenList::Attribute> attributes) {
        return TokenList(attributes, kNsWml);
    }
    UrlHandle Url(const char16_t* text) {
        UrlHandle url;
        GlobalUrlManager->GetUrl(text, url);
        return url;
    }
    // Registers every element below the root in document order, as the
    // document tree's insertion step does.
    void RegisterAll(MarkupElement* root) {
        // A failed ASSERT leaves only this helper; the calling test runs on with the elements
        // registered so far.
        for (TreeNode* node = root; node; node = node->Next())
            ASSERT_EQ(static_cast<MarkupElement*>(node)->RegisterWmlBindings(&holder_, current_card_), 0);
    }
    // Needs a context: registration makes one on demand, and after a reset() there is none until
    // the next registration.
    WmlContext& Context() { return *holder_.context; }

    BindingHolder holder_;
    MarkupElement* current_card_ = nullptr;
};

TEST_F(WmlElementBindingsTest, TheCardOfTheFragmentIsCurrent) {
    MarkupElement* deck = Wml(kWmlWml);
    MarkupElement* one = Wml(kWmlCard, {{u"id", u"one"}}, deck);
    MarkupElement* do_one = Wml(kWmlDo, {{u"name", u"a"}}, one);
    Wml(kWmlPrev, {}, do_one);
    MarkupElement* two = Wml(kWmlCard, {{u"id", u"two"}}, deck);
    MarkupElement* do_two = Wml(kWmlDo, {{u"name", u"b"}}, two);
    MarkupElement* prev_two = Wml(kWmlPrev, {}, do_two);
    // The fragment names the second card, so the first is passed over although it comes earlier in
    // the deck.
    holder_.current = Url(u"http://example.org/deck.wml#two");
    RegisterAll(deck);
    EXPECT_EQ(current_card_, two);
    EXPECT_TRUE(Context().Flags() & WmlContext::kCardFoundFlag);
    EXPECT_EQ(Context().FindBoundElement(do_one), nullptr) << "the first card registers nothing";
    ASSERT_NE(Context().FindBoundElement(do_two), nullptr);
    // PREV is the task inside the DO and shares its binding, so a lookup by either element gives
    // the same one.
    EXPECT_EQ(Context().FindBoundElement(prev_two), Context().FindBoundElement(do_two));
}

TEST_F(WmlElementBindingsTest, CardEventsTimerAndTasks) {
    MarkupElement* deck = Wml(kWmlWml);
    MarkupElement* card = Wml(kWmlCard, WmlAttributes({{u"id", u"c"}, {u"ontimer", u"#next"}, {u"newcontext", u"true"}}), deck);
    Wml(kWmlTimer, WmlAttributes({{u"value", u"25"}}), card);
    MarkupElement* anchor = Wml(kWmlAnchor, {}, card);
    MarkupElement* go_in_anchor = Wml(kWmlGo, {}, anchor);
    MarkupElement* go_in_card = Wml(kWmlGo, {}, card);
    MarkupElement* select = Make(kTagSelect);
    select->AppendTo(card);
    MarkupElement* option = Make(kTagOption);
    option->AppendTo(select);
    // The ONEVENT is bound under its parent: looking up the OPTION finds a binding whose own
    // element is this ONEVENT.
    MarkupElement* pick = Wml(kWmlOnevent, {{u"type", u"onpick"}}, option);
    Wml(kWmlGo, {}, pick);
    holder_.current = Url(u"http://example.org/deck.wml");

    RegisterAll(deck);
    ASSERT_TRUE(holder_.context) << "the context is made on demand";
    EXPECT_EQ(current_card_, card) << "without a fragment the first card is current";
    EXPECT_TRUE(Context().Flags() & WmlContext::kNewContextFlag);
    EXPECT_TRUE(Context().Flags() & WmlContext::kTimerPendingFlag);
    ASSERT_NE(Context().Timer(), nullptr);
    EXPECT_EQ(std::u16string(Context().Timer()->Value()), u"25");

    ASSERT_NE(Context().FindBoundElement(anchor), nullptr);
    EXPECT_EQ(Context().FindBoundElement(go_in_anchor), Context().FindBoundElement(anchor));
    EXPECT_EQ(Context().FindBoundElement(go_in_card), nullptr) << "a GO directly in a CARD binds nothing";
    ASSERT_NE(Context().FindBoundElement(option), nullptr);
    EXPECT_EQ(Context().FindBoundElement(option)->Element(), pick) << "the OPTION runs the onpick task";

    // The card's ontimer task becomes the card event once the card shows.
    ASSERT_EQ(Context().PerformPendingTask(), 0);
    ASSERT_NE(Context().CardEvent(0), nullptr);
    EXPECT_EQ(Context().CardEvent(0)->Element(), card);
    Context().StopTimer();
}

TEST_F(WmlElementBindingsTest, HtmlElementsWithWmlEvents) {
    // ontimer stands second in the list yet becomes the event, so the order of the attributes does
    // not decide.
    MarkupElement* body = Make(kTagBody, WmlAttributes({{u"onenterforward", u"#f"}, {u"ontimer", u"#t"}}));
    MarkupElement* option = Make(kTagOption, WmlAttributes({{u"onpick", u"#p"}}));
    option->AppendTo(body);
    MarkupElement* paragraph = Make(kTagP);
    paragraph->AppendTo(body);
    RegisterAll(body);
    EXPECT_EQ(current_card_, nullptr);
    ASSERT_NE(Context().FindBoundElement(option), nullptr);
    EXPECT_EQ(Context().FindBoundElement(paragraph), nullptr);
    ASSERT_EQ(Context().PerformPendingTask(), 0);
    ASSERT_NE(Context().CardEvent(0), nullptr) << "ONTIMER goes first";
    EXPECT_EQ(Context().CardEvent(0)->Element(), body);
    EXPECT_EQ(Context().CardEvent(1), nullptr) << "only the first event attribute counts";
    Context().StopTimer();

    // With the old context gone, registering has to ask the holder for a new one; the refusal
    // comes back as -2.
    holder_.context.reset();
    holder_.refuse_context = true;
    EXPECT_EQ(body->RegisterWmlBindings(&holder_, current_card_), -2);
}

TEST_F(WmlElementBindingsTest, AccessChecksTheReferringDeck) {
    const struct {
        const char16_t* domain;
        const char16_t* path;
        const char16_t* referrer;
        bool denied;
    } cases[] = {
        {u"example.com", nullptr, u"http://example.com/a", false},
        {u"example.com", nullptr, u"http://www.example.com/a", false},
        {u"example.com", nullptr, u"http://myexample.com/a", true},
        {u"example.com", nullptr, u"http://example.org/a", true},
        {u"example.com", nullptr, u"http://www.example.com:8080/a", true},
        {u"example.com:8080", nullptr, u"http://www.example.com:8080/a", false},
        {nullptr, u"/shop", u"http://a.org/shop/cart.wml", false},
        {nullptr, u"/shop", u"http://a.org/shop", false},
        {nullptr, u"/shop", u"http://a.org/shopping/x.wml", true},
        {nullptr, u"/", u"http://a.org/x.wml", false},
        {u"a.org", u"/shop", u"http://b.a.org/shop/x", false},
        {u"a.org", u"/shop", nullptr, true},
        {nullptr, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        // A null column leaves the attribute out altogether instead of adding an empty one.
        TokenList attributes({}, kNsWml);
        if (c.domain) attributes.Add(u"domain", std::u16string(c.domain), kNsWml);
        if (c.path) attributes.Add(u"path", std::u16string(c.path), kNsWml);
        MarkupElement* card = Wml(kWmlCard, {{u"id", u"c"}});
        Wml(kWmlAccess, std::move(attributes), card);
        // The flags live in the context, so a fresh one keeps a denial from carrying over to the
        // next case. current_card_ is not cleared: it holds the previous case's card until this
        // one replaces it.
        holder_.context.reset();
        // The deck's own host matches none of the domains in the table, so only the referrer can
        // satisfy them.
        holder_.current = Url(u"http://deck.org/d.wml");
        holder_.previous = c.referrer ? Url(c.referrer) : UrlHandle();
        RegisterAll(card);
        ASSERT_EQ(current_card_, card);
        EXPECT_EQ(bool(Context().Flags() & WmlContext::kAccessDeniedFlag), c.denied)
            << (c.referrer ? Narrow(c.referrer, TerminatedLength(c.referrer)) : "(none)");
    }
}

}  // namespace
}  // namespace velka
