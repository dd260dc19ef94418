// image_to_png IN OUT.png [FRAME] [--scale PERCENT] [--tile WIDTHxHEIGHT]
//
// Feeds the file IN through the image manager in blocks of a few hundred
// bytes, as a page's data arrives (data without a signature, as ICO and
// WBMP have none, with the content type its file extension names), and
// draws frame FRAME (default 0, as the
// animation shows it) through a drawing device on the headless screen, as a
// page draws an image, over white: at its size, at PERCENT of it, or tiled
// over a background of WIDTH x HEIGHT. The view is written to OUT.png. Data
// that is no decodable image ends the program with status 1 and the reason;
// wrong arguments with status 2.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/messages/pumped_message_queue.h"
#include "core/status.h"
#include "platform/host/png_file.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/platform_factory.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_window.h"
#include "render/device/document_holder_port.h"
#include "render/device/drawing_device.h"
#include "render/images/arrived_data_source.h"
#include "render/images/image.h"
#include "render/images/image_manager.h"
#include "render/images/image_user.h"
#include "render/images/shared_image.h"
#include "url/viewers/built_in_viewer_table.h"

namespace {

using namespace velka;

// Bytes handed to the image at a time; the last block of a file may be shorter.
constexpr std::size_t kBlockSize = 300;
// The largest picture written, a side.
constexpr long kLargestSide = 16384;
// Bounds the option only. Convert still checks the resulting picture against kLargestSide.
constexpr long kLargestPercent = 10000;
constexpr int kWhite = 0xFFFFFF;

// The parsed command line. in and out point into argv. A tile_width of 0 means no tiling; main
// sets both tile sides from the same option, so testing the width is enough.
struct Options {
    const char* in = nullptr;
    const char* out = nullptr;
    long frame = 0;
    long scale = 100;
    long tile_width = 0;
    long tile_height = 0;
};

// The user on whose behalf the image is shown, moved to a frame and drawn. Progress needs no
// reaction, because Decode asks the image for its state once all data is in.
class Viewer final : public ImageUser {
public:
    void OnImageProgress() override {}
    void OnImageFailed(int status) override { failure = status; }
    int failure = 0;
};

// Returns the exit status, so that callers can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "image_to_png: %s\n", message.c_str());
    return 1;
}

// Like Fail, but with status 2 and the syntax, for wrong arguments.
int Usage(const std::string& message) {
    std::fprintf(stderr, "image_to_png: %s\nusage: image_to_png IN OUT.png [FRAME] [--scale PERCENT] "
                         "[--tile WIDTHxHEIGHT]\n", message.c_str());
    return 2;
}

// The first matching flag wins, so the order ranks the reasons. Without shared data the flags are
// 0 and the answer is an unknown format. The last line is reached when the type is known and no
// error is set, as with a file that was cut short.
std::string Reason(const Image& image) {
    std::uint32_t flags = image.GetShared() ? image.GetShared()->GetFlags() : 0;
    if (flags & kImageNotAnImage) return "not an image of a known format";
    if (flags & kImageBadHeader) return "the image header is invalid";
    if (flags & kImageOutOfMemory) return "out of memory (the image is too large)";
    if (flags & kImageDecodeError) return "the image data is damaged";
    if (!(flags & kImageTypeKnown)) return "not an image of a known format";
    return "the image data is incomplete";
}

// The content type of the browser's built-in viewer for the file's
// extension, or -1 (the data is sniffed).
int ContentTypeOfFile(const std::string& path) {
    std::string::size_type dot = path.rfind('.');
    // A dot counts only in the last part of the path and with something after it: "a.b/file" and
    // "pic." both have no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos || dot + 1 == path.size()) return -1;
    std::u16string extension(path.begin() + static_cast<std::ptrdiff_t>(dot) + 1, path.end());
    const BuiltInViewerRow* rows = BuiltInViewerTable();
    // Rows without extensions are passed over, and the first row that lists the extension decides.
    for (int i = 0; i < kBuiltInViewerCount; ++i)
        if (rows[i].extensions && *rows[i].extensions && ExtensionListContains(rows[i].extensions, extension.c_str()))
            return rows[i].content_type;
    return -1;
}

// A whole number from min to max, all of the text.
bool ParseNumber(const char* text, long min, long max, long& out) {
    // end == text means no digits were found, and a character left at end means trailing text, so
    // "" and "12x" are both refused. A number too large for long comes back as LONG_MAX and fails
    // the range check. out is written even when the answer is false, so callers must stop then.
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && !*end && out >= min && out <= max;
}

