// Pages with images: each image URL loads once as an inline load of the
// page with one shared record and decoded image, whatever number of
// elements and windows show it; the image's size lays its elements out; a
// missing, broken or hostile image shows its alternative text and the
// page still completes; the load decisions follow the window's image mode
// and the layout mode's rules.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "../host/golden_image.h"
#include "core/messages/message_ids.h"
#include "core/prefs/interface_prefs.h"
#include "documents/document/inline_image_record.h"
#include "documents/document/inline_image_use.h"
#include "documents/document/inline_load_record.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "doctree/document/parser_driver.h"
#include "netbase/encoding/base64.h"
#include "core/prefs/preference_store.h"
#include "platform/host/clock.h"
#include "platform/host/surface.h"
#include "platform/host/window_system.h"
#include "platform/timer.h"
#include "render/device/drawing_device.h"
#include "render/images/image.h"
#include "render/images/image_manager.h"
#include "url/loading/url_load_state.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class InlineImagesTest : public ViewedPageTest {
protected:
    void SetUp() override {
        ViewedPageTest::SetUp();
        CreateImageManager();
    }
    void TearDown() override {
        ViewedPageTest::TearDown();
        DeleteImageManager();
    }
    // The bytes of a sample image of the render tests.
    static std::string SampleImage(const std::string& name) {
        std::ifstream file(std::string(VELKA_SOURCE_DIR "/tests/render/images/") + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty()) << name;
        return bytes;
    }
    // A data: URL of a sample image.
    static std::string ImageUrl(const std::string& name, const std::string& type) {
        const std::string bytes = SampleImage(name);
        std::string text(Base64EncodedCapacity(bytes.size()), '\0');
        text.resize(EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data()));
        return "data:image/" + type + ";base64," + text;
    }
    static std::string Img(const std::string& id, const std::string& url) {
        return "<img id=" + id + " alt='" + id + " text' src='" + url + "'>";
    }
    std::string Size(TopLevelDocument* document, const char16_t* id) {
        const ElementRectangle box = BoxOf(document, id);
        return std::to_string(box.right - box.left) + "x" + std::to_string(box.bottom - box.top);
    }
    static InlineLoadCounts Counts(TopLevelDocument* document) {
        InlineLoadCounts counts;
        document->CollectInlineLoadCounts(counts);
        return counts;
    }
    // Opens the page in a new window and answers the test loader's handler
    // of its one network image once that load starts; null on failure.
    SlicedHandler* OpenWithNetworkImage(const std::string& page) {
        window_ = NewWindow();
        if (!window_) return nullptr;
        SlicedHandler::current = nullptr;
        if (window_->OpenUrlText(WidenedString("data:text/html," + page).c_str(), 1) != 0) return nullptr;
        return RunUntil([] { return SlicedHandler::current != nullptr; }) ? SlicedHandler::current : nullptr;
    }
};

