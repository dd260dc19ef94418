// The viewers table: built-in rows, "File Types" settings, lookups by
// extension and Content-Type, the action for a URL, and the save names that
// the table fits to the content.
#include "url/viewers/viewer_list.h"

#include <memory>

#include "core/files/mime_type_lookup.h"
#include "load_test_support.h"
#include "url/viewers/built_in_viewer_table.h"
#include "url/records/content_type.h"

namespace velka::testing {
namespace {

// Fill builds the list, not set-up, so a test can look at the state before one exists.
// GlobalViewerList points at the object that list_ owns. reset_ is declared after list_ and so is
// destroyed first, which clears the global pointer before list_ itself goes.
class ViewerListTest : public LoadTest {
protected:
    void TearDown() override {
        list_.reset();
        LoadTest::TearDown();
    }
    // Preferences must be in place before ReadFileTypes, which takes the [File Types] section into
    // the new list. The global pointer is set last, so code that goes through it meets a filled
    // list.
    ViewerList& Fill(const char* preferences = nullptr) {
        if (preferences) UsePreferences(preferences);
        list_ = std::make_unique<ViewerList>();
        list_->ReadFileTypes();
        GlobalViewerList = list_.get();
        return *list_;
    }
    std::string TypeOfExtension(const char16_t* extension) const {
        const char16_t* type = list_->GetViewerType(list_->FindViewerByExtension(extension));
        return type ? Utf8(type) : "(none)";
    }
    std::string TypeOfContentType(const char16_t* content_type) const {
        Viewer* viewer = list_->FindViewer(content_type);
        return viewer ? Utf8(viewer->mime_type.c_str()) : "(none)";
    }

