// The pages of the browser's own scheme, generated through the message loop;
// their markup nests properly and carries no unescaped outside text.
#include <regex>
#include <set>

#include "load_test_support.h"
#include "url/cache/cache_store.h"
#include "url/records/content_type.h"
#include "url/pages/global_history_port.h"
#include "url/pages/internal_page_table.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

// Checks that the tags of an HTML page nest: every element that is opened is
// closed in order, except the empty elements and those whose end tag HTML
// leaves out (table cells and rows, paragraphs, the body and the page),
// which close with their parent. Attribute values must be quoted.
::testing::AssertionResult NestsProperly(const std::string& page) {
    // Names in this set never go on the stack. "!doctype" is among them because the tag pattern
    // lets a name begin with "!".
    static const std::set<std::string> kEmpty = {"meta", "link", "img", "base", "br", "!doctype"};
    static const std::set<std::string> kOptionalEnd = {"td", "tr", "p", "body", "html"};
    std::vector<std::string> open;
    // Group 1 is the slash of an end tag and group 2 the name. An attribute may be a bare name, a
    // name with a quoted value or with plain digits, or a lone quoted string as in a doctype. So
    // width=100 passes, while width=100% keeps the whole tag from matching, and its brackets are
    // then reported as stray markup.
    std::regex tag(
        R"(<(/?)([A-Za-z!][A-Za-z0-9]*)(?:\s+(?:[A-Za-z-]+(?:=(?:"[^"<>]*"|[0-9]+))?|"[^"<>]*"))*\s*>)");
    std::size_t checked = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        // The text from the end of the last tag up to this one must hold no angle bracket. Outside
        // text that was not escaped, or a tag the pattern refuses, is caught here.
        std::string between = page.substr(checked, static_cast<std::size_t>(match.position()) - checked);
        if (between.find_first_of("<>") != std::string::npos)
            return ::testing::AssertionFailure() << "stray markup before " << match.str() << ": " << between;
        checked = static_cast<std::size_t>(match.position() + match.length());
        std::string name = match[2].str();
        // Names are compared in lower case, so <TD> and </td> belong together. The cast to
        // unsigned char is needed because tolower is undefined for negative values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (kEmpty.count(name)) continue;
        if (match[1].length() == 0) {
            open.push_back(name);
            continue;
        }
        while (!open.empty() && open.back() != name && kOptionalEnd.count(open.back())) open.pop_back();
        // By now the elements with an optional end tag have been dropped from the top. In
        // "<table><tr><td>x</table>" td and tr go and table matches, while in "<b><i></b>" the i
        // stays on top and the check fails.
        if (open.empty() || open.back() != name)
            return ::testing::AssertionFailure()
                   << "</" << name << "> closes " << (open.empty() ? "nothing" : open.back());
        open.pop_back();
    }
    if (page.find_first_of("<>", checked) != std::string::npos)
        return ::testing::AssertionFailure() << "stray markup at the end";
    // Only elements that may go without an end tag can be left over at the end, such as body and
    // html.
    for (const std::string& name : open)
        if (!kOptionalEnd.count(name))
            return ::testing::AssertionFailure() << "<" << name << "> never closed";
    return ::testing::AssertionSuccess();
}

// A history that the test fills by hand. Positions count from 0, and the first one past the end
// answers false, which tells the page that there are no more items.
class History : public GlobalHistoryPort {
public:
    bool GetItem(int position, Item& item) const override {
        if (position >= static_cast<int>(items.size())) return false;
        item = items[static_cast<std::size_t>(position)];
        return true;
    }
    std::vector<Item> items;
};

class InternalPagesTest : public LoadTest {
protected:
    // The port is a global pointer to a History on the test's own stack. It is cleared here so
    // that no later test can reach the dead object.
    void TearDown() override {
        SetGlobalHistoryPort(nullptr);
        LoadTest::TearDown();
    }
    // The window lives only for this call. The queue is drained before the messages are taken, so
    // the answer holds what the load has posted by then.
    std::vector<Heard> LoadAndRun(const UrlHandle& url) {
        WaitingWindow window;
        Load(url, window);
        Drain();
        return window.Take();
    }
    // Needs a record that has been loaded, since it goes through its load state. The text comes
    // back as UTF-8 whatever the page's charset, and a missing reader gives a text that shows up
    // in the failed expectation.
    static std::string Page(const UrlHandle& url) {
        std::unique_ptr<ContentReader> reader(
            url.Record()->LoadState()->CreateContentReader(nullptr, false, false, nullptr));
        return reader ? Utf8(DecodeAll(reader.get()).c_str()) : "(no reader)";
    }
};