TEST_F(InlineImagesTest, ImagesTakeTheirSizeAndOneUrlIsOneRecordForEveryUse) {
    const std::string badge = ImageUrl("gif/badge.gif", "gif");
    // The box of an image of the badge's 16 by 12 pixels.
    std::string page = "<p><img id=sized width=16 height=12>" + Img("gif", badge);
    for (int i = 0; i < 9; ++i) page += Img("same" + std::to_string(i), badge);
    page += Img("png", ImageUrl("png/filter_paeth.png", "png")) + Img("bmp", ImageUrl("bmp/plain_1.bmp", "bmp")) +
            "</p>";
    TopLevelDocument* document = Show(page, 0);
    ASSERT_NE(document, nullptr);
    const std::string badge_size = Size(document, u"sized");
    EXPECT_EQ(Size(document, u"gif"), badge_size);
    EXPECT_EQ(Size(document, u"same8"), badge_size);
    EXPECT_EQ(InlineImageRecord::Count(), 3) << "ten uses of one URL share one record";
    const InlineLoadCounts counts = Counts(document);
    EXPECT_EQ(counts.total, 3);
    EXPECT_EQ(counts.loaded, 3);

    // A second window with the same image shares the record and its image;
    // an image only it shows has a record of its own.
    BrowserWindow* first = window_;
    TopLevelDocument* second = Show(Img("again", badge) + Img("own", ImageUrl("gif/plain_87a.gif", "gif")), 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(InlineImageRecord::Count(), 4);
    EXPECT_EQ(Size(second, u"again"), badge_size);
    EXPECT_TRUE(window_ != first);

    // A record goes with its last use: the second window's own image with
    // that window, the shared ones with the first.
    struct Closing {
        BrowserWindow* window;
        int records_left;
    } closings[] = {{window_, 3}, {first, 0}};
    for (const Closing& closing : closings) {
        WindowController* controller = closing.window->Controller();
        ASSERT_EQ(controller->Close(), 0);
        GlobalWindowControllerManager->ReleaseController(controller);
        EXPECT_TRUE(RunUntil([&] { return InlineImageRecord::Count() == closing.records_left; }))
            << InlineImageRecord::Count() << " records left, not " << closing.records_left;
    }
    window_ = nullptr;
}

// A CSS background image loads as an inline load of the page, sharing the
// record of an IMG of the same URL, and is drawn where its position puts
// it: the same pixels as the IMG's.
TEST_F(InlineImagesTest, BackgroundImagesShareTheImageAndPaintItWherePlaced) {
    const std::string paeth = ImageUrl("png/filter_paeth.png", "png");
    TopLevelDocument* document =
        Show("<div id=back style=\"background: white url('" + paeth +
                 "') no-repeat 20px 4px; height: 30px\"></div><p>" + Img("img", paeth) + "</p>",
             0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(InlineImageRecord::Count(), 1) << "the background and the IMG share one record";
    EXPECT_EQ(Counts(document).total, 1);
    const ElementRectangle back = BoxOf(document, u"back");
    const ElementRectangle image = BoxOf(document, u"img");
    ASSERT_GE(image.right - image.left, 17);
    const host::Surface& screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
    auto same_pixels = [&] {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 17; ++x)
                if (screen.GetPixel(back.left + 20 + x, back.top + 4 + y) !=
                    screen.GetPixel(image.left + x, image.top + y))
                    return false;
        return screen.GetPixel(back.left + 20, back.top + 4) != screen.GetPixel(back.left + 2, back.top + 2);
    };
    EXPECT_TRUE(RunUntil(same_pixels)) << "the background shows the image at 20,4";
}

// A list-style image shares the record of an IMG of the same URL and is
// drawn at its natural size left of the item's first line in place of the
// bullet; an item whose image is missing keeps its bullet.
TEST_F(InlineImagesTest, ListImagesAreDrawnAsTheItemsMarkers) {
    const std::string paeth = ImageUrl("png/filter_paeth.png", "png");
    TopLevelDocument* document =
        Show("<ul style=\"list-style-image: url('" + paeth + "')\"><li id=item>An item</li></ul>" +
                 "<ul style=\"list-style-image: url('data:image/png;base64,')\"><li id=bullet>Its bullet</li></ul>"
                 "<p>" + Img("img", paeth) + "</p>",
             0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(InlineImageRecord::Count(), 2) << "the marker and the IMG share one record";
    const ElementRectangle item = BoxOf(document, u"item");
    const ElementRectangle bullet = BoxOf(document, u"bullet");
    const ElementRectangle image = BoxOf(document, u"img");
    const host::Surface& screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
    const std::uint32_t paper = screen.GetPixel(0, item.top);
    // Where left of the first line the image's 17 x 6 pixels show.
    auto marker_at = [&](const ElementRectangle& row) {
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = 0; x + 17 <= row.left; ++x) {
                bool same = true;
                for (int dy = 0; dy < 6 && same; ++dy)
                    for (int dx = 0; dx < 17 && same; ++dx)
                        same = screen.GetPixel(x + dx, y + dy) == screen.GetPixel(image.left + dx, image.top + dy);
                if (same) return true;
            }
        return false;
    };
    auto inked = [&](const ElementRectangle& row) {
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = 0; x < row.left; ++x)
                if (screen.GetPixel(x, y) != paper) return true;
        return false;
    };
    EXPECT_TRUE(RunUntil([&] { return marker_at(item); })) << "the image is the item's marker";
    EXPECT_FALSE(marker_at(bullet));
    EXPECT_TRUE(inked(bullet)) << "a missing image leaves the bullet";
}