// The headless screen, the platform factory, the core queue and the image
// manager, for one pass; the screen is made with the given size.
class Session {
public:
    // The globals point at members of this object, so only one Session may exist at a time: a
    // second one would replace them, and the destructor of either clears them.
    Session(int width, int height) : system_(Config(width, height)) {
        GlobalPlatformFactory = &factory_;
        GlobalMessageQueuePort = &queue_;
        GlobalDispatcher = new MessageDispatcher();
    }
    ~Session() {
        // Members would be destroyed only after this body, when the image manager and the globals
        // are already gone. The image, the device and the window are therefore released here
        // first, the image after taking its user off it.
        if (image_) {
            image_->RemoveVisibleUser(&viewer_);
            image_.reset();
        }
        // The device was created for the frame window, so it goes before the window.
        device_.reset();
        frame_window_.reset();
        DeleteImageManager();
        delete GlobalDispatcher;
        GlobalDispatcher = nullptr;
        GlobalMessageQueuePort = nullptr;
        GlobalPlatformFactory = nullptr;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The image decoded from the data of the file at the path and moved on
    // to the frame: 0, or 1 with the reason told.
    int Decode(const std::vector<std::uint8_t>& data, const char* path, long frame) {
        try {
            // Reports failure by throwing an int status, which is turned into an ordinary exit
            // status here.
            CreateImageManager();
        } catch (int thrown) {
            return Fail("the image manager could not start (status " + std::to_string(thrown) + ")");
        }
        GlobalImageManager->SetCacheSize(1 << 30, ImageTrimMode::kNotLockedNorShown);
        // Data of a format with a signature is sniffed whatever the name says.
        int sniffed = GlobalImageManager->SniffImageType(data.data(), static_cast<int>(data.size()));
        // -1 leaves the type to sniffing. The name of the file counts only when its data has no
        // signature that SniffImageType knows.
        source_.SetContentType(sniffed > 0 ? -1 : ContentTypeOfFile(path));
        image_ = std::make_unique<Image>(GlobalImageManager->GetImage(&source_));
        if (image_->IsEmpty()) return Fail("out of memory");
        if (image_->AddVisibleUser(&viewer_) < 0) return Fail("out of memory");
        // A file of 700 bytes arrives as 300, 300 and 100. The queue is pumped after each block,
        // so work posted for one block runs before the next arrives. An empty file skips the loop
        // and is judged by the check below.
        for (std::size_t at = 0; at < data.size(); at += kBlockSize) {
            if (!source_.Arrive(data.data() + at, std::min(kBlockSize, data.size() - at)))
                return Fail("out of memory");
            image_->FeedData(&source_);
            queue_.Pump();
        }
        // Feeding once more after Finish lets the image see that no more data will come; without
        // it a complete image and one still waiting would look alike.
        source_.Finish();
        image_->FeedData(&source_);
        queue_.Pump();
        // One test for all bad endings: a reported failure, data that ran out early, or an image
        // without an area. Convert relies on the positive size.
        if (image_->HasFailed() || !image_->IsLoaded() || image_->Width() <= 0 || image_->Height() <= 0)
            return Fail(Reason(*image_));
        // Frame 0 needs no step. A file with 3 frames asked for frame 5 advances twice and fails
        // at i = 2, so i + 1 is the number of frames it has.
        for (long i = 0; i < frame; ++i)
            if (!image_->AdvanceFrame(&viewer_))
                return Fail("the image has " + std::to_string(i + 1) + " frame" + (i ? "s" : ""));
        return 0;
    }

    Image& GetImage() { return *image_; }
    ImageUser* GetViewer() { return &viewer_; }

    // Paints a view of that size with the drawing and answers what it
    // shows, or an invalid surface.
    host::Surface Paint(int width, int height, std::function<void(DrawingDevice*)> draw) {
        TopLevelWindow* frame = nullptr;
        if (factory_.CreateTopLevelWindow(frame) != 0 || !frame) return {};
        // Ownership is taken before Init, so the window is also released when Init fails.
        frame_window_.reset(frame);
        if (frame_window_->Init(kWindowTypeFrame, 68, nullptr, nullptr, nullptr) != 0) return {};
        frame_window_->Show({}, kPlacementNormal, 0, 0, 0);
        // Set before the device exists, because painting reaches the drawing through page_.
        page_.draw = std::move(draw);
        device_.reset(DrawingDevice::CreateForWindow(frame_window_.get(), nullptr, width, height, &page_,
                                                     kScrollbarsNever));
        if (!device_) return {};
        // The document is exactly as large as the view, so there is nothing to scroll.
        device_->SetDocumentExtent(width, height);
        device_->RequestUpdate();
        // Dispatches the waiting messages before the framebuffer is read, so that a repaint left
        // in the queue has been carried out by then.
        Drain();
        host::Rect rect;
        if (!system_.GetScreenRect(device_->GetViewWindow()->GetWindow(), rect)) return {};
        host::Surface screen = system_.GetFramebuffer().GetSurface();
        // The view must be at least as large as asked for and lie wholly on the screen; otherwise
        // the surface cut out below would reach outside the framebuffer.
        if (rect.left < 0 || rect.top < 0 || rect.right - rect.left < width || rect.bottom - rect.top < height ||
            rect.left + width > screen.width || rect.top + height > screen.height)
            return {};
        // Narrows the surface to the view without copying: the start moves to the view's top left
        // pixel, at 4 bytes a pixel, while the stride stays that of the whole screen. With top 2,
        // left 3 and stride 400 it moves by 812. The result points into the framebuffer, so it
        // must be used while this Session lives.
        screen.pixels += static_cast<std::ptrdiff_t>(rect.top) * screen.stride + 4 * rect.left;
        screen.width = width;
        screen.height = height;
        return screen;
    }

private:
    // The page: white, and the image drawn on it.
    class Page final : public DocumentHolderPort {
    public:
        int GetFrameId() override { return -1; }
        bool IsTopLevelHolder() override { return true; }
        TopLevelWindow* GetPlatformWindow() override { return nullptr; }
        ViewWindow* GetParentViewWindow() override { return nullptr; }
        void ResizeCurrentDocument(int, int) override {}
        void ReportError(int status) override { error = status; }
        int GetWindowType() override { return kWindowTypeOrdinary; }
        int GetScale() override { return 100; }
        bool TakesDocumentSizeFromWindow() override { return false; }
        bool IsActiveFrame() override { return false; }
        bool HasCurrentDocument() override { return true; }
        // White is laid down first, so transparent parts of the image show it. The test of draw
        // covers a paint that comes before Paint has stored a drawing.
        int PaintDocument(DrawingDevice* device, int x1, int y1, int x2, int y2) override {
            device->SetBackgroundColor(kWhite);
            device->FillBackground(x1, y1, x2, y2);
            if (draw) draw(device);
            return 0;
        }
        void MarkForReformat() override {}
        int Reformat() override { return 0; }
        bool NeedsFullRepaintOnScroll() override { return false; }
        void OnViewScrolled() override {}
        void NotifyScrollObserver() override {}
        void HandlePointer(DrawingDevice*, PointerAction, int, int, int) override {}

        std::function<void(DrawingDevice*)> draw;
        int error = 0;
    };

    // Static, because it runs while system_ is being initialized, before the other members exist.
    // 32 bits a pixel is what the 4 in Paint counts on. The taskbar and menu bar get no height
    // since the screen is only as large as the picture and the view needs all of it.
    static host::DeviceConfig Config(int width, int height) {
        host::DeviceConfig config;
        config.bits_per_pixel = 32;
        config.screen_width = width;
        config.screen_height = height;
        config.taskbar_height = 0;
        config.menu_bar_height = 0;
        return config;
    }

    static void Drain() {
        host::Message message;
        while (host::PeekMessage(message, nullptr, 0, 0, true)) {
            // Timer messages are taken off the queue but not dispatched, so no timer handler runs
            // between choosing the frame and painting it, and repeating timers do no work that
            // could prolong the loop.
            if (message.id == host::kWmTimer) continue;
            host::TranslateMessage(message);
            host::DispatchMessage(message);
        }
    }

    // The order matters: members are built from the top and destroyed from the bottom, so the
    // window system outlives everything that uses it, and source_ and viewer_ outlive the image
    // that was given pointers to them.
    host::WindowSystem system_;
    HostPlatformFactory factory_;
    PumpedMessageQueue queue_;
    ArrivedDataSource source_;
    Viewer viewer_;
    std::unique_ptr<Image> image_;
    Page page_;
    std::unique_ptr<TopLevelWindow> frame_window_;
    std::unique_ptr<DrawingDevice> device_;
};

int Convert(const std::vector<std::uint8_t>& data, const Options& options) {
    // The image's size decides the screen's, so a first pass finds it.
    long width = 0;
    long height = 0;
    {
        // This pass only decodes, so its screen size has no bearing on the result. The block ends
        // it before the second Session is made, as both set the same globals.
        Session sizing(16, 16);
        if (int status = sizing.Decode(data, options.in, options.frame); status != 0) return status;
        width = sizing.GetImage().Width();
        height = sizing.GetImage().Height();
    }
    // Whole-number division rounds down: 3 pixels at 50 percent give 1, and 1 pixel gives 0, which
    // is refused below.
    long out_width = width * options.scale / 100;
    long out_height = height * options.scale / 100;
    if (options.tile_width > 0) {
        out_width = options.tile_width;
        out_height = options.tile_height;
    }
    if (out_width < 1 || out_height < 1) return Fail("the picture at that scale has no pixels");
    if (out_width > kLargestSide || out_height > kLargestSide)
        return Fail("the picture would be larger than " + std::to_string(kLargestSide) + " pixels a side");

    Session session(static_cast<int>(out_width), static_cast<int>(out_height));
    // The first image went away with its session, so the data is decoded again and moved on to the
    // same frame.
    if (int status = session.Decode(data, options.in, options.frame); status != 0) return status;
    Image& image = session.GetImage();
    const PlatformRect whole{0, 0, image.Width(), image.Height()};
    const PlatformRect area{0, 0, static_cast<int>(out_width), static_cast<int>(out_height)};
    int drawn = 0;
    // The drawing runs inside Paint, which is why its result comes back through drawn. The plain
    // case stretches the whole image over the area; the tiled case passes the area as the
    // background to fill.
    host::Surface surface = session.Paint(area.width, area.height, [&](DrawingDevice* device) {
        if (options.tile_width > 0)
            drawn = device->DrawBackgroundImage(image, area, {}, session.GetViewer(), 100);
        else
            drawn = device->DrawImage(image, whole, area, session.GetViewer());
    });
    // Checked before drawn, which stays 0 when no paint took place.
    if (!surface.IsValid()) return Fail("the headless screen could not show the picture");
    if (drawn < 0) return Fail(drawn == kStatusOutOfMemory ? "out of memory while drawing" : "drawing failed");
    // Has to happen before session goes out of scope, as the surface still points into its
    // framebuffer.
    if (!host::WritePng(options.out, surface)) return Fail(std::string("cannot write ") + options.out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<const char*> positional;
    // Options may stand before, between or after the file names. When one is repeated, the last
    // value counts.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scale" || arg == "--tile") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--scale -5" is
            // refused as a percent and not as an unknown option.
            const char* value = argv[++i];
            if (arg == "--scale") {
                if (!ParseNumber(value, 1, kLargestPercent, options.scale))
                    return Usage(std::string("not a percent from 1 to 10000: ") + value);
                continue;
            }
            std::string size = value;
            // "640x480" splits at 3 into 640 and 480. A missing side leaves an empty text and a
            // third number leaves trailing text; ParseNumber refuses both.
            std::size_t cross = size.find('x');
            if (cross == std::string::npos ||
                !ParseNumber(size.substr(0, cross).c_str(), 1, kLargestSide, options.tile_width) ||
                !ParseNumber(size.substr(cross + 1).c_str(), 1, kLargestSide, options.tile_height))
                return Usage(std::string("not a size WIDTHxHEIGHT of 1 to 16384: ") + value);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" passes as a file name, while a negative frame such as "-1" ends up here.
            return Usage("unknown option " + arg);
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() < 2 || positional.size() > 3) return Usage("an input and an output file are needed");
    // An explicit "--scale 100" beside --tile is accepted, as it equals the default.
    if (options.tile_width > 0 && options.scale != 100) return Usage("--scale and --tile do not go together");
    options.in = positional[0];
    options.out = positional[1];
    if (positional.size() == 3 && !ParseNumber(positional[2], 0, 1L << 30, options.frame))
        return Usage(std::string("not a frame number: ") + positional[2]);

    std::ifstream in(options.in, std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + options.in);
    // The whole file is read up front because Convert decodes it twice.
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Convert(data, options);
}
