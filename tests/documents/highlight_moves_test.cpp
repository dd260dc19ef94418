// The keyboard highlight moved over shown pages: links (the link's text
// selected and its URL shown), the areas of an image map, headings by tag
// and by font size, text blocks, a link scrolled out of view, and the keys
// of the browser view that move it and open the highlighted link.

#include <algorithm>
#include <string>
#include <vector>

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "documents/window/window_manager.h"
#include "layout/boxes/layout_box.h"
#include "platform/input/action_names.h"
#include "platform/input/focus_target.h"
#include "platform/input/user_action.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class HighlightMovesTest : public ViewedPageTest {
protected:
    ContentDocument* Content(TopLevelDocument* document) {
        return static_cast<ContentDocument*>(document->GetContentDocument());
    }
    static std::string Id(const MarkupElement* element) {
        if (!element) return "(none)";
        int length = 0;
        const char16_t* id = element->GetId(length);
        return id ? std::string(id, id + length) : "(no id)";
    }
    // The id of the highlighted element after each of count moves (the
    // area itself inside an image map).
    template <typename Move>
    std::vector<std::string> Moves(ContentDocument* content, int count, Move move) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            if (!move()) {
                ids.push_back("(none)");
                continue;
            }
            ids.push_back(Id(content->HighlightTarget()));
        }
        return ids;
    }
    static std::string LinkText() { return Narrow(GlobalWindowManager->LinkText()); }
};

constexpr char kLinks[] =
    "<p>Intro <a id=one href='data:text/html,1'>first link</a> and <a name=anchor>no link</a></p>"
    "<p><a id=two href='data:text/html,2' title='Second'>second link</a></p>";

TEST_F(HighlightMovesTest, LinkStepsSelectTheLinkTextShowTheUrlAndWrap) {
    TopLevelDocument* document = Show(kLinks, 0);
    ASSERT_NE(document, nullptr);
    ContentDocument* content = Content(document);
    auto next = [&] { return window_->HighlightNextLink(true); };
    EXPECT_EQ(Moves(content, 1, next), (std::vector<std::string>{"one"}));
    EXPECT_FALSE(content->LinkSelection().IsEmpty()) << "the link's words are selected";
    EXPECT_EQ(LinkText(), "data:text/html,1");
    EXPECT_EQ(Moves(content, 2, next), (std::vector<std::string>{"two", "one"})) << "an A without HREF is no stop";
    auto previous = [&] { return window_->HighlightNextLink(false); };
    EXPECT_EQ(Moves(content, 2, previous), (std::vector<std::string>{"two", "one"}));
}

TEST_F(HighlightMovesTest, TheLinkTextStaysSelectedWhenAPageShownAgainIsLaidOutAnew) {
    TopLevelDocument* document = Show(kLinks, 0);
    ASSERT_NE(document, nullptr);
    ContentDocument* content = Content(document);
    ASSERT_TRUE(window_->HighlightNextLink(true));
    MarkupElement* text = content->LinkSelection().start.element;
    ASSERT_NE(text, nullptr);
    const LayoutBox* first_box = text->GetLayoutBox();
    // Going back to a page hides and shows it; it is laid out anew.
    ASSERT_GE(document->SetShown(0), 0);
    ASSERT_GE(document->SetShown(1), 0);
    ASSERT_GE(document->Reflow(0, 1, 0), 0);
    ASSERT_NE(text->GetLayoutBox(), nullptr);
    EXPECT_NE(text->GetLayoutBox(), first_box) << "the page has new boxes";
    EXPECT_TRUE(text->GetLayoutBox()->IsSelected());
    EXPECT_FALSE(content->LinkSelection().IsEmpty());
}

TEST_F(HighlightMovesTest, AnImageMapIsSteppedAreaByArea) {
    TopLevelDocument* document = Show(
        "<p><a id=before href='data:text/html,b'>before</a></p>"
        "<p><img id=map usemap='%23m' width=60 height=30 alt=''></p>"
        "<map name=m><area id=left href='data:text/html,l' coords='0,0,30,30'>"
        "<area id=right href='data:text/html,r' coords='30,0,60,30'></map>"
        "<p><a id=after href='data:text/html,a'>after</a></p>",
        0);
    ASSERT_NE(document, nullptr);
    ContentDocument* content = Content(document);
    auto next = [&] { return window_->HighlightNextLink(true); };
    EXPECT_EQ(Moves(content, 4, next), (std::vector<std::string>{"before", "left", "right", "after"}));
    EXPECT_EQ(Id(content->GetHighlightedElement()), "after");
    auto previous = [&] { return window_->HighlightNextLink(false); };
    EXPECT_EQ(Moves(content, 3, previous), (std::vector<std::string>{"right", "left", "before"}));
}