TEST_F(InlineImagesTest, MissingBrokenAndHostileImagesShowTheirTextAndThePageCompletes) {
    TopLevelDocument* document =
        Show("<p>" + Img("missing", "data:image/png;base64,") + Img("broken", ImageUrl("png/bad_signature.png", "png")) +
                 Img("cut", ImageUrl("png/data_ends_early.png", "png")) +
                 Img("huge", ImageUrl("bmp/huge_size.bmp", "bmp")) + Img("fine", ImageUrl("gif/badge.gif", "gif")) +
                 "<img id=sized width=16 height=12><img id=cut_size width=32 height=32>" +
                 "</p>",
             0);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(window_->Holder()->IsLoaded()) << "no image stops the page";
    EXPECT_EQ(Size(document, u"fine"), Size(document, u"sized"));
    EXPECT_EQ(Size(document, u"cut"), Size(document, u"cut_size"))
        << "a cut file shows the rows decoded before its end, at its size";
    for (const char16_t* id : {u"missing", u"broken", u"huge"}) {
        const ElementRectangle box = BoxOf(document, id);
        EXPECT_GT(box.right - box.left, 20) << Narrow(id) << ": its text is the box";
    }
    EXPECT_LE(GlobalImageManager->MemoryInUse(), 64 * 1024 * 1024);
}

// An alternative text is drawn in runs, each in a face that can show it,
// and its box is as wide as those runs: two Chinese characters, which the
// page's face lacks, add the 2 x 20 pixels of the fallback face's square
// characters (the page's face would count its narrower missing-glyph mark).
TEST_F(InlineImagesTest, AltTextsAreMeasuredInTheFacesThatDrawThem) {
    const std::string missing = "src='data:image/png;base64,'";
    TopLevelDocument* document =
        Show(EscapeForDataUrl("<p style=\"font-family:'Liberation Sans';font-size:20px\"><img id=latin alt='ab' " +
                              missing + "><img id=mixed alt='ab&#x4E2D;&#x6587;' " + missing + "></p>"),
             0);
    ASSERT_NE(document, nullptr);
    auto width = [&](const char16_t* id) {
        const ElementRectangle box = BoxOf(document, id);
        return box.right - box.left;
    };
    ASSERT_GT(width(u"latin"), 2);
    EXPECT_EQ(width(u"mixed") - width(u"latin"), 2 * 20) << DumpBoxes(document, {u"latin", u"mixed"});
}

// A shown animated GIF plays once through its three frames: the page's
// timer runs for each frame's delay (10 and 20 hundredths), and when the
// test fires it the frame moves on and is repainted, and painting the new
// frame starts the timer for its delay; the last frame ends the animation.
TEST_F(InlineImagesTest, AnimatedImagesPlayWhileShownByTheirTimer) {
    TopLevelDocument* document = Show("<p>" + Img("moving", ImageUrl("gif/animation.gif", "gif")) + "</p>", 0);
    ASSERT_NE(document, nullptr);
    InlineImageUse* use = document->GetImageUseOf(document->GetParserDriver()->FindElementById(u"moving"));
    ASSERT_NE(use, nullptr);
    Image& image = use->GetImage();
    const std::uint32_t delays[] = {100, 200};
    for (int frame = 0; frame < 2; ++frame) {
        // Painting the frame started the timer (it may have fired on its own
        // while the page was handled).
        ASSERT_TRUE(RunUntil([&] { return use->FramesShown() > frame || (use->FrameTimer() && IsTimerDueWithin(delays[frame])); }))
            << "frame " << frame;
        if (use->FramesShown() == frame) {
            EXPECT_GT(use->FrameTimer()->Remaining(host::TickCount()), 0U) << "frame " << frame;
            FireTimerById(use->FrameTimer()->Id());
            EXPECT_EQ(use->FramesShown(), frame + 1) << "frame " << frame << ": one frame a firing";
        } else {
            // On a slow machine both timers may have run before the check.
            EXPECT_GT(use->FramesShown(), frame) << "frame " << frame;
        }
    }
    EXPECT_EQ(use->FramesShown(), 2) << "three frames shown, the last one stays";
    EXPECT_EQ(image.GetFrameDelay(use), -1) << "played once, the last frame stays";
}

