// file: URLs: files read in place and folders listed through the message
// loop, on a temporary device root; the paths that must never reach a file.
#include <strings.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "core/utilities/locale_settings.h"
#include "load_test_support.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_sniffing.h"
#include "url/records/content_type.h"
#include "url/loading/directory_lister.h"
#include "url/loading/file_load_handler.h"
#include "url/names/url_escaping.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

namespace fs = std::filesystem;

// Works on real files below root_. A test puts its files there first and then loads them by URL,
// so that the mapping from URL to path is tested along with the reading.
class FileUrlTest : public LoadTest {
protected:
    // The base class goes first, because the lines after it build on root_. docs/page.html and the
    // empty folder docs/sub exist in every test and turn up in the listings expected below.
    void SetUp() override {
        LoadTest::SetUp();
        fs::create_directories(root_ + "/docs/sub");
        Put("docs/page.html", "<html><body><p>Hello</p></body></html>");
    }
    // The path is relative to root_, and its folder must exist already, since a stream creates no
    // directories. Binary mode keeps the sizes exact, and the temporary stream closes at the end
    // of the statement, so the file is complete before a load reads it.
    void Put(const std::string& device_path, const std::string& content) const {
        std::ofstream(root_ + "/" + device_path, std::ios::binary) << content;
    }
    // Loads the URL for a window through the message loop; what the window
    // heard.
    std::vector<Heard> LoadAndRun(const UrlHandle& url, const UrlHandle& referrer = UrlHandle()) {
        WaitingWindow window;
        LoadOptions options;
        // Refused loads come through here as well, so only a negative result fails. The callers
        // judge the outcome by the messages and the load status.
        EXPECT_GE(url.Record()->Load(window.Dispatcher(), referrer, options), 0);
        Drain();
        return window.Take();
    }
    // The generated or stored document as text.
    static std::u16string Page(const UrlHandle& url) {
        std::unique_ptr<ContentReader> reader(
            url.Record()->LoadState()->CreateContentReader(nullptr, false, false, nullptr));
        // A missing reader becomes a text that shows up in the failed comparison, instead of a
        // null pointer being read.
        return reader ? DecodeAll(reader.get()) : u"(no reader)";
    }
    static std::string PageText(const UrlHandle& url) { return Utf8(Page(url).c_str()); }
};

TEST_F(FileUrlTest, AnHtmlFileIsReadInPlaceAndAnnounced) {
    UrlHandle url = Get("file://localhost/docs/page.html");
    ASSERT_EQ(url.Record()->Name().GetType(), kUrlTypeFile);
    EXPECT_EQ(LoadAndRun(url),
              (std::vector<Heard>{Msg(MSG_URL_HEADER_LOADED, url, 0), Msg(MSG_URL_DATA_LOADED, url, 0)}));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(url.Record()->ContentTypeCode(), kContentHtml);
    EXPECT_STREQ(url.Record()->LoadState()->MimeType(), "text/html");
    EXPECT_EQ(url.Record()->LoadState()->GetCacheType(), kCacheTypeLocalFile);
    EXPECT_EQ(Content(url), "<html><body><p>Hello</p></body></html>");
    // The page is plain ASCII, 38 characters and so 38 bytes, which makes the length in the load
    // state comparable with the file size.
    EXPECT_EQ(url.Record()->LoadState()->ContentLength(), 38u);
    // File names match without regard to case, as on the device.
    UrlHandle other = Get("file:///DOCS/Page.HTML");
    LoadAndRun(other);
    EXPECT_EQ(Content(other), "<html><body><p>Hello</p></body></html>");
}