// Plain names must match as a whole, so "cach" and "caches" find nothing. "/help/" matches as a
// prefix, with anything behind it, but "/help" without the closing slash does not. The answer 0
// means no page.
TEST_F(InternalPagesTest, PageNamesAreFoundWithoutCase) {
    struct {
        const char* name;
        int page;
    } cases[] = {
        {"cache", kInternalPageCache},
        {"CACHE", kInternalPageCache},
        {"about", kInternalPageAbout},
        {"blank", kInternalPageBlank},
        {"history", kInternalPageHistory},
        {"plugins", kInternalPagePlugins},
        {"/help/", kInternalPageHelp},
        {"/HELP/a/b.html", kInternalPageHelp},
        {"cach", 0},
        {"caches", 0},
        {"", 0},
        {"/help", 0},
        {"/cache/x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(InternalPageTable::Find(c.name), c.page) << c.name;
}

TEST_F(InternalPagesTest, TheBlankPageHasAHeadAndNoBody) {
    UrlHandle url = Get("velka:blank");
    ASSERT_EQ(url.Record()->Name().GetType(), kUrlTypeInternal);
    EXPECT_EQ(LoadAndRun(url),
              (std::vector<Heard>{Msg(MSG_URL_HEADER_LOADED, url, 1), Msg(MSG_URL_DATA_LOADED, url, 0)}));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(url.Record()->ContentTypeCode(), kContentHtml);
    std::string page = Page(url);
    EXPECT_NE(page.find("<title>Blank page</title>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<body"), std::string::npos);
    EXPECT_TRUE(NestsProperly(page));
}

TEST_F(InternalPagesTest, TheAboutPageIsOneLatin1Document) {
    UrlHandle url = Get("velka:about");
    LoadAndRun(url);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_STREQ(url.Record()->LoadState()->Charset(), "iso-8859-1");
    std::string page = Page(url);
    EXPECT_NE(page.find("Copyright \xC2\xA9"), std::string::npos);
    EXPECT_NE(page.find("media=\"all,handheld\""), std::string::npos);
    EXPECT_TRUE(NestsProperly(page));
}

// The two failures differ in their error: plugins is a name the table knows but fails with the
// generic one, while a name it does not know is an unsupported type.
TEST_F(InternalPagesTest, PluginsAndUnknownPagesFail) {
    UrlHandle plugins = Get("velka:plugins");
    std::vector<Heard> heard = LoadAndRun(plugins);
    EXPECT_EQ(plugins.Record()->GetLoadStatus(), kUrlLoadFailed);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0], Msg(MSG_URL_LOADING_FAILED, plugins, UrlLoadState::kErrorGeneric));
    UrlHandle unknown = Get("velka:nothing-here");
    heard = LoadAndRun(unknown);
    EXPECT_EQ(unknown.Record()->GetLoadStatus(), kUrlLoadFailed);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0], Msg(MSG_URL_LOADING_FAILED, unknown, UrlLoadState::kErrorUnsupportedType));
}