TEST_F(InlineImagesTest, AnimatedImagesStandStillWithoutShowAnimation) {
    ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefShowAnimation, 0), 0);
    TopLevelDocument* document = Show("<p>" + Img("moving", ImageUrl("gif/animation.gif", "gif")) + "</p>", 0);
    ASSERT_NE(document, nullptr);
    InlineImageUse* use = document->GetImageUseOf(document->GetParserDriver()->FindElementById(u"moving"));
    ASSERT_NE(use, nullptr);
    EXPECT_TRUE(use->GetImage().IsAnimated());
    EXPECT_EQ(use->FrameTimer(), nullptr);
    EXPECT_EQ(use->FramesShown(), 0);
    ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefShowAnimation, 1), 0);
}

// A top-down 24-bit BMP of 16 x 64 pixels, a colour a row.
std::string TallBitmap() {
    auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    constexpr int kWidth = 16;
    constexpr int kHeight = 64;
    std::string bitmap = "BM";
    put(bitmap, 54 + kWidth * 3 * kHeight, 4);
    put(bitmap, 0, 4);
    put(bitmap, 54, 4);
    put(bitmap, 40, 4);
    put(bitmap, kWidth, 4);
    put(bitmap, static_cast<std::uint32_t>(-kHeight), 4);
    put(bitmap, 1, 2);
    put(bitmap, 24, 2);
    for (int i = 0; i < 6; ++i) put(bitmap, 0, 4);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) put(bitmap, 0x102030U * static_cast<std::uint32_t>(row % 8), 3);
    return bitmap;
}

// An image arriving over the network takes its size from its header, and
// once shown decodes as its data comes: each new strip of rows is marked
// for the device's timed repaint, which the test fires.
TEST_F(InlineImagesTest, ImagesDecodeAsTheirDataArrivesAndRepaintStripByStrip) {
    SlicedHandler* handler = OpenWithNetworkImage("<p>Above<p><img id=tall src='http://images.test/tall.bmp'>");
    ASSERT_NE(handler, nullptr);
    TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_NE(document, nullptr);
    DrawingDevice* device = document->GetDrawingDevice();
    ASSERT_NE(device, nullptr);
    InlineImageUse* use = document->GetImageUseOf(document->GetParserDriver()->FindElementById(u"tall"));
    ASSERT_NE(use, nullptr);
    Image& image = use->GetImage();
    const std::string bitmap = TallBitmap();
    constexpr std::size_t kRow = 48;

    // The header and 10 rows: the element takes the image's size before the
    // load ends; once painted, the page shows the image.
    handler->AnnounceHeader("image/bmp");
    handler->Deliver(bitmap.substr(0, 54 + 10 * kRow));
    ASSERT_TRUE(RunUntil([&] { return BoxOf(document, u"tall").bottom - BoxOf(document, u"tall").top >= 64; }));
    Drain();
    if (device->IsUpdateTimerRunning()) device->FireUpdateTimer();
    const ElementRectangle box = BoxOf(document, u"tall");

    // The first rows decoded: the page hears that the image shows (its
    // area is painted whole).
    std::size_t delivered = 54 + 20 * kRow;
    handler->Deliver(bitmap.substr(54 + 10 * kRow, 10 * kRow));
    ASSERT_TRUE(RunUntil([&] { return image.GetDecodedLineCount() == 20; })) << image.GetDecodedLineCount();
    Drain();
    if (device->IsUpdateTimerRunning()) device->FireUpdateTimer();

    struct Step {
        std::size_t rows_arrived;
        int strip_top;
        int strip_bottom;
    };
    // The strip runs from the rows painted before to one below the rows
    // decoded now.
    const Step steps[] = {{30, 20, 31}, {45, 30, 46}, {64, 45, 65}};
    for (const Step& step : steps) {
        const std::size_t end = 54 + step.rows_arrived * kRow;
        handler->Deliver(bitmap.substr(delivered, end - delivered));
        delivered = end;
        ASSERT_TRUE(RunUntil([&] { return image.GetDecodedLineCount() == static_cast<int>(step.rows_arrived); }))
            << step.rows_arrived << " rows, " << image.GetDecodedLineCount() << " decoded";
        ASSERT_TRUE(device->IsUpdateTimerRunning()) << step.rows_arrived;
        const PlatformRect strip = device->GetPendingUpdate();
        EXPECT_EQ(strip.x, box.left) << step.rows_arrived;
        EXPECT_EQ(strip.width, image.Width()) << step.rows_arrived;
        EXPECT_EQ(strip.y, box.top + step.strip_top) << step.rows_arrived;
        EXPECT_EQ(strip.y + strip.height, box.top + step.strip_bottom) << step.rows_arrived;
        device->FireUpdateTimer();
        EXPECT_TRUE(device->GetPendingUpdate().IsEmpty());
    }
    handler->Finish();
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_TRUE(image.IsLoaded());
}