TEST_F(FileUrlTest, AFileWithoutKnownExtensionIsSniffed) {
    // The document tree knows the element names; here only HTML.
    SetHtmlTagLookup([](const char* name, int length) {
        // The name comes with its length, so the length is compared before the four letters. Any
        // name other than html, in whatever case, gives 255.
        return length == 4 && strncasecmp(name, "html", 4) == 0 ? 1 : 255;
    });
    // Without an extension only the content can give the type, and the html tag at its start is
    // the one name the lookup above knows.
    Put("docs/notes", "<html><head><title>t</title></head></html>");
    Put("docs/plain.txt", "just text");
    UrlHandle html = Get("file://localhost/docs/notes");
    LoadAndRun(html);
    EXPECT_EQ(html.Record()->ContentTypeCode(), kContentHtml);
    UrlHandle text = Get("file://localhost/docs/plain.txt");
    LoadAndRun(text);
    EXPECT_EQ(text.Record()->ContentTypeCode(), kContentText);
    EXPECT_STREQ(text.Record()->LoadState()->MimeType(), "text/plain");
    // The lookup is set through a free function and not through the fixture, so it is taken out
    // again here; otherwise it would stay in force for the tests that follow.
    SetHtmlTagLookup(nullptr);
}

TEST_F(FileUrlTest, ParametersAfterTheNameAreDroppedOnTheSecondLookUp) {
    // Only page.html exists on the device root. The full name with ;jsessionid=1 finds nothing,
    // and the content comes from the look-up without the parameter.
    UrlHandle url = Get("file://localhost/docs/page.html;jsessionid=1");
    LoadAndRun(url);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(Content(url), "<html><body><p>Hello</p></body></html>");
    // A query longer than any path (a form's GET data) does not refuse the
    // file; a path that long does.
    UrlHandle long_query = Get("file://localhost/docs/page.html?q=" + std::string(2000, 'x'));
    LoadAndRun(long_query);
    EXPECT_EQ(long_query.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(Content(long_query), "<html><body><p>Hello</p></body></html>");
    // Here the 2000 characters stand before the question mark and belong to the path, so dropping
    // the query does not shorten it enough.
    UrlHandle long_path = Get("file://localhost/docs/" + std::string(2000, 'x') + ".html?q=1");
    LoadAndRun(long_path);
    EXPECT_EQ(long_path.Record()->GetLoadStatus(), kUrlLoadFailed);
}

TEST_F(FileUrlTest, RefusedPathsReachNoFile) {
    // A file beside the device root that no URL may reach, and one inside.
    std::ofstream(root_ + "/../velka-outside.html") << "secret";
    // The counterpart to the file outside: it is reached through the same kind of escaped dot
    // segments, which shows that it is the climb above the root that is refused and not the
    // escapes as such.
    Put("inside.html", "inside");
    struct Case {
        const char* url;
        int error;
    } cases[] = {
        {"file://localhost/docs/missing.html", UrlLoadState::kErrorFileNotFound},
        // Escaped separators and NUL bytes are refused, not decoded.
        {"file://localhost/docs%2Fpage.html", UrlLoadState::kErrorFileNotFound},
        {"file://localhost/docs%2fpage.html", UrlLoadState::kErrorFileNotFound},
        {"file://localhost/docs%5Cpage.html", UrlLoadState::kErrorFileNotFound},
        {"file://localhost/docs/page.html%00.txt", UrlLoadState::kErrorFileNotFound},
        // Escaped dot segments never climb above the root.
        {"file://localhost/%2E%2E/velka-outside.html", UrlLoadState::kErrorFileNotFound},
        {"file://localhost/docs/%2e%2e/%2e%2e/velka-outside.html", UrlLoadState::kErrorFileNotFound},
        {"file://localhost/docs/sub/%2E%2E/%2E%2E/%2E%2E/velka-outside.html",
         UrlLoadState::kErrorFileNotFound},
        {"file://server/%2E%2E/velka-outside.html", UrlLoadState::kErrorFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlHandle url = Get(c.url);
        ASSERT_EQ(url.Record()->Name().GetType(), kUrlTypeFile);
        std::vector<Heard> heard = LoadAndRun(url);
        EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
        // The whole list is compared, so an additional message, such as a header announcement,
        // would fail the row. The error arrives twice: packed together with the status in the
        // first message and alone in the second.
        EXPECT_EQ(heard, (std::vector<Heard>{Msg(MSG_URL_LOADING_STATUS, url,
                                                 UrlLoadState::LoadingStatusValue(kUrlLoadFailed, c.error)),
                                             Msg(MSG_URL_LOADING_FAILED, url, c.error)}));
        // Without a store no content was kept for the refused URL.
        EXPECT_EQ(url.Record()->LoadState()->Store(), nullptr);
    }
    // Dot segments that stay inside the root resolve there.
    UrlHandle inside = Get("file://localhost/docs/sub/%2E%2E/%2E%2E/inside.html");
    // From docs/sub two steps up lead exactly to the root, where inside.html lies.
    LoadAndRun(inside);
    EXPECT_EQ(Content(inside), "inside");
    // This file lies beside root_, not in it, so removing root_ would leave it behind.
    fs::remove(root_ + "/../velka-outside.html");
}

TEST_F(FileUrlTest, NoLocalFileRefusesEveryFileUrl) {
    UsePreferences("[User Prefs]\nNo Local File=1\n");
    UrlHandle url = Get("file://localhost/docs/page.html");
    std::vector<Heard> heard = LoadAndRun(url);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
    // An assertion, because the next line reads the second message and would run past the end of a
    // shorter list.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], Msg(MSG_URL_LOADING_FAILED, url, UrlLoadState::kErrorLocalFilesOff));
    // The direct way without a window has to respect the preference too.
    EXPECT_EQ(url.Record()->LoadLocalContent(false), 0);
}

TEST_F(FileUrlTest, PagesFromTheNetworkNeitherLoadNorOpenLocalFiles) {
    UrlHandle url = Get("file://localhost/docs/page.html");
    for (const char* referrer : {"http://example.test/", "https://example.test/a", "data:text/html,x"}) {
        SCOPED_TRACE(referrer);
        // The refusal is announced by a single failure message, without the loading status that
        // comes first when a file is missing.
        EXPECT_EQ(LoadAndRun(url, Get(referrer)),
                  (std::vector<Heard>{Msg(MSG_URL_LOADING_FAILED, url, UrlLoadState::kErrorRefused)}));
        EXPECT_NE(url.Record()->GetLoadStatus(), kUrlLoaded);
    }
    // Inline requests (images, frames, scripts) are refused as well.
    WaitingWindow window;
    LoadOptions options;
    options.inline_load = true;
    // The result is dropped on purpose; what counts for an inline load is what the window hears.
    static_cast<void>(url.Record()->Load(window.Dispatcher(), Get("http://example.test/"), options));
    Drain();
    ASSERT_EQ(window.heard.size(), 1u);
    // An inline refusal arrives as a loading status, not as the failure message a window's own
    // load gets.
    EXPECT_EQ(window.heard[0].message, unsigned{MSG_URL_LOADING_STATUS});
    // A local page may.
    LoadAndRun(url, Get("file://localhost/docs/index.html"));
    // docs/index.html was not created: the referrer counts by its URL alone. The earlier refusals
    // of the same record must not keep it from loading now.
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
}

TEST_F(FileUrlTest, LoadLocalContentReadsFilesAtOnceButNotFolders) {
    UrlHandle file = Get("file://localhost/docs/page.html");
    // There is no window and no Drain here, so a result of 1 means that the content is in place
    // when the call returns.
    EXPECT_EQ(file.Record()->LoadLocalContent(true), 1);
    EXPECT_EQ(file.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(Content(file), "<html><body><p>Hello</p></body></html>");
    UrlHandle folder = Get("file://localhost/docs/");
    EXPECT_EQ(folder.Record()->LoadLocalContent(true), 0);
    // A result of 0 means that no load was begun, so the status must not say that one is running.
    EXPECT_NE(folder.Record()->GetLoadStatus(), kUrlLoading);
}

TEST_F(FileUrlTest, AFolderIsListedFoldersFirstWithEscapedLinks) {
    Put("docs/b.txt", "1");
    // The sizes sit on both sides of a step: 1024 bytes show as 1 KB and 1025 as 2 KB, because a
    // started kilobyte counts as a whole one. One byte gives 1 KB and an empty file 0 KB.
    Put("docs/A.HTML", std::string(1024, 'a'));
    Put("docs/c d#.txt", std::string(1025, 'c'));
    Put("docs/README", "");
    Put("docs/archive.backup", "");
    Put("docs/.profile", "");
    // The name is UTF-8 on disk. The row shows it as it is, while its link carries each byte
    // escaped, as %C3%A9.
    Put("docs/\xC3\xA9t\xC3\xA9.txt", "");
    // Angle brackets need two kinds of escaping: %3C and %3E in the link, &lt; and &gt; in the
    // visible name.
    Put("docs/<b>.txt", "");
    fs::create_directories(root_ + "/docs/Zed");
    // Sets the size without writing the content: 1234567 / 1024 is about 1205.6, shown as 1206 KB
    // with a thousands separator.
    fs::resize_file(root_ + "/docs/README", 1234567);
    UrlHandle url = Get("file://localhost/docs/");
    std::vector<Heard> heard = LoadAndRun(url);
    ASSERT_FALSE(heard.empty());
    // The value is 1 for a listing, where a file read in place announces 0.
    EXPECT_EQ(heard.front(), Msg(MSG_URL_HEADER_LOADED, url, 1));
    // Only the first and the last message are fixed; how many data messages a listing takes is
    // left open.
    EXPECT_EQ(heard.back().message, unsigned{MSG_URL_DATA_LOADED});
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(url.Record()->ContentTypeCode(), kContentHtml);
    EXPECT_TRUE(url.Record()->Flags() & UrlRecord::kTrustedPage);
    std::string page = PageText(url);
    EXPECT_NE(page.find("<base href=\"file://localhost/docs/\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<title>docs/</title>"), std::string::npos) << page;
    // The pattern leaves the folder of the style sheet open and fixes only the host and the file
    // name.
    EXPECT_TRUE(std::regex_search(
        page, std::regex("<link rel=\"stylesheet\" href=\"file://localhost/[^\" ]*/dir.css\">")))
        << page;
    EXPECT_NE(page.find("<p><a href=\"file://localhost/docs/\">docs</a>/</p>"), std::string::npos) << page;
    EXPECT_TRUE(page.ends_with("</table>\r\n</body>\r\n</html>\r\n"));

    // The link of each row, in order: folders first, then names without case.
    std::regex row(
        "<a href=\"([^\"]*)\"><img src=\"([^\"]*)\" alt=\"\">([^<]*)</a></td>\r\n"
        "<td class=\"type\">([^<]*)</td>\r\n<td class=\"size\" align=\"right\">([^<]*)</td>");
    // Each row becomes link|icon|name|type|size, so one comparison covers both the cells and their
    // order.
    std::vector<std::string> rows;
    // The separator depends on the locale, so the expected size of README is put together with the
    // one in force.
    std::string separator = Utf8(std::u16string(1, GetLocaleSettings().thousands_separator).c_str());
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it)
        rows.push_back((*it)[1].str() + "|" + (*it)[2].str() + "|" + (*it)[3].str() + "|" + (*it)[4].str() +
                       "|" + (*it)[5].str());
    // Folders come first, then files without regard to case: archive.backup stands between A.HTML
    // and b.txt. The dot and the angle bracket sort before the letters, the accented name after
    // them. .profile and archive.backup show no type, just like README without any extension.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "sub/|internal-directory|sub|Folder|&nbsp;",
                        "Zed/|internal-directory|Zed|Folder|&nbsp;",
                        ".profile|internal-file|.profile|&nbsp;|  0 KB",
                        "%3Cb%3E.txt|internal-file|&lt;b&gt;.txt|TXT|  0 KB",
                        "A.HTML|internal-file|A.HTML|HTML|  1 KB",
                        "archive.backup|internal-file|archive.backup|&nbsp;|  0 KB",
                        "b.txt|internal-file|b.txt|TXT|  1 KB",
                        "c%20d%23.txt|internal-file|c d#.txt|TXT|  2 KB",
                        "page.html|internal-file|page.html|HTML|  1 KB",
                        "README|internal-file|README|&nbsp;|  1" + separator + "206 KB",
                        "%C3%A9t%C3%A9.txt|internal-file|\xC3\xA9t\xC3\xA9.txt|TXT|  0 KB",
                    }));
}

