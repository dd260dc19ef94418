// The pages the documents write themselves: an image URL opened directly
// shows the picture centred on the window colour, a plug-in URL its EMBED,
// and a frame that may not load a page linking to it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../host/golden_image.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "documents/document/generated_pages.h"
#include "documents/document/top_level_document.h"
#include "netbase/encoding/base64.h"
#include "platform/host/window_system.h"
#include "render/images/image_manager.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

// JPEG decoders may round a few samples differently.
constexpr int kDecoderTolerance = 8;

// Binary mode keeps the image bytes unchanged. A file that cannot be opened gives an empty string,
// so its absence shows only in the checks that follow.
std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(VELKA_SOURCE_DIR "/tests/documents/images/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class GeneratedPagesTest : public ViewedPageTest {
protected:
    void SetUp() override {
        ViewedPageTest::SetUp();
        CreateImageManager();
    }
    void TearDown() override {
        // The base class is torn down first, so the image manager still exists while that runs.
        ViewedPageTest::TearDown();
        DeleteImageManager();
    }
    // Opens the URL in a new window of the view's size in the desktop
    // layout and runs until it is loaded and laid out.
    TopLevelDocument* Open(const UrlHandle& url) {
        // The window is kept in the fixture, since the wait below and the tests reach its document
        // through window_.
        window_ = NewWindow();
        if (!window_) return nullptr;
        window_->SetLayoutMode(0);
        // EXPECT stands here because ASSERT needs a function returning void. After a failed open
        // or wait the code still goes on and may return null, which the callers check.
        EXPECT_EQ(window_->OpenUrlInHolder(url, UrlHandle(), false, false, -1, 1), 0);
        EXPECT_TRUE(RunUntil([this] {
            // There may be no current document yet while the load starts, so the null test comes
            // before LoadFinished.
            TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
            return document && document->LoadFinished();
        }));
        return window_->Holder()->GetCurrentTopLevelDocument();
    }
    // Whether the screen shows the golden picture once the page is done,
    // waiting while the image decodes and paints (as long as RunUntil waits).
    static ::testing::AssertionResult ScreenShows(const char* name, int tolerance = 0) {
        const host::Surface& screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
        EXPECT_TRUE(RunUntil([] { return GlobalWindowManager->AreAllPagesDone(); }));
        (void)RunUntil([&] { return static_cast<bool>(MatchesGolden(screen, "documents", name, tolerance)); });
        // The picture is compared once more after the wait, so that the result returned, with any
        // message it holds, describes the final screen.
        return MatchesGolden(screen, "documents", name, tolerance);
    }
    // Walks the tree from the root by Next() and returns the first element of the type, or null
    // when there is none. The casts rely on each node of the document tree being a MarkupElement.
    static MarkupElement* First(TopLevelDocument* document, int type) {
        for (TreeNode* node = document->GetDocumentTree()->GetRootElement(); node; node = node->Next())
            if (static_cast<MarkupElement*>(node)->Type() == type) return static_cast<MarkupElement*>(node);
        return nullptr;
    }
    // A null element or a missing attribute gives "(none)", so a comparison fails with readable
    // text instead of dereferencing null.
    static std::string Attribute(MarkupElement* element, int key) {
        UniString result;
        const char16_t* value = element ? element->GetAttrText(key, 0, false, &result) : nullptr;
        return value ? Narrow(value) : "(none)";
    }
};

TEST_F(GeneratedPagesTest, MarkupEscapesTheUrlForEitherQuote) {
    // One URL holds both kinds of quote because the pages differ: the plug-in and plain image
    // pages put src in double quotes, the centred page in single ones. Each page must escape both.
    const char16_t* url = u"file://localhost/a&b<c\"d'e.png";
    EXPECT_EQ(MediaPageMarkup(MediaPage::kPlugin, url),
              u"<body style=\"padding: 0;\"><embed src=\"file://localhost/a&amp;b&lt;c&quot;d&#39;e.png\" "
              u"width=100% height=100%></body>");
    EXPECT_EQ(MediaPageMarkup(MediaPage::kPlainImage, url),
              u"<body style=\"padding: 0;\"><img src=\"file://localhost/a&amp;b&lt;c&quot;d&#39;e.png\"></body>");
    // Only two fragments of the centred page are checked, the image in its cell and the body rule,
    // so the rest of its markup may change without failing here.
    std::u16string centred = MediaPageMarkup(MediaPage::kCentredImage, url);
    EXPECT_NE(centred.find(u"<td><img src='file://localhost/a&amp;b&lt;c&quot;d&#39;e.png'></table></body>"),
              std::u16string::npos);
    EXPECT_NE(centred.find(u"body{background-color: Window; height: 100%; width: 100%}"), std::u16string::npos);
}

// One screen to check. The name is both the golden picture and the suffix of the test's name, so
// it must be unique and made of letters, digits and underscores.
struct GeneratedShot {
    const char* profile;
    int width;
    int height;
    const char* file;
    const char* name;
};

class ImagePageGoldenTest : public GeneratedPagesTest, public ::testing::WithParamInterface<GeneratedShot> {
protected:
    // The constructor runs before SetUp, so the profile is already chosen when the base class sets
    // up.
    ImagePageGoldenTest() { profile_ = GetParam().profile; }
};