// A server's answer that starts again (a new part of a pushed answer, a
// request sent again after a broken connection) replaces what the image
// showed: the image is decoded anew from the new content.
TEST_F(InlineImagesTest, ContentThatStartsAgainIsDecodedAnew) {
    SlicedHandler* handler = OpenWithNetworkImage("<p><img id=pushed src='http://images.test/pushed.bmp'>");
    ASSERT_NE(handler, nullptr);
    TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_NE(document, nullptr);
    MarkupElement* image = document->GetParserDriver()->FindElementById(u"pushed");
    auto size = [&] {
        int width = 0;
        int height = 0;
        if (!document->GetKnownImageSize(image, width, height)) return std::string("none");
        return std::to_string(width) + "x" + std::to_string(height);
    };
    handler->AnnounceHeader("image/bmp");
    handler->Deliver(TallBitmap().substr(0, 54 + 20 * 48));
    ASSERT_TRUE(RunUntil([&] { return size() == "16x64"; })) << size();

    // The content starts again, with another picture.
    UrlLoadState* state = handler->Record()->LoadState();
    state->RetireCurrentStore(true);
    state->BroadcastMessage(MSG_INLINE_CONTENT_RESET, reinterpret_cast<std::uintptr_t>(handler->Record()), 0,
                            UrlLoadState::kToInlineNotQuiet);
    handler->AnnounceHeader("image/bmp");
    handler->Deliver(SampleImage("bmp/plain_1.bmp"));
    handler->Finish();
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(size(), "11x4");
    EXPECT_EQ(InlineImageRecord::Count(), 1);
}

// Without image loading the images are only recorded; switching loading
// on loads them.
TEST_F(InlineImagesTest, WithoutImageLoadingTheImagesAreOnlyRecordedUntilLoadingIsOn) {
    TopLevelDocument* document = nullptr;
    window_ = NewWindow();
    ASSERT_NE(window_, nullptr);
    window_->SetImageMode(kImageModeShowLoaded);
    ASSERT_EQ(
        window_->OpenUrlText(WidenedString("data:text/html," + Img("gif", ImageUrl("gif/badge.gif", "gif")) +
                                           "<img id=sized width=16 height=12>")
                                 .c_str(),
                             1),
        0);
    EXPECT_TRUE(RunUntilPagesDone());
    document = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Counts(document).total, 0);
    EXPECT_GT(BoxOf(document, u"gif").right - BoxOf(document, u"gif").left, 20) << "its text is the box";

    window_->SetImageMode(kImageModeLoadAll);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Counts(document).total, 1);
    EXPECT_EQ(Counts(document).loaded, 1);
    EXPECT_EQ(Size(document, u"gif"), Size(document, u"sized"));
}