TEST_F(FileUrlTest, AWildcardListsOnlyMatchingEntries) {
    Put("docs/one.txt", "1");
    Put("docs/two.TXT", "2");
    UrlHandle url = Get("file://localhost/docs/*.txt");
    LoadAndRun(url);
    std::string page = PageText(url);
    // The pattern is not part of the base or the title; otherwise the relative links of the rows
    // would lead nowhere.
    EXPECT_NE(page.find("<base href=\"file://localhost/docs/\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<title>docs/</title>"), std::string::npos);
    EXPECT_NE(page.find("href=\"one.txt\""), std::string::npos);
    // The pattern is in small letters and matches two.TXT as well, since names are compared
    // without case.
    EXPECT_NE(page.find("href=\"two.TXT\""), std::string::npos);
    EXPECT_EQ(page.find("page.html"), std::string::npos);
    // The pattern applies to folders too, so sub is left out.
    EXPECT_EQ(page.find("sub/"), std::string::npos);
}

TEST_F(FileUrlTest, AnEmptyFolderAndTheRootAreListedToo) {
    UrlHandle empty = Get("file://localhost/docs/sub/");
    LoadAndRun(empty);
    EXPECT_EQ(empty.Record()->GetLoadStatus(), kUrlLoaded);
    // With no entries there is no table: an empty line follows the path, and the page is closed.
    // Every part of the path links to its own folder, docs to /docs/ and sub to /docs/sub/.
    EXPECT_TRUE(PageText(empty).ends_with(
        "<p><a href=\"file://localhost/docs/\">docs</a>/<a "
        "href=\"file://localhost/docs/sub/\">sub</a>/</p>\r\n\r\n</body>\r\n</html>\r\n"))
        << PageText(empty);
    UrlHandle root = Get("file://localhost/");
    LoadAndRun(root);
    EXPECT_NE(PageText(root).find("href=\"docs/\""), std::string::npos);
}

