// Image data through the image manager as a page's data arrives: the
// shared image sniffs the type and peeks the size while the pieces come in,
// a visible user makes the loader decode them, the picture is composed into
// a small bitmap by the software blits, and an animation is played a few
// frames with its canvases composed. The pieces' sizes, whether the
// resource already names its content type and how far to play come from
// the input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/memory/memory_hooks.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/pumped_message_queue.h"
#include "fuzz_input.h"
#include "image_fuzzing.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/platform_factory.h"
#include "render/bitmap/bitmap.h"
#include "render/bitmap/software_blits.h"
#include "render/images/arrived_data_source.h"
#include "render/images/image.h"
#include "render/images/image_manager.h"
#include "render/images/image_user.h"

namespace velka::fuzz {

namespace {

constexpr long kLargestShownPixels = 1L << 18;
// The run plays a device with this much memory free, so one image's bitmaps
// may take half of it: a later frame may be far larger than its picture (a
// 1 x 1 picture with frames of 65281 x 512 pixels made and cleared 133 MB a
// frame, seconds an input), and one past that is refused as out of memory.
// 16 MB, a handheld's free memory: a 2 x 2 picture whose first frame is
// 2827 x 2827 pixels made and cleared a 32 MB bitmap within the 64 MB
// tried before, more than a second an input under the sanitizers.
constexpr std::uint32_t kAvailableMemory = 16u << 20;

class Viewer final : public ImageUser {
public:
    void OnImageProgress() override {}
    void OnImageFailed(int status) override {
        if (status != -1 && status != -2) std::abort();
    }
};

// The image manager as core start-up makes it, once for the whole run.
struct ImageEnvironment {
    ImageEnvironment() : system(Config()) {
        GlobalPlatformFactory = &factory;
        GlobalMessageQueuePort = &queue;
        GlobalDispatcher = new MessageDispatcher();
        CreateImageManager();
        GlobalImageManager->SetCacheSize(8 << 20, ImageTrimMode::kNotLockedNorShown);
        GetMemoryHooks().available_physical_memory = [] { return kAvailableMemory; };
    }
    static host::DeviceConfig Config() {
        host::DeviceConfig config;
        config.bits_per_pixel = 32;
        return config;
    }
    host::WindowSystem system;
    HostPlatformFactory factory;
    PumpedMessageQueue queue;
};

// The decoded bitmap composed into a small bitmap the way the drawing
// device's software path does, both routes, same size and scaled, partly
// outside: nothing may be read or written outside either bitmap.
void ComposeOntoBitmap(Image& image, Viewer& viewer) {
    PlatformBitmap* bitmap = image.GetBitmap(&viewer);
    if (!bitmap) return;
    std::unique_ptr<Bitmap> target(Bitmap::Create(48, 32, 0, 0, 0, 0));
    if (target) {
        const int width = bitmap->Width();
        const int height = bitmap->Height();
        const int lines = std::min(std::max(image.GetDecodedLineCount() - image.GetFramePosition().y, 0), height);
        const BlitFlags flags{bitmap->HasTransparentIndex(), bitmap->HasAlpha()};
        const PlatformRect source{0, 0, width, lines};
        const PlatformRect enlarged{-20, -10, static_cast<int>(std::min(3L * width, 1L << 20)),
                                   static_cast<int>(std::min(3L * height, 1L << 20))};
        for (const PlatformRect& destination : {PlatformRect{7, 4, 13, 9}, enlarged}) {
            if (BlitScaledDirect(bitmap, target.get(), source, destination, flags) == -1)
                static_cast<void>(BlitScaledByRows(bitmap, target.get(), source, destination, flags));
        }
        if (BlitSameSizeDirect(bitmap, target.get(), source, {-5, -3}, flags) == -1)
            static_cast<void>(BlitSameSizeByRows(bitmap, target.get(), source, {-5, -3}, flags));
    }
    image.ReleaseBitmap();
}

int RemoveViewer(Image& image, Viewer& viewer, bool shown) {
    if (shown) image.RemoveVisibleUser(&viewer);
    return 0;
}

}  // namespace

int FuzzImageData(const std::uint8_t* data, std::size_t size, int content_type) {
    static ImageEnvironment environment;
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> piece_choices = input.TakeChoices(4);
    const bool declared = input.TakeFlag();
    const unsigned frames_to_play = input.TakeChoice(7);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const std::vector<std::size_t> pieces = fuzz::PieceSizes(piece_choices, bytes.size(), 512);

    ArrivedDataSource source(declared ? content_type : -1);
    Image image = GlobalImageManager->GetImage(&source);
    Viewer viewer;
    // The viewer comes once the size is known, and only to a picture of at
    // most 256 K pixels (the decoders take up to 16 M): every frame of an
    // animation is composed onto a canvas of the picture's size as it
    // starts, so a larger one costs time in proportion (a 1024 x 1024 one
    // about 200 ms an input) and reaches no code a smaller one does not. A
    // failed image gets its viewer too, which then hears of the failure.
    bool shown = false;
    auto show = [&] {
        if (shown || (image.Width() <= 0 && !image.HasFailed())) return true;
        if (static_cast<long>(image.Width()) * image.Height() > kLargestShownPixels) return false;
        shown = image.AddVisibleUser(&viewer) >= 0;
        return shown;
    };
    auto feed = [&] {
        if (!show()) return false;
        image.FeedData(&source);
        environment.queue.Pump();
        return show();
    };
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        if (!source.Arrive(bytes.data() + at, piece)) break;
        at += piece;
        if (!feed()) return RemoveViewer(image, viewer, shown);
    }
    source.Finish();
    if (!feed() || !shown) return RemoveViewer(image, viewer, shown);
    image.FeedData(&source);
    environment.queue.Pump();

    // A first frame may reach below the image (the screen-size rule keeps
    // its place when the screen takes its size), so its decoded rows may
    // count past the image's height, but never past the frame's bottom.
    int bottom = image.Height();
    if (PlatformBitmap* frame = image.GetBitmap(&viewer)) {
        bottom = std::max(bottom, image.GetFramePosition().y + frame->Height());
        image.ReleaseBitmap();
    }
    const int lines = image.GetDecodedLineCount();
    if (lines < 0 || (image.Height() > 0 && lines > bottom)) std::abort();
    ComposeOntoBitmap(image, viewer);
    for (unsigned frame = 0; frame <= frames_to_play; ++frame) {
        if (image.GetBitmap(&viewer)) image.ReleaseBitmap();
        static_cast<void>(image.GetUpdateRect(&viewer));
        if (!image.AdvanceFrame(&viewer)) break;
    }
    return RemoveViewer(image, viewer, shown);
}

}  // namespace velka::fuzz