// Switching image loading off (Ctrl I) ends the image loads under way: the
// page completes with what came; switching showing off lays the images out
// as their texts, and on again as their pictures.
TEST_F(InlineImagesTest, SwitchingImagesOffEndsTheirLoadsAndShowsTheirTexts) {
    SlicedHandler* handler = OpenWithNetworkImage(
        "<p><img id=tall alt='a tall picture' src='http://images.test/tall.bmp'><img id=sized width=16 height=64>");
    ASSERT_NE(handler, nullptr);
    TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_NE(document, nullptr);
    handler->AnnounceHeader("image/bmp");
    handler->Deliver(TallBitmap().substr(0, 54 + 20 * 48));
    ASSERT_TRUE(RunUntil([&] { return Size(document, u"tall") == Size(document, u"sized"); }));
    EXPECT_EQ(Counts(document).loaded, 0);

    window_->SetImageMode(kImageModeShowLoaded);
    EXPECT_EQ(SlicedHandler::current, nullptr) << "the image's load ends: its loader is gone";
    EXPECT_EQ(Counts(document).total, 1);
    EXPECT_EQ(Counts(document).loaded, 1);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_TRUE(window_->Holder()->IsLoaded());
    EXPECT_EQ(Size(document, u"tall"), Size(document, u"sized")) << "what came shows";

    window_->SetImageMode(kImageModeNone);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_NE(Size(document, u"tall"), Size(document, u"sized")) << "its text is the box";
    window_->SetImageMode(kImageModeShowLoaded);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Size(document, u"tall"), Size(document, u"sized"));
}

// An OBJECT whose data is an image shows it as an IMG of the URL does,
// sharing its record, with its fallback children hidden: a typed one at
// once, an untyped one once its data's type is known.
TEST_F(InlineImagesTest, AnObjectOfAnImageShowsTheImageInPlaceOfItsFallback) {
    const std::string badge = ImageUrl("gif/badge.gif", "gif");
    TopLevelDocument* document =
        Show("<p>" + Img("img", badge) + "<object id=untyped data='" + badge +
                 "'><span id=untyped_fallback>Fallback</span></object><object id=typed type=image/gif data='" + badge +
                 "'><span id=typed_fallback>Fallback</span></object></p>",
             0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Size(document, u"untyped"), Size(document, u"img"));
    EXPECT_EQ(Size(document, u"typed"), Size(document, u"img"));
    EXPECT_EQ(DumpBoxes(document, {u"untyped_fallback", u"typed_fallback"}), "untyped_fallback -\ntyped_fallback -\n");
    EXPECT_EQ(InlineImageRecord::Count(), 1) << "the OBJECTs and the IMG share one record";
    const InlineLoadCounts counts = Counts(document);
    EXPECT_EQ(counts.total, 1);
    EXPECT_EQ(counts.loaded, 1);
}

// An untyped OBJECT whose data comes over the network waits without a box
// until the header names the type; an image then lays it out at the
// image's size, and the page completes when the data has arrived.
TEST_F(InlineImagesTest, AnUntypedObjectWaitsForItsDataTypeAndThenShowsTheImage) {
    SlicedHandler* handler = OpenWithNetworkImage(
        "<p><object id=tall data='http://images.test/tall.bmp'><span id=fallback>Fallback</span></object>"
        "<img id=sized width=16 height=64>");
    ASSERT_NE(handler, nullptr);
    TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_NE(document, nullptr);
    Drain();
    EXPECT_EQ(DumpBoxes(document, {u"tall", u"fallback"}), "tall -\nfallback -\n") << "no box while the type is open";

    handler->AnnounceHeader("image/bmp");
    const std::string bitmap = TallBitmap();
    handler->Deliver(bitmap.substr(0, 54 + 10 * 48));
    ASSERT_TRUE(RunUntil([&] { return Size(document, u"tall") == Size(document, u"sized"); }));
    EXPECT_EQ(DumpBoxes(document, {u"fallback"}), "fallback -\n");
    handler->Deliver(bitmap.substr(54 + 10 * 48));
    handler->Finish();
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_TRUE(window_->Holder()->IsLoaded());
    const InlineLoadCounts counts = Counts(document);
    EXPECT_EQ(counts.total, 1);
    EXPECT_EQ(counts.loaded, 1);
}

