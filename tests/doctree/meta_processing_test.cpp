/*
 * Runs META elements through ProcessMetaElement and checks what they leave behind: the refresh,
 * description and stylesheet links in the document tree, cookies in the URL manager's store, and
 * cache flags, expiry and charset on the document URL's record. The fixture gives the tree a
 * document URL and a HEAD, and its Meta helper builds, attaches and processes one element. Because
 * these effects stay on the shared tree and record, tests that run several cases reset the refresh
 * or change the URL between them. The text parsers for refresh and link values are also tested
 * directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "doctree/document/meta_element.h"
#include "doctree/document/style_sources.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/text/character_classes.h"
#include "element_fixture.h"
#include "token_dump.h"
#include "tree_dump.h"
#include "url/cookies/cookie_store.h"
#include "url/loading/loading_information.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// Tells a missing handle, "(none)", from a handle without a URL, "(empty)". The fragment is passed
// along, so a target such as #top shows in the text.
std::string RefreshUrlText(const UrlHandle* url) {
    if (!url) return "(none)";
    if (url->IsEmpty()) return "(empty)";
    const char16_t* text = url->Record()->Name().GetUniName(kUrlNameFull, url->GetFragmentName());
    return Narrow(text, TerminatedLength(text));
}

class MetaProcessingTest : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        UrlHandle url;
        GlobalUrlManager->GetUrl(u"http://a.org/dir/doc.html", url);
        tree_.SetDocumentUrl(url);
        tree_.SetBaseUrl(url);
        head_ = Make(kTagHead);
    }
    // The tree lets go of its URLs before the base fixture takes down what SetUp built on.
    void TearDown() override {
        tree_.ReleaseUrls();
        ElementFixture::TearDown();
    }
    // A META with HTTP-EQUIV and CONTENT, processed in the HEAD.
    int Meta(const char16_t* equiv, const char16_t* content, MarkupElement* parent = nullptr) {
        MarkupElement* meta = Make(kTagMeta, {{u"http-equiv", equiv}, {u"content", content}});
        meta->AppendTo(parent ? parent : head_);
        return ProcessMetaElement(meta, &tree_, parent ? parent : head_);
    }
    std::string Refresh() const {
        return tree_.RefreshDelay() < 0
                   ? "none"
                   : std::to_string(tree_.RefreshDelay()) + " " + RefreshUrlText(tree_.RefreshUrl());
    }
    // Needs a document URL with a record, so it must not be called after ReleaseUrls. The result
    // can be null until something has created the load state.
    UrlLoadState* DocumentLoadState() const { return tree_.DocumentUrl()->Record()->LoadState(); }

    MarkupElement* head_ = nullptr;
};

TEST_F(MetaProcessingTest, Refresh) {
    // A delay of 2.5 loses its fraction, and 99999999 is held at 32767. The target may follow a
    // semicolon or just a blank, with or without "url=", but the word URL without an equals sign
    // voids the whole refresh. So does a delay that is missing, negative or not a number. A delay
    // alone gives an empty URL.
    const struct {
        const char16_t* content;
        const char* refresh;
    } cases[] = {
        {u"5; URL='http://b.org/next'", "5 http://b.org/next"},
        {u"0", "0 (empty)"},
        {u" 3 ;url = page.html ", "3 http://a.org/dir/page.html"},
        {u"2.5;URL=#top", "2 http://a.org/dir/doc.html#top"},
        {u"1; \"http://b.org/q?a=1&amp;b=2\"", "1 http://b.org/q?a=1&b=2"},
        {u"1;url='single.html", "1 http://a.org/dir/single.html"},
        {u"7 http://b.org/", "7 http://b.org/"},
        {u"99999999; x", "32767 http://a.org/dir/x"},
        {u"4; URL http://b.org/", "none"},
        {u"soon; url=x", "none"},
        {u"", "none"},
        {u"-1; url=x", "none"},
    };
    for (const auto& c : cases) {
        // Clears the refresh of the previous row; the first refresh wins, so a later row would
        // otherwise be ignored.
        tree_.SetRefresh(UrlHandle(), -1);
        // The result is 1 for rejected content too, so only the tree shows whether a refresh was
        // taken.
        EXPECT_EQ(Meta(u"Refresh", c.content), 1);
        EXPECT_EQ(Refresh(), c.refresh) << Narrow(c.content, TerminatedLength(c.content));
    }

    tree_.SetRefresh(UrlHandle(), -1);
    ASSERT_EQ(Meta(u"REFRESH", u"5; url=first"), 1);
    ASSERT_EQ(Meta(u"REFRESH", u"1; url=second"), 1);
    EXPECT_EQ(Refresh(), "5 http://a.org/dir/first") << "a second refresh is ignored";

    tree_.SetRefresh(UrlHandle(), -1);
    MarkupElement* noscript = Make(kTagNoscript);
    noscript->AppendTo(head_);
    ASSERT_EQ(Meta(u"refresh", u"1", noscript), 1);
    EXPECT_EQ(Refresh(), "none") << "inside NOSCRIPT while scripts run";

    // Carries both a name and an http-equiv; the name decides, and the 9 is stored as the
    // description instead of a delay.
    MarkupElement* described = Make(kTagMeta, {{u"name", u"description"}, {u"http-equiv", u"refresh"}, {u"content", u"9"}});
    ASSERT_EQ(ProcessMetaElement(described, &tree_, head_), 1);
    EXPECT_EQ(Text(tree_.Description()), u"9");
    EXPECT_EQ(Refresh(), "none") << "a description is only a description";
}

TEST_F(MetaProcessingTest, CookiesAndCaching) {
    // The reference &amp; is decoded before the cookie is stored, and the path is not part of what
    // GetCookiesForUrl returns.
    EXPECT_EQ(Meta(u"Set-Cookie", u"theme=dark&amp;blue; path=/"), 1);
    int lowest = 0x7FFFFFFF;
    int highest = 0;
    bool password = false;
    const char* cookies = GlobalUrlManager->Cookies().GetCookiesForUrl(tree_.DocumentUrl()->Record(), lowest, highest,
                                                                     false, false, password, false);
    ASSERT_NE(cookies, nullptr);
    EXPECT_STREQ(cookies, "theme=dark&blue");

    EXPECT_EQ(Meta(u"Pragma", u"no-cache"), 1);
    // Stops the test here on a missing load state, since the lines below dereference it.
    ASSERT_NE(DocumentLoadState(), nullptr);
    EXPECT_TRUE(DocumentLoadState()->HasFlags(UrlLoadState::kRevalidate));
    EXPECT_EQ(Meta(u"Expires", u"Thu, 01 Jan 2037 00:00:00 GMT"), 1);
    EXPECT_NE(DocumentLoadState()->Info()->expiry, 0u);
    EXPECT_EQ(Meta(u"Cache-Control", u"no-store"), 1);
    EXPECT_TRUE(DocumentLoadState()->HasFlags(UrlLoadState::kNoStore));
    EXPECT_EQ(Meta(u"X-Unknown", u"1"), 1);

    // A document without a URL of its own sets no cookie.
    tree_.ReleaseUrls();
    EXPECT_EQ(Meta(u"Set-Cookie", u"other=1"), 1);
}

TEST_F(MetaProcessingTest, ContentTypeOfAUrlWithItsCharset) {
    // The charset is put on the URL record before the META is processed. It takes precedence, so
    // the tree gets no charset from the META.
    ASSERT_EQ(tree_.DocumentUrl()->Record()->SetCharset("iso-8859-1"), 0);
    EXPECT_EQ(Meta(u"Content-Type", u"text/html; charset=windows-1251"), 1) << "the URL's charset stays";
    EXPECT_EQ(tree_.Charset(), nullptr);
}

TEST_F(MetaProcessingTest, LinkHeaders) {
    EXPECT_EQ(Meta(u"Link", u" <style.css>; rel=\"stylesheet\"; type=text/css, <other.css>; rel=stylesheet"), 1);
    // The last child is the link for style.css, so the entry after the comma has added no LINK
    // behind it. The href is stored already resolved against the base URL.
    MarkupElement* link = static_cast<MarkupElement*>(head_->LastChild());
    ASSERT_TRUE(link->IsHtmlType(kTagLink));
    EXPECT_EQ(Text(link->GetAttrText(kAttrHref, 0, false, nullptr)), u"http://a.org/dir/style.css");
    EXPECT_EQ(Text(link->GetAttrText(kAttrRel, 0, false, nullptr)), u"stylesheet");
    EXPECT_EQ(Text(link->GetAttrText(kAttrType, 0, false, nullptr)), u"text/css");
    EXPECT_FALSE(tree_.StyleSources().links.IsEmpty()) << "registered as a stylesheet link";

    // Holds the length of the dump text, not a number of elements. The two malformed values below
    // may add only their own "meta" lines, 5 characters each, so the text must grow by exactly 10;
    // a LINK would make it longer.
    const int children = static_cast<int>(DumpTree(head_).size());
    EXPECT_EQ(Meta(u"Link", u"style.css; rel=stylesheet"), 1);
    EXPECT_EQ(Meta(u"Link", u"<style.css; rel=stylesheet"), 1);
    // This META is never attached to the HEAD, so it adds nothing to the dump either.
    MarkupElement* meta = Make(kTagMeta, {{u"http-equiv", u"link"}, {u"content", u"<late.css>"}});
    EXPECT_EQ(ProcessMetaElement(meta, &tree_, nullptr), 1) << "without a parent nothing is built";
    EXPECT_EQ(DumpTree(head_).size(), static_cast<std::size_t>(children) + 2 * std::string("meta\n").size());

    // The LINK is still built from the address in angle brackets; what is lost is the rel whose
    // quote never closes.
    EXPECT_EQ(Meta(u"Link", u"<q.css>; rel='stylesheet; type=x"), 1);
    link = static_cast<MarkupElement*>(head_->LastChild());
    ASSERT_TRUE(link->IsHtmlType(kTagLink));
    EXPECT_EQ(link->GetAttrText(kAttrRel, 0, false, nullptr), nullptr) << "an unterminated quote ends the parameters";
}

TEST(MetaTextParsing, RefreshAndLinkParameters) {
    int length = 0;
    int delay = 0;
    // The value comes back as a pointer with a separate length. The blanks around x.html are not
    // counted, which gives length 6.
    const char16_t* url = ParseRefreshContent(u"10 ; Url= x.html  ", length, delay);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(std::u16string(url, length), u"x.html");
    EXPECT_EQ(delay, 10);
    EXPECT_EQ(ParseRefreshContent(u"1; url x", length, delay), nullptr);

    // The semicolon inside the quotes belongs to the value. The comma behind it is reported
    // through the flag, which tells the caller that another link follows.
    const char16_t* text = u" = 'a;b' , next";
    const char16_t* at = text;
    bool comma = false;
    const char16_t* value = ParseLinkParameter(at, comma, length);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value, length), u"a;b");
    EXPECT_TRUE(comma);
    // The flag is still true from the call before, so the check for false shows that this call
    // sets it anew. The position stops on the semicolon without passing it.
    at = u"=plain ;";
    value = ParseLinkParameter(at, comma, length);
    EXPECT_EQ(std::u16string(value, length), u"plain");
    EXPECT_FALSE(comma);
    EXPECT_EQ(*at, u';');
    at = u"=\"open";
    EXPECT_EQ(ParseLinkParameter(at, comma, length), nullptr);
}

// Every kind of META HTTP-EQUIV on a document of its own: what it leaves in
// the document's URL record and tree. A charset that a META names while the
// document is read is followed in DocumentLoadingTest (decoding restarts).
TEST_F(MetaProcessingTest, HttpEquivTable) {
    // The effects column is compared as one string, so its parts must stand in the order in which
    // the code below adds them. HOST stands for the host name of the row; in the row with
    // next.html, the eighth, it becomes row7.test.
    const struct {
        const char16_t* equiv;
        const char16_t* content;
        const char* url_charset;  // the document URL's charset before, if any
        std::string effects;
    } cases[] = {
        {u"Set-Cookie", u"a=1; path=/", nullptr, "cookie a=1"},
        {u"set-cookie", u"theme=dark&amp;blue", nullptr, "cookie theme=dark&blue"},
        {u"Set-Cookie", u"", nullptr, ""},
        {u"Content-Type", u"text/html; charset=windows-1251", "iso-8859-1", "url charset iso-8859-1"},
        {u"Content-Type", u"text/html", nullptr, ""},
        {u"Expires", u"Thu, 01 Jan 2037 00:00:00 GMT", nullptr, "expires"},
        {u"Expires", u"0", nullptr, "revalidate"},
        {u"Refresh", u"5; URL=next.html", nullptr, "refresh 5 http://HOST/dir/next.html"},
        {u"Refresh", u"0", nullptr, "refresh 0 (empty)"},
        {u"Refresh", u"3", nullptr, "refresh 3 (empty)"},
        {u"Refresh", u"soon; url=x", nullptr, ""},
        {u"Refresh", u"; url=x", nullptr, ""},
        {u"Pragma", u"no-cache", nullptr, "revalidate"},
        {u"PRAGMA", u"NO-CACHE", nullptr, "revalidate"},
        {u"Pragma", u"cache", nullptr, ""},
        {u"X-Unknown", u"1", nullptr, ""},
    };
    int row = 0;
    for (const auto& c : cases) {
        const std::string name = Narrow(c.equiv, TerminatedLength(c.equiv)) + ": " +
                                 Narrow(c.content, TerminatedLength(c.content));
        // Each row on a host of its own, so that no cookie or cache rule of
        // another row is seen.
        const std::string host = "row" + std::to_string(row++) + ".test";
        const std::string address = "http://" + host + "/dir/doc.html";
        UrlHandle url;
        GlobalUrlManager->GetUrl(std::u16string(address.begin(), address.end()).c_str(), url);
        tree_.SetDocumentUrl(url);
        tree_.SetBaseUrl(url);
        // The tree is shared by the rows, so a refresh left by one would show in the next and
        // block a new one.
        tree_.SetRefresh(UrlHandle(), -1);
        UrlRecord* record = url.Record();
        // Creates the load state up front, because the checks below read its flags without testing
        // for null, even in rows whose META has no effect.
        ASSERT_EQ(record->EnsureLoadState(), 1);
        if (c.url_charset) {
            ASSERT_EQ(record->SetCharset(c.url_charset), 0);
        }
        EXPECT_EQ(Meta(c.equiv, c.content), 1) << name;

        std::string effects;
        // Joins the effects with a comma and a blank; a row without any effect leaves the string
        // empty.
        auto add = [&effects](const std::string& effect) { effects += (effects.empty() ? "" : ", ") + effect; };
        int lowest = 0x7FFFFFFF;
        int highest = 0;
        bool password = false;
        const char* cookies =
            GlobalUrlManager->Cookies().GetCookiesForUrl(record, lowest, highest, false, false, password, false);
        // A null result and an empty string both count as no cookie.
        if (cookies && *cookies) add(std::string("cookie ") + cookies);
        if (record->GetCharset() && *record->GetCharset()) add(std::string("url charset ") + record->GetCharset());
        if (tree_.Charset()) add(std::string("charset ") + tree_.Charset());
        const UrlLoadState* state = record->LoadState();
        if (state->Info() && state->Info()->expiry != 0) add("expires");
        if (state->HasFlags(UrlLoadState::kRevalidate)) add("revalidate");
        if (tree_.RefreshDelay() >= 0) add("refresh " + Refresh());
        std::string expected = c.effects;
        // The table is constant, so the host is filled in on a copy.
        if (const std::size_t at = expected.find("HOST"); at != std::string::npos) expected.replace(at, 4, host);
        EXPECT_EQ(effects, expected) << name;
    }
}

}  // namespace
}  // namespace velka