TEST_F(FileUrlTest, ALongFolderIsWrittenInSlices) {
    fs::create_directories(root_ + "/many");
    // The names run from f1000 to f1399. Equal lengths make rows of equal size, so that the slices
    // below come out with fixed counts.
    for (int i = 0; i < 400; ++i) Put("many/f" + std::to_string(1000 + i), "");
    UrlHandle url = Get("file://localhost/many/");
    // The handler is used here without Load, so the load state it works with has to be created by
    // hand.
    ASSERT_EQ(url.Record()->EnsureLoadState(), 1);
    // Built directly and not through a load, so that the test can call for one slice at a time
    // instead of leaving that to the message loop.
    FileLoadHandler handler(url.Record(), GlobalDispatcher, u"many");
    handler.ScanDirectory();
    EXPECT_EQ(handler.Entries().Count(), 400);
    // Entries gives read-only access, but writing a slice marks its entries as written, so the
    // list has to be passed on as changeable.
    DirectoryEntryList& list = const_cast<DirectoryEntryList&>(handler.Entries());
    std::vector<int> written;
    bool finished = false;
    // Each round counts the written marks before and after the call; the difference is the size of
    // that slice. The call sets finished when the list is done, and a non-zero result ends the
    // test instead of looping on.
    while (!finished) {
        int before = 0;
        for (ListLink* link = list.First(); link; link = link->Next())
            before += static_cast<DirectoryEntry*>(link)->written;
        ASSERT_EQ(handler.WriteDirectoryEntries(list, finished, false), 0);
        int after = 0;
        for (ListLink* link = list.First(); link; link = link->Next())
            after += static_cast<DirectoryEntry*>(link)->written;
        written.push_back(after - before);
    }
    // 161 + 161 + 78 = 400, so each entry is written once and the last slice takes the rest.
    EXPECT_EQ(written, (std::vector<int>{161, 161, 78}));
    // Through the message loop the whole listing arrives.
    LoadAndRun(url);
    std::string page = PageText(url);
    std::size_t rows = 0;
    for (std::size_t at = page.find("<td class=\"name\">"); at != std::string::npos;
         at = page.find("<td class=\"name\">", at + 1))
        ++rows;
    // Exactly 400 name cells show that no slice was lost and no row came twice.
    EXPECT_EQ(rows, 400u);
}