// An untyped OBJECT with a STANDBY text shows that text while the type of
// its data is on its way (its children still hidden), then the image.
TEST_F(InlineImagesTest, AnObjectShowsItsStandbyTextUntilItsDataTypeIsKnown) {
    SlicedHandler* handler = OpenWithNetworkImage(
        "<p><object id=tall standby='Loading the picture' data='http://images.test/tall.bmp'>"
        "<span id=fallback>Fallback</span></object><img id=sized width=16 height=64>");
    ASSERT_NE(handler, nullptr);
    TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_NE(document, nullptr);
    Drain();
    const ElementRectangle text = BoxOf(document, u"tall");
    EXPECT_GT(text.right - text.left, 50) << "the STANDBY text is laid out";
    EXPECT_LT(text.bottom - text.top, 64);
    EXPECT_EQ(DumpBoxes(document, {u"fallback"}), "fallback -\n");

    handler->AnnounceHeader("image/bmp");
    handler->Deliver(TallBitmap());
    handler->Finish();
    EXPECT_TRUE(RunUntil([&] { return Size(document, u"tall") == Size(document, u"sized"); }));
    EXPECT_EQ(DumpBoxes(document, {u"fallback"}), "fallback -\n");
    EXPECT_TRUE(RunUntilPagesDone());
}

// An OBJECT without data shows the source that one of its PARAM children
// names (FILENAME, MOVIE or SRC, in any case); other PARAMs name none, and
// its children show.
TEST_F(InlineImagesTest, AnObjectWithoutDataShowsTheSourceItsParamNames) {
    const std::string badge = ImageUrl("gif/badge.gif", "gif");
    TopLevelDocument* document =
        Show("<p>" + Img("img", badge) + "<object id=movie><param name=Movie value='" + badge +
                 "'><span id=movie_fallback>Fallback</span></object>"
                 "<object id=other><param name=quality value=high><span id=other_fallback>Other</span></object>",
             0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Size(document, u"movie"), Size(document, u"img"));
    EXPECT_EQ(DumpBoxes(document, {u"movie_fallback"}), "movie_fallback -\n");
    EXPECT_NE(Size(document, u"other_fallback"), "0x0");
    EXPECT_EQ(InlineImageRecord::Count(), 1) << "the OBJECT and the IMG share one record";
}

// Offline, an image that cannot load leaves its element as it is. In the
// offline states 1 and 2 it is parked and loads anew once asked for later;
// in state 3 nothing that failed is kept for later, and asking again
// starts no load.
TEST_F(InlineImagesTest, OnlyTheOfflineStatesThatKeepFailedImagesParkThem) {
    struct Case {
        int state;
        bool loads_anew;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefOfflineMode, 1), 0);
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
        window_->SetOfflineState(c.state);
        const std::string url = "http://images.test/net" + std::to_string(c.state) + ".png";
        ASSERT_EQ(window_->OpenUrlText(
                      WidenedString("data:text/html,<p><img alt='net text' src='" + url + "'>").c_str(), 1),
                  0);
        EXPECT_TRUE(RunUntilPagesDone());
        TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(Counts(document).loaded, 1);

        ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefOfflineMode, 0), 0);
        SlicedHandler::current = nullptr;
        const int answer = document->LoadInlineResource(Url(url), InlineLoadRecord::kImage);
        EXPECT_EQ(answer == 1, c.loads_anew) << answer;
        EXPECT_EQ(SlicedHandler::current != nullptr, c.loads_anew);
        EXPECT_EQ(Counts(document).total, c.loads_anew ? 2 : 1);
        // The new load ends, so that the next page can be done.
        if (SlicedHandler::current) SlicedHandler::current->Finish();
        EXPECT_TRUE(RunUntilPagesDone());
    }
}