// The tab key reaches the areas that carry a TABINDEX; the window shows an
// area by its ALT text and TITLE, as it has no text of its own.
TEST_F(HighlightMovesTest, AnAreaReachedByTabShowsItsAltTextAndTitle) {
    TopLevelDocument* document = Show(
        "<p><img usemap='%23m' width=60 height=30 alt=''></p>"
        "<map name=m><area id=left tabindex=1 href='data:text/html,l' alt='Left half' title='Go left' "
        "coords='0,0,30,30'><area id=right tabindex=2 href='data:text/html,r' alt='Right half' "
        "coords='30,0,60,30'></map>",
        0);
    ASSERT_NE(document, nullptr);
    ContentDocument* content = Content(document);
    struct Step {
        const char* id;
        const char* link_text;
        const char* status;
    } steps[] = {{"left", "Left half", "status Left half \"Go left\""}, {"right", "Right half", "status Right half"}};
    for (const Step& step : steps) {
        viewing_.listener.Take();
        ASSERT_EQ(document->MoveByTabIndex(true), 1) << step.id;
        EXPECT_EQ(Id(content->HighlightTarget()), step.id);
        EXPECT_EQ(LinkText(), step.link_text);
        const std::vector<std::string> events = viewing_.listener.Take();
        EXPECT_NE(std::find(events.begin(), events.end(), step.status), events.end()) << step.id;
    }
}

TEST_F(HighlightMovesTest, HeadingsAreTheirTagsOrShortTextLargerThanTheBody) {
    TopLevelDocument* document = Show(
        "<h2 id=tag>Tagged</h2><p id=plain>Ordinary words of the body</p>"
        "<div id=big style='font-size:30px'>Large words</div>"
        "<div id=tiny style='font-size:30px'>abc</div>"
        "<div id=long style='font-size:30px'>A large text far too long to be a heading of this page: more than "
        "seventy-nine characters</div>",
        0);
    ASSERT_NE(document, nullptr);
    ContentDocument* content = Content(document);
    auto next = [&] { return document->MoveHighlight(kTagH1, kTagH6, true, false); };
    EXPECT_EQ(Moves(content, 3, next), (std::vector<std::string>{"tag", "big", "tag"}));
}

TEST_F(HighlightMovesTest, TextBlocksAreBlocksWithTextOfTheirOwn) {
    TopLevelDocument* document = Show(
        "<p id=first>First paragraph</p><ul id=list><li id=item>A list item</li></ul>"
        "<p id=short>abc</p><div id=outer><p id=inner>Inside a division</p></div>",
        0);
    ASSERT_NE(document, nullptr);
    ContentDocument* content = Content(document);
    auto next = [&] { return document->MoveToNextTextBlock(true); };
    EXPECT_EQ(Moves(content, 3, next), (std::vector<std::string>{"first", "item", "inner"}));
    EXPECT_FALSE(content->LinkSelection().IsEmpty());
    auto previous = [&] { return document->MoveToNextTextBlock(false); };
    EXPECT_EQ(Moves(content, 1, previous), (std::vector<std::string>{"item"}));
}

TEST_F(HighlightMovesTest, ALinkScrolledOutOfViewStartsTheStepsFromTheView) {
    std::string page = "<p><a id=top href='data:text/html,t'>top</a></p><p><a id=near href='data:text/html,n'>near</a></p>";
    for (int i = 0; i < 60; ++i) page += "<p>line " + std::to_string(i) + "</p>";
    page += "<p id=here>Here the view starts</p><p><a id=far href='data:text/html,f'>far</a></p>";
    for (int i = 0; i < 60; ++i) page += "<p>more " + std::to_string(i) + "</p>";
    TopLevelDocument* document = Show(page, 0);
    ASSERT_NE(document, nullptr);
    ContentDocument* content = Content(document);
    ASSERT_TRUE(window_->HighlightNextLink(true));
    ASSERT_EQ(Id(content->HighlightTarget()), "top");
    content->SetScrollY(BoxOf(document, u"here").top, 1, 0);
    ASSERT_GT(content->ScrollY(), 0);
    ASSERT_TRUE(window_->HighlightNextLink(true));
    EXPECT_EQ(Id(content->HighlightTarget()), "far") << "not the link after the one out of view";
}

TEST_F(HighlightMovesTest, TheBrowserWidgetMovesTheHighlightAndOpensTheLink) {
    TopLevelDocument* document = Show(
        "<h1 id=title>Title</h1><p id=words>Words <a id=go href='data:text/html,followed'>the link</a></p>"
        "<p><input id=field></p>",
        0);
    ASSERT_NE(document, nullptr);
    ContentDocument* content = Content(document);
    FocusTarget* widget = window_->GetFocusTarget();
    auto act = [&](int number) {
        UserAction action(number);
        return widget->OnUserAction(&action);
    };
    EXPECT_EQ(act(kActionHighlightNextHeading), 1);
    EXPECT_EQ(Id(content->HighlightTarget()), "title");
    EXPECT_EQ(act(kActionHighlightNextBlock), 1);
    EXPECT_EQ(Id(content->HighlightTarget()), "words");
    EXPECT_EQ(act(kActionHighlightNextUrl), 1);
    EXPECT_EQ(Id(content->HighlightTarget()), "go");
    EXPECT_EQ(act(kActionOpenLink), 1);
    ASSERT_TRUE(RunUntil([&] {
        DocumentBase* shown = window_->GetCurrentDocument();
        return shown && Text(shown->Url()) == "data:text/html,followed" && window_->Holder()->IsLoaded();
    }));
    EXPECT_EQ(window_->HistoryCurrent(), 2);
}

}  // namespace
}  // namespace velka::testing