TEST_P(ImagePageGoldenTest, ThePictureShowsCentredOnTheWindowColour) {
    const GeneratedShot& shot = GetParam();
    // The size must be set before Open, which creates the window.
    viewing_.width = shot.width;
    viewing_.height = shot.height;
    // A name with characters that markup escapes: the page must still load
    // the right file.
    const std::string extension = std::filesystem::path(shot.file).extension().string();
    // For photo.png this gives a&b<c'd.png. Its single quote would end the src attribute of the
    // centred page if it were left unescaped.
    const std::string name = "a&b<c'd" + extension;
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the page loads it.
    std::ofstream(root_ + "/" + name, std::ios::binary) << Fixture(shot.file);
    TopLevelDocument* document = Open(Url("file://localhost/" + name));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsImageDocument());
    MarkupElement* image = First(document, kTagImg);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(First(document, kTagTable), nullptr);
    // The attribute reads back as the plain URL, because the parser has undone the escaping of the
    // markup.
    EXPECT_EQ(Attribute(image, kAttrSrc), "file://localhost/" + name);
    EXPECT_TRUE(ScreenShows(shot.name, kDecoderTolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ImagePageGoldenTest,
    ::testing::Values(GeneratedShot{"qvga", 240, 320, "photo.png", "image_page_png_qvga"},
                      GeneratedShot{"vga", 480, 640, "photo.png", "image_page_png_vga"},
                      GeneratedShot{"qvga", 240, 320, "photo.gif", "image_page_gif_qvga"},
                      GeneratedShot{"vga", 480, 640, "photo.gif", "image_page_gif_vga"},
                      GeneratedShot{"qvga", 240, 320, "photo.jpg", "image_page_jpeg_qvga"},
                      GeneratedShot{"vga", 480, 640, "photo.jpg", "image_page_jpeg_vga"}),
    [](const ::testing::TestParamInfo<GeneratedShot>& info) { return std::string(info.param.name); });

TEST_F(GeneratedPagesTest, ALongDataImageUrlShowsToo) {
    const std::string bytes = Fixture("photo.png");
    std::string text(Base64EncodedCapacity(bytes.size()), '\0');
    // The string is first sized to the encoder's capacity, then cut to the length that
    // EncodeBase64 returns.
    text.resize(EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data()));
    const std::string url = "data:image/png;base64," + text;
    ASSERT_GT(url.size(), 500u) << "far beyond the page's spare room";
    TopLevelDocument* document = Open(Url(url));
    ASSERT_NE(document, nullptr);
    MarkupElement* image = First(document, kTagImg);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Attribute(image, kAttrSrc), url);
    EXPECT_TRUE(ScreenShows("image_page_png_qvga")) << "the same picture as from its file";
}

TEST_F(GeneratedPagesTest, AnImageArrivingOverHttpShowsOnceLoaded) {
    window_ = NewWindow();
    ASSERT_NE(window_, nullptr);
    window_->SetLayoutMode(0);
    // Cleared first, so that a handler found after the open can only come from this load.
    SlicedHandler::current = nullptr;
    ASSERT_EQ(window_->OpenUrlText(u"http://a.test/photo.png", 1), 0);
    SlicedHandler* handler = SlicedHandler::current;
    ASSERT_NE(handler, nullptr);
    handler->AnnounceHeader("image/png");
    const std::string bytes = Fixture("photo.png");
    // The picture comes in two pieces, its first 100 bytes and then the rest, with Drain between
    // them.
    handler->Deliver(bytes.substr(0, 100));
    Drain();
    handler->Deliver(bytes.substr(100));
    handler->Finish();
    ASSERT_TRUE(RunUntil([this] {
        TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
        return document && document->LoadFinished();
    }));
    TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
    EXPECT_TRUE(document->IsImageDocument());
    EXPECT_EQ(Attribute(First(document, kTagImg), kAttrSrc), "http://a.test/photo.png");
    EXPECT_TRUE(ScreenShows("image_page_png_qvga")) << "the same picture as from its file";
}

TEST_F(GeneratedPagesTest, TheFrameLinkPageLinksToTheFrame) {
    UrlHandle url = Url("http://a.test/frame?x=1&y=<2>");
    // MakeFrameLinkPage replaces the handle it is given, so it works on a copy and url keeps the
    // frame's address for the comparisons.
    UrlHandle page = url;
    ASSERT_EQ(MakeFrameLinkPage(page), 0);
    ASSERT_NE(page.Record(), url.Record());
    TopLevelDocument* document = Open(page);
    ASSERT_NE(document, nullptr);
    MarkupElement* link = First(document, kTagA);
    ASSERT_NE(link, nullptr);
    // The angle brackets of <2> come back percent-encoded as %3C2%3E, while the ampersand, escaped
    // only for the markup, comes back plain.
    EXPECT_EQ(Attribute(link, kAttrHref), "http://a.test/frame?x=1&y=%3C2%3E");
    // The link's text may be spread over several child nodes, so the pieces are joined, and
    // children without text are skipped.
    std::u16string text;
    for (TreeNode* node = link->FirstChild(); node; node = node->NextSibling())
        if (const char16_t* piece = static_cast<MarkupElement*>(node)->GetTextContent()) text += piece;
    EXPECT_EQ(Narrow(text.c_str()), "http://a.test/frame?x=1&y=%3C2%3E");
    EXPECT_EQ(Narrow(document->GetTitle()), "Frame");
    // A second page for the same URL must have another record, so a page may not be reused by URL.
    UrlHandle again = url;
    ASSERT_EQ(MakeFrameLinkPage(again), 0);
    EXPECT_NE(again.Record(), page.Record()) << "every frame gets a page of its own";
}

}  // namespace
}  // namespace velka::testing