// While the window is offline an image that cannot load is parked: the
// page completes without it, and a later layout asking for its URL loads
// it anew once the window may load again.
TEST_F(InlineImagesTest, AnImageTheOfflineWindowCannotLoadIsParkedAndLoadsAnewLater) {
    ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefOfflineMode, 1), 0);
    TopLevelDocument* document = Show("<p><img id=net alt='net text' src='http://images.test/net.png'>", 0);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_TRUE(window_->Holder()->IsLoaded());
    InlineLoadCounts counts = Counts(document);
    EXPECT_EQ(counts.total, 1);
    EXPECT_EQ(counts.loaded, 1);

    ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefOfflineMode, 0), 0);
    SlicedHandler::current = nullptr;
    EXPECT_EQ(document->LoadInlineResource(Url("http://images.test/net.png"), InlineLoadRecord::kImage), 1)
        << "a new load, not the parked one's outcome";
    EXPECT_NE(SlicedHandler::current, nullptr);
    counts = Counts(document);
    EXPECT_EQ(counts.total, 2);
    EXPECT_EQ(counts.loaded, 1);
}

TEST_F(InlineImagesTest, TheFirstFourImagesLoadInALayoutModeWithTheImageLimit) {
    std::string page;
    const char* names[] = {"gif/badge.gif", "gif/interlaced.gif", "gif/animation.gif", "gif/plain_87a.gif",
                           "png/filter_paeth.png"};
    for (int i = 0; i < 5; ++i) page += Img("i" + std::to_string(i), ImageUrl(names[i], i < 4 ? "gif" : "png"));
    TopLevelDocument* document = Show(page, 1);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->LayoutMode(), 1);
    const InlineLoadCounts counts = Counts(document);
    EXPECT_EQ(counts.total, 4) << "the fifth image is only recorded";
    EXPECT_EQ(counts.loaded, 4);
}

struct ObjectShot {
    const char* profile;
    int width;
    int height;
    const char* name;
};

class ObjectPageGoldenTest : public InlineImagesTest, public ::testing::WithParamInterface<ObjectShot> {
protected:
    ObjectPageGoldenTest() { profile_ = GetParam().profile; }
};

// OBJECTs as a person sees them: one of an image drawn like the IMG of the
// same file beside it (its fallback text not shown), one of a page showing
// that page inside its border, one of data nothing shows showing its
// fallback text.
TEST_P(ObjectPageGoldenTest, AnObjectShowsItsImageOrItsPage) {
    const ObjectShot& shot = GetParam();
    viewing_.width = shot.width;
    viewing_.height = shot.height;
    Write("paeth.png", SampleImage("png/filter_paeth.png"));
    Write("inner.html", "<body bgcolor=#eeeeff><p>The page inside the object.</p>");
    Write("notes.xyz", "Data of a kind no viewer shows.");
    Write("objects.html",
          "<p>An image: <img src=paeth.png> and as an object: <object data=paeth.png><b>fallback</b></object>.</p>"
          "<p>A page in an object:</p><object data=inner.html width=180 height=60 "
          "style=\"border: 2px solid #336699\"><b>fallback</b></object>"
          "<p>Unknown data: <object data=notes.xyz type=application/x-unknown><b>its fallback</b></object>.</p>"
          "<p>After the objects.</p>");
    TopLevelDocument* document = ShowFile("objects.html", 0);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "documents",
                              shot.name, kPageGlyphEdgeTolerance));
}

INSTANTIATE_TEST_SUITE_P(Screens, ObjectPageGoldenTest,
                         ::testing::Values(ObjectShot{"qvga", 240, 320, "objects_desktop_qvga"},
                                           ObjectShot{"vga", 480, 640, "objects_desktop_vga"}),
                         [](const ::testing::TestParamInfo<ObjectShot>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velka::testing