TEST_F(InternalPagesTest, TheHistoryPageEscapesTitlesAndAddresses) {
    History history;
    // The first item brings markup in its title and "&" and quotes in its address. The second is
    // three full days older, so it falls on another date in every time zone. The third has no
    // title and must be left out of the page.
    history.items = {{u"<script>alert(1)</script>", u"http://h.test/?a=1&b=\"2\"", 1700000000},
                     {u"Second", u"http://h.test/2", 1700000000 - 3 * 86400},
                     {nullptr, u"http://h.test/untitled", 1700000000}};
    SetGlobalHistoryPort(&history);
    UrlHandle url = Get("velka:history");
    LoadAndRun(url);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(url.Record()->ContentTypeCode(), kContentHtml) << "shown as HTML, not sniffed";
    std::string page = Page(url);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << page;
    // Inside the quoted attribute a raw quote would end the value early, so quotes are escaped
    // there as well as "&".
    EXPECT_NE(page.find("href=\"http://h.test/?a=1&amp;b=&quot;2&quot;\""), std::string::npos);
    EXPECT_EQ(page.find("untitled"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // Two days: two heading rows with a spacer row between them.
    std::size_t headings = 0;
    for (std::size_t at = page.find("class=\"date\""); at != std::string::npos;
         at = page.find("class=\"date\"", at + 1))
        ++headings;
    EXPECT_EQ(headings, 2u);
    EXPECT_NE(page.find("<td>&nbsp;</td><td>&nbsp;</td>"), std::string::npos);
    EXPECT_TRUE(NestsProperly(page));

    // The port still offers its three items, so it is the limit of 0 lines that must keep the
    // list, and with it the date headings, empty.
    UsePreferences("[User Prefs]\nMax Global History Lines=0\n");
    UrlHandle empty = Get("velka:history");
    LoadAndRun(empty);
    EXPECT_EQ(Page(empty).find("class=\"date\""), std::string::npos);
}

TEST_F(InternalPagesTest, TheCachePageListsHttpContentOfTheDiskCache) {
    // The disk cache keeps what the scripted http loader loads.
    UrlHandle named = LoadHtml("http://www.example.test/b?x=<b>", "<p>named</p>");
    UrlHandle numeric = LoadHtml("http://10.0.0.1/", "<p>numeric</p>");
    UrlHandle lower = LoadHtml("http://9.1.1.1/", "<p>lower</p>");
    UrlHandle https = LoadHtml("https://secure.test/", "<p>secure</p>");
    UrlHandle url = Get("velka:CACHE");
    LoadAndRun(url);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    std::string page = Page(url);
    EXPECT_TRUE(NestsProperly(page)) << page;
    // The expected order is the reverse of the order of loading, so it cannot come about by
    // chance. Numeric hosts come before named ones and compare as numbers: 9 is before 10, though
    // as text "10" would be first.
    std::size_t first = page.find("http://9.1.1.1/");
    std::size_t second = page.find("http://10.0.0.1/");
    std::size_t third = page.find("http://www.example.test/b?x=%3Cb%3E");
    ASSERT_NE(first, std::string::npos) << page;
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The https page was loaded in the same way as the others, but the list must not show it.
    EXPECT_EQ(page.find("secure.test"), std::string::npos);
}

TEST_F(InternalPagesTest, CacheEntriesOrderByHostPortAndPath) {
    const char* ordered[] = {
        "http://010.0.0.1/",      "http://9.0.0.1/",       "http://10.0.0.2/",
        "http://a.example.com/",  "http://b.example.com/", "http://example.com/",
        "http://example.com:81/", "http://x.example.org/", "http://x.example.org/a",
    };
    // Each pair of neighbours is compared both ways round, because a sort needs the sign to turn
    // when the arguments are swapped.
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        UrlHandle a = Get(ordered[i]);
        UrlHandle b = Get(ordered[i + 1]);
        EXPECT_LT(CompareCacheEntries(a.Record(), b.Record()), 0) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_GT(CompareCacheEntries(b.Record(), a.Record()), 0) << ordered[i + 1] << " > " << ordered[i];
    }
}

TEST_F(InternalPagesTest, HelpNamesThatLeaveTheHelpFolderAreRefused) {
    // The ways out are a plain "..", the same escaped once, and escaped twice, where %252e becomes
    // %2e and only then a dot. The last two are an escaped backslash, which can separate folders,
    // and an escaped null, which would cut a C string short.
    for (const char* text : {"velka:/help/../secret.html", "velka:/help/%2E%2E/secret.html",
                             "velka:/help/a%252e%252e", "velka:/help/.%5Cx", "velka:/help/a%00b"}) {
        SCOPED_TRACE(text);
        UrlHandle url = Get(text);
        std::vector<Heard> heard = LoadAndRun(url);
        EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard[0].message, unsigned{MSG_URL_LOADING_FAILED});
    }
}

TEST_F(InternalPagesTest, AnEmptyHelpNameRedirectsToTheHelpIndex) {
    UrlHandle url = Get("velka:/help/");
    std::vector<Heard> heard = LoadAndRun(url);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].message, unsigned{MSG_URL_MOVED});
    // The moved message carries the target record as a pointer in its second parameter.
    auto* target = reinterpret_cast<UrlRecord*>(heard[0].second);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(std::string(target->Name().GetPath()).ends_with("/index.html")) << target->Name().GetPath();
}

}  // namespace
}  // namespace velka::testing
