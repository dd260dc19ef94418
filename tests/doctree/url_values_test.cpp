/*
 * Checks how URL-valued attributes turn into absolute URLs: the fixture sets one page as both base
 * and document URL, the tests build elements with raw attribute text, and the resolved URL is read
 * back as text. The cases cover relative paths, CODEBASE, empty values, a charset that changes a
 * character's meaning, links to the page itself and copied elements.
 */
#include <gtest/gtest.h>

#include <string>

#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "element_fixture.h"
#include "token_dump.h"
#include "url/records/url_handle.h"

namespace velka {
namespace {

class UrlValuesTest : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        page_ = new UrlHandle;
        url_manager_->GetUrl(u"http://example.com/dir/page.html", *page_);
        tree_.SetBaseUrl(*page_);
        tree_.SetDocumentUrl(*page_);
    }
    // Handles go before the manager that owns their records.
    void TearDown() override {
        tree_.ReleaseUrls();
        delete page_;
        ElementFixture::TearDown();
    }

    // Answers "(none)" for a null text, so a missing URL shows in a failed comparison instead of
    // being dereferenced.
    std::string UrlText(MarkupElement* element, int key) {
        const char16_t* text = element->GetAttrText(key, kNsHtml, false, nullptr);
        return text ? Narrow(text, static_cast<int>(std::u16string(text).size())) : "(none)";
    }

    UrlHandle* page_ = nullptr;
};

TEST_F(UrlValuesTest, AttributesResolveAgainstTheBase) {
    EXPECT_EQ(UrlText(Make(kTagA, {{u"href", u" other.html#sec "}}), kAttrHref),
              "http://example.com/dir/other.html#sec");
    // Backslashes count as slashes, and ".." climbs from /dir/ to the top: /dir/../img/a.gif is
    // /img/a.gif.
    EXPECT_EQ(UrlText(Make(kTagImg, {{u"src", u"..\\img\\a.gif"}}), kAttrSrc), "http://example.com/img/a.gif");
    EXPECT_EQ(UrlText(Make(kTagA, {{u"href", u"/x?a=1&amp;b=2"}}), kAttrHref), "http://example.com/x?a=1&b=2");
    EXPECT_EQ(UrlText(Make(kTagA, {{u"href", u"http://Other.example/"}}), kAttrHref), "http://other.example/");
    // An empty HREF is the base; an empty SRC no URL.
    EXPECT_EQ(UrlText(Make(kTagA, {{u"href", u""}}), kAttrHref), "http://example.com/dir/page.html");
    MarkupElement* image = Make(kTagImg, {{u"src", u""}});
    EXPECT_TRUE(image->HasAttr(kAttrSrc, kNsHtml));
    EXPECT_EQ(UrlText(image, kAttrSrc), "(none)");
    EXPECT_EQ(UrlText(Make(kTagForm, {{u"action", u"go.cgi"}}), kAttrAction), "http://example.com/dir/go.cgi");
    // CODEBASE takes the place of the page as the base for DATA, so movie.swf lands under /lib/
    // and not under /dir/.
    EXPECT_EQ(UrlText(Make(kTagObject, {{u"codebase", u"/lib/"}, {u"data", u"movie.swf"}}), kAttrData),
              "http://example.com/lib/movie.swf");
}

TEST_F(UrlValuesTest, YenSignOfJapaneseDocumentsIsABackslash) {
    ASSERT_EQ(tree_.SetCharset("iso-2022-jp"), 0);
    EXPECT_EQ(UrlText(Make(kTagA, {{u"href", u"a\u00a5b.html"}}), kAttrHref), "http://example.com/dir/a/b.html");
}

TEST_F(UrlValuesTest, LinkToTheDocumentItselfHasNoUrl) {
    MarkupElement* link = Make(kTagLink, {{u"href", u"page.html"}});
    EXPECT_TRUE(link->HasAttr(kAttrHref, kNsHtml));
    // The attribute is present, yet its URL value reads as 0: a LINK to its own document is no
    // URL.
    EXPECT_EQ(link->GetAttr(kAttrHref, kValueUrl, 7, kNsHtml), 0);
    EXPECT_EQ(UrlText(link, kAttrHref), "(none)");
}

TEST_F(UrlValuesTest, CopiesHoldTheirOwnHandles) {
    MarkupElement* anchor = Make(kTagA, {{u"href", u"x.html"}});
    auto* copy = new MarkupElement;
    made_.push_back(copy);
    ASSERT_EQ(copy->ConstructCopy(&tree_, *anchor, true), 0);
    // The two values must differ: sharing one handle would tie the copy to the life of its
    // original.
    EXPECT_NE(copy->GetAttr(kAttrHref, kValueUrl, 0, kNsHtml), anchor->GetAttr(kAttrHref, kValueUrl, 0, kNsHtml));
    EXPECT_EQ(UrlText(copy, kAttrHref), "http://example.com/dir/x.html");
}

}  // namespace
}  // namespace velka