TEST_F(FileUrlTest, TheDirectoryListerWalksMatchingEntriesWithTheirFullPaths) {
    Put("docs/B.txt", "");
    Put("docs/a.txt", "");
    // With or without the closing backslash the folder must give the same paths, with a single
    // separator before the name.
    for (const char16_t* folder : {u"\\docs", u"\\docs\\"}) {
        DirectoryLister lister;
        // A null pattern lists every entry. The 7 is only handed back by Flags.
        ASSERT_EQ(lister.Construct(folder, nullptr, 7), 0);
        EXPECT_EQ(lister.Flags(), 7u);
        std::vector<std::u16string> paths;
        // Start already stands on the first entry, so the path is read before Next is called; both
        // return 0 when there is no entry left.
        for (int more = lister.Start(); more; more = lister.Next()) {
            paths.push_back(lister.GetPath());
            EXPECT_EQ(std::u16string(lister.GetName()), lister.Current()->name);
        }
        // Capitals come before small letters here, B.txt before a.txt, and the folder stands among
        // the files. Folders first and sorting without case belong to the listing page, not to the
        // lister.
        EXPECT_EQ(paths, (std::vector<std::u16string>{u"\\docs\\B.txt", u"\\docs\\a.txt",
                                                      u"\\docs\\page.html", u"\\docs\\sub"}));
        // Going past the end stays harmless: Next keeps returning 0, there is no current entry,
        // and Close may be called twice.
        EXPECT_EQ(lister.Next(), 0);
        EXPECT_EQ(lister.Next(), 0);
        EXPECT_EQ(lister.Current(), nullptr);
        lister.Close();
        lister.Close();
    }
    DirectoryLister txt;
    ASSERT_EQ(txt.Construct(u"\\docs", u"*.TXT", 0), 0);
    std::vector<std::u16string> names;
    for (int more = txt.Start(); more; more = txt.Next()) names.push_back(txt.GetName());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"B.txt", u"a.txt"}));
    DirectoryLister missing;
    // A missing folder is no error in Construct; it shows when Start finds nothing.
    ASSERT_EQ(missing.Construct(u"\\nowhere", nullptr, 0), 0);
    EXPECT_EQ(missing.Start(), 0);
    DirectoryLister empty;
    // A lister that was not constructed has nothing to walk either, and Start must say so.
    EXPECT_EQ(empty.Start(), 0);
}