    std::unique_ptr<ViewerList> list_;

private:
    struct Reset {
        ~Reset() { GlobalViewerList = nullptr; }
    } reset_;
};

TEST_F(ViewerListTest, ExtensionsAndContentTypesFindTheirViewers) {
    Fill();
    EXPECT_EQ(list_->GetItemCount(), kBuiltInViewerCount);
    // Case is ignored and the first row holding the extension wins. A match needs one whole item
    // of a row's list: "ht" does not find "htm", and "jpeg,jpe" finds nothing although it looks
    // like a piece of such a list.
    struct {
        const char16_t* extension;
        const char* type;
    } extensions[] = {
        {u"JPG", "image/jpeg"},                  // row 8 before rows 9 and 10
        {u"der", "application/x-x509-ca-cert"},  // listed after ", "
        {u"xml", "text/xml"},                    // row 19 before rows 20 and 32
        {u"HTM", "text/html"},
        {u"mht", "application/mime"},
        {u"ht", "(none)"},
        {u"", "(none)"},
        {u"jpeg,jpe", "(none)"},
    };
    for (const auto& c : extensions) EXPECT_EQ(TypeOfExtension(c.extension), c.type) << Utf8(c.extension);
    // A parameter after the semicolon does not stand in the way of these rows, but the type itself
    // must match in full, whatever its case. The Atom and RSS types lead to application/xml, while
    // image/svg+xml shows that this is no general rule for names ending in "+xml".
    struct {
        const char16_t* content_type;
        const char* type;
    } types[] = {
        {u"text/html; charset=utf-8", "text/html"},
        {u"TEXT/HTML", "text/html"},
        {u"application/atom+xml", "application/xml"},
        {u"application/rss+xml;q=1", "application/xml"},
        {u"image/svg+xml", "(none)"},
        {u"text/htm", "(none)"},
        {u"", "(none)"},
        {u"application/x-unknown", "(none)"},
    };
    for (const auto& c : types) EXPECT_EQ(TypeOfContentType(c.content_type), c.type) << Utf8(c.content_type);
    EXPECT_EQ(list_->FindViewer(nullptr), nullptr);
    // No plug-in is installed: the plug-in row is left to the user.
    EXPECT_EQ(list_->GetActionForType(u"application/vnd.oma.dd+xml"), Viewer::kActionLeftToUser);
    EXPECT_EQ(list_->GetHandlerForType(u"application/vnd.oma.dd+xml"), nullptr);
    EXPECT_EQ(list_->GetActionForType(u"image/PNG"), Viewer::kActionShown);
    // An unknown type has two different marks: kNoAction from the action lookup, kNoViewer from
    // the index lookup.
    EXPECT_EQ(list_->GetActionForType(u"image/none"), ViewerList::kNoAction);
    EXPECT_EQ(list_->FindViewerIndex(u"image/none"), ViewerList::kNoViewer);
    // The table-only lookups.
    EXPECT_EQ(GetMimeTypeOfContentType(kContentNoViewer), nullptr);
    EXPECT_EQ(GetMimeTypeOfContentType(kContentUndecided), nullptr);
    EXPECT_EQ(Utf8(GetMimeTypeOfContentType(kContentJpeg)), "image/jpeg");
    EXPECT_EQ(Utf8(FindBuiltInMimeTypeByExtension(u"PEM")), "application/x-pem-file");
    EXPECT_EQ(ContentTypeOfExtension("der"), kContentCaCertificate);
}

TEST_F(ViewerListTest, TheFileLayerFindsTypesWhileTheListLives) {
    EXPECT_EQ(FindMimeTypeByExtension(u"png"), nullptr);
    Fill();
    EXPECT_EQ(Utf8(FindMimeTypeByExtension(u"png")), "image/png");
    list_.reset();
    // Nothing here clears GlobalViewerList in between, so destroying the list must by itself end
    // the file layer's lookups.
    EXPECT_EQ(FindMimeTypeByExtension(u"png"), nullptr);
}

TEST_F(ViewerListTest, FileTypesSettingsComeFirstAndReplaceBuiltInRows) {
    // The value after the equals sign is split at commas: action first, application second, and
    // from the fifth field on the extensions, so "txt,log" stays one list. Blanks around the
    // fields are dropped. A tilde in the key stands for an equals sign, which would otherwise end
    // the key: version~2 is read as version=2. The last line has too few fields and gives no row,
    // which leaves four.
    Fill(
        "[File Types]\n"
        "text/plain=4, /bin/less, , , txt,log\n"
        "application/x-foo;version~2=2,,,,foo2\n"
        "application/x-foo=2,,,,foo\n"
        "video/mp4=6,,marker,/plugins/mp4,mp4,m4v;|Video plug-in\n"
        "broken/entry=2,app\n");
    // The settings' text/plain replaces the built-in row.
    EXPECT_EQ(list_->GetItemCount(), 4 + kBuiltInViewerCount - 1);
    Viewer* text = list_->GetViewerAt(list_->FindViewerIndex(u"TEXT/plain"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->action, 4);
    EXPECT_EQ(text->extensions, u"txt,log");
    EXPECT_EQ(text->content_type, kContentText);
    // The section's first line has index 0: rows from the settings stand before the built-in ones.
    EXPECT_EQ(text->index, 0);
    EXPECT_EQ(std::u16string(list_->GetApplicationForType(u"text/plain")), u"/bin/less");
    EXPECT_EQ(list_->FindViewerIndex(u"broken/entry"), ViewerList::kNoViewer);
    // A plug-in action without an installed plug-in is left to the user.
    Viewer* video = list_->GetViewerAt(list_->FindViewerIndex(u"video/mp4"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->action, Viewer::kActionLeftToUser);
    EXPECT_EQ(video->content_type, kContentNoViewer);
    EXPECT_EQ(TypeOfContentType(u"application/x-foo; version=2"), "application/x-foo;version=2");
    // A Content-Type without the parameter takes the first x-foo row, the one with version=2. The
    // extension foo is listed only in the second row and leads there.
    EXPECT_EQ(TypeOfContentType(u"application/x-foo"), "application/x-foo;version=2");
    EXPECT_EQ(TypeOfExtension(u"foo"), "application/x-foo");
    // Indexes follow positions after a removal.
    int index = list_->FindViewerIndex(u"application/x-foo");
    list_->RemoveViewerAt(0);
    EXPECT_EQ(list_->FindViewerIndex(u"application/x-foo"), index - 1);
    // Each row stores its own index too, which must be renumbered when a row before it goes.
    for (int i = 0; i < list_->GetItemCount(); ++i) EXPECT_EQ(list_->GetViewerAt(i)->index, i);
}

TEST_F(ViewerListTest, TheSettingsListShowsFilteredViewers) {
    Fill();
    Viewer* css = list_->GetViewerAt(list_->FindViewerIndex(u"text/css"));
    EXPECT_EQ(std::u16string(css->GetColumnText(0)), u"text/css");
    EXPECT_EQ(std::u16string(css->GetColumnText(1)), u"css");
    // A null filter text lets the row through, and a text needs to match only a part of it,
    // whatever the case, so CS finds css. With the second argument true the same row is left out.
    EXPECT_TRUE(css->MatchesFilter(nullptr, false));
    EXPECT_TRUE(css->MatchesFilter(u"CS", false));
    EXPECT_FALSE(css->MatchesFilter(u"png", false));
    EXPECT_FALSE(css->MatchesFilter(nullptr, true));
    // The row named "..." can be found by its type but stays hidden even without a filter text.
    EXPECT_FALSE(list_->GetViewerAt(list_->FindViewerIndex(u"..."))->MatchesFilter(nullptr, false));
    EXPECT_EQ(list_->GetColumnCount(), 2);
    EXPECT_EQ(list_->GetColumnTitle(0), u"MIME type");
}

TEST_F(ViewerListTest, TheActionForAUrlComesFromItsTypeOrExtension) {
    Fill();
    struct Case {
        const char* url;
        const char* content;  // null: nothing stored
        const char* mime_type;
        int action;
    } cases[] = {
        {"data:text/css,p{}", "", "text/css", Viewer::kActionShown},
        {"data:application/octet-stream,x", "", nullptr, Viewer::kActionLeftToUser},
        {"http://h.test/file", nullptr, nullptr, ViewerList::kNothingToShow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlHandle url = Get(c.url);
        // Only the data: rows load here, since their content is in the address itself. The http:
        // row stays without content, and its path has no extension to decide by.
        if (c.content) {
            ASSERT_EQ(url.Record()->LoadLocalContent(false), 1);
        }
        // Both results start with values that no row expects, so DecideAction has to write them,
        // the null handler included.
        int action = -1;
        const char16_t* handler = u"x";
        ASSERT_EQ(list_->DecideAction(url, action, handler), 0);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(handler, nullptr);
    }
}

TEST_F(ViewerListTest, SaveNamesFitTheContentType) {
    Fill();
    struct Case {
        const char* url;
        int content_type;
        const char* name;
        const char* extension;
    } cases[] = {
        {"http://h.test/pic.php?id=1", kContentJpeg, "pic.jpeg", "jpeg"},
        {"http://h.test/photo.JPG", kContentJpeg, "photo.JPG", "JPG"},
        {"http://h.test/notes.log", kContentText, "notes.log", "log"},
        {"http://h.test/page", kContentHtml, "page.htm", "htm"},
        {"http://h.test/a.b.c", kContentPng, "a.b.png", "png"},
        {"http://h.test/", kContentHtml, nullptr, "htm"},
        {"http://h.test/data.bin", kContentUndecided, "data.bin", "bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlHandle url = Get(c.url);
        url.Record()->SetContentType(c.content_type);
        // An extension that belongs to the type is kept as written (photo.JPG), another is
        // replaced after the last dot only (a.b.c becomes a.b.png), and a missing one is added
        // (page.htm). An undecided type changes nothing. An address without a file name gives a
        // null name, yet GetSaveExtension still finds htm from the type.
        UniText name = url.Record()->GetSuggestedFileName(true);
        EXPECT_EQ(name.Text() ? Utf8(name.Text()) : "(null)", c.name ? c.name : "(null)");
        UniString extension;
        ASSERT_EQ(url.Record()->GetSaveExtension(extension, true), 0);
        EXPECT_EQ(extension.Text() ? Utf8(extension.Text()) : "", c.extension);
    }
    // A name fitted to a MIME type alone, as for a file about to be saved.
    struct Fit {
        const char16_t* name;
        const char16_t* mime_type;
        const char* fitted;
    } fits[] = {
        {u"pic.php", u"image/jpeg", "pic.jpeg"},     {u"photo.JPG", u"image/jpeg", "photo.JPG"},
        {u"notes.log", u"text/plain", "notes.log"},  {u"page", u"text/html", "page.htm"},
        {u"a.b.c", u"image/png", "a.b.png"},         {u"data.bin", u"application/octet-stream", "data.bin"},
        {u"data.bin", nullptr, "data.bin"},
    };
    for (const Fit& fit : fits) {
        UniString name;
        ASSERT_EQ(name.SetText(fit.name), 0);
        ASSERT_EQ(FitFileNameToMimeType(name, fit.mime_type), 0);
        EXPECT_EQ(Utf8(name.Text()), fit.fitted) << Utf8(fit.name);
    }
    // An extension equal but for case is kept, and a name ending in a dot is left alone. In the
    // last line the braces go with what they hold and the two blanks shrink to one, so "my
    // {draft}" becomes "my " before .pdf is added.
    EXPECT_EQ(ReplaceFileNameExtension(u"a.txt", u"TXT"), u"a.txt");
    EXPECT_EQ(ReplaceFileNameExtension(u"a.", u"html"), u"a.");
    EXPECT_EQ(ReplaceFileNameExtension(u"readme", u""), u"readme");
    EXPECT_EQ(ReplaceFileNameExtension(u"readme", u"txt"), u"readme.txt");
    EXPECT_EQ(ReplaceFileNameExtension(u"my  {draft}.doc", u"pdf"), u"my .pdf");
}

}  // namespace
}  // namespace velka::testing
