// CSS counters of a page in the desktop rendering: counter-reset and
// counter-increment number the elements, counter() and counters() show the
// value at their place, nested scopes included; a page that uses counters
// is laid out like any other.

#include <string>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/top_level_document.h"
#include "layout/lists/css_counters.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class CollectedText : public GeneratedText {
public:
    bool Append(const char16_t* text, int length) override {
        value.append(text, static_cast<std::size_t>(length));
        return true;
    }
    std::u16string value;
};

class CssCountersPageTest : public ViewedPageTest {
protected:
    // The text of counter() (or of counters() with a separator) for the
    // element of the ID.
    std::u16string Shown(const char16_t* id, const char16_t* arguments, bool nested = false) {
        MarkupElement* element = document_->GetParserDriver()->FindElementById(id);
        CollectedText text;
        EXPECT_GE(document_->Counters().EvaluateFunction(
                      element, nested ? CssCounters::kCountersItem : CssCounters::kCounterItem, arguments, text),
                  0);
        return text.value;
    }

    TopLevelDocument* document_ = nullptr;
};

TEST_F(CssCountersPageTest, CountersNumberThePageAndNestedScopes) {
    document_ = Show(
        "<style>body { counter-reset: chapter } h3 { counter-increment: chapter; counter-reset: section }"
        " h3:before { content: counter(chapter) '. ' } p { counter-increment: section }"
        " p:before { content: counter(chapter, upper-roman) '.' counter(section) ' ' }"
        " .own:before { counter-increment: own; content: '[' counter(own) ']' }"
        " ol { counter-reset: item } li { counter-increment: item } li:before { content: counters(item, '.') }"
        "</style><h3 id=c1>First</h3><p id=p1>one</p><p id=p2>two</p><h3 id=c2>Second</h3><p id=p3>one</p>"
        "<div id=own class=own>x</div><ol><li id=a>a</li><li id=b>b<ol><li id=b1>b1</li><li id=b2>b2</li></ol></li><li id=c>c</li></ol>",
        0);
    ASSERT_NE(document_, nullptr);
    EXPECT_GT(BoxOf(document_, u"c").bottom, BoxOf(document_, u"p3").bottom) << "the page was laid out";
    EXPECT_EQ(Shown(u"c2", u"chapter"), u"2");
    EXPECT_EQ(Shown(u"p2", u"section"), u"2");
    EXPECT_EQ(Shown(u"p3", u"section"), u"1") << "each chapter resets its sections";
    EXPECT_EQ(Shown(u"p3", u"chapter, upper-roman"), u"II");
    EXPECT_EQ(Shown(u"b2", u"item, \".\"", true), u"2.2");
    EXPECT_EQ(Shown(u"c", u"item, \".\"", true), u"3") << "the nested list's scope has ended";
    EXPECT_EQ(Shown(u"b1", u"item, lower-alpha"), u"a");
    // An increment on the pseudo-element counts before the content it shows.
    MarkupElement* own = document_->GetParserDriver()->FindElementById(u"own");
    ASSERT_NE(own, nullptr);
    MarkupElement* before = own->FirstChildElement();
    ASSERT_TRUE(before && before->FirstChild());
    auto* shown = static_cast<MarkupElement*>(before->FirstChild());
    EXPECT_EQ(std::u16string(shown->Text(), static_cast<std::size_t>(shown->TextLength())), u"[1]");
    // A counter nobody made counts 0; malformed arguments show nothing.
    EXPECT_EQ(Shown(u"p1", u"nothing"), u"0");
    EXPECT_EQ(Shown(u"b1", u"item \".\"", true), u"");
    EXPECT_EQ(Shown(u"b1", u"item, decimal extra"), u"");
}

// A hostile page's huge increments stop at the ends of int instead of
// overflowing, in both directions: a step back from the end counts from
// it. A counter at -2 shows like any other.
TEST_F(CssCountersPageTest, HugeIncrementsSaturate) {
    std::string page =
        "<style>p { counter-increment: c 2147483647 d -2147483647 }"
        " .last { counter-increment: c -2146435072 d 2146435072 }"
        " .minus { counter-reset: m -2 } .minus:before { content: counter(m) }</style>";
    for (int i = 0; i < 20; ++i) page += "<p>x</p>";
    page += "<div id=last class=last>end</div><div id=minus class=minus>x</div>";
    document_ = Show(page, 0);
    ASSERT_NE(document_, nullptr);
    EXPECT_EQ(Shown(u"last", u"c"), u"1048575");
    EXPECT_EQ(Shown(u"last", u"d"), u"-1048576");
    EXPECT_EQ(Shown(u"minus", u"m"), u"-2");
    MarkupElement* before = document_->GetParserDriver()->FindElementById(u"minus")->FirstChildElement();
    ASSERT_TRUE(before && before->FirstChild());
    auto* shown = static_cast<MarkupElement*>(before->FirstChild());
    EXPECT_EQ(std::u16string(shown->Text(), static_cast<std::size_t>(shown->TextLength())), u"-2");
}

}  // namespace
}  // namespace velka::testing