TEST(EscapeUrlCharactersTest, EscapesWhatALinkCannotCarry) {
    struct Case {
        std::u16string text;
        // Set when the text goes into a query: then & ; and ? are escaped as well, because they
        // would otherwise split it.
        bool query;
        // When set, the accented letter becomes %E9, its character code, and not the two UTF-8
        // bytes seen in the folder's links.
        bool non_ascii;
        std::u16string escaped;
    } cases[] = {
        {u"a b#c%d.txt", false, false, u"a%20b%23c%25d.txt"},
        {u"\"'<>`\x01\x1F", false, false, u"%22%27%3C%3E%60%01%1F"},
        {u"a&b;c?d", false, false, u"a&b;c?d"},
        {u"a&b;c?d", true, false, u"a%26b%3Bc%3Fd"},
        {u"\u00E9", false, false, u"\u00E9"},
        {u"\u00E9", false, true, u"%E9"},
        {u"", true, true, u""},
    };
    for (const Case& c : cases) {
        // An escaped character takes three places, so the second row fills 7 * 3 = 21 and needs
        // one more for the end. The buffer starts out full of x, so that a missing terminator
        // shows, even for the empty text.
        std::vector<char16_t> out(c.text.size() * 3 + 1, u'x');
        EscapeUrlCharacters(out.data(), c.text.c_str(), c.query, c.non_ascii);
        EXPECT_EQ(std::u16string(out.data()), c.escaped);
    }
}

}  // namespace
}  // namespace velka::testing
