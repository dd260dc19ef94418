// image_to_png IN OUT.png [FRAME]
//
// Feeds the file IN through the image manager in blocks of a few hundred
// bytes, as a page's data arrives (data without a signature, as ICO and
// WBMP have none, with the content type its file extension names), and writes frame FRAME (default 0, as the
// animation shows it) over white to OUT.png. Data that is no decodable
// image ends the program with status 1 and the reason.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/messages/pumped_message_queue.h"
#include "platform/host/bitmap.h"
#include "platform/host/png_file.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/platform_factory.h"
#include "render/images/arrived_data_source.h"
#include "render/images/image.h"
#include "render/images/image_manager.h"
#include "render/images/image_user.h"
#include "render/images/shared_image.h"
#include "url/viewers/built_in_viewer_table.h"

namespace {

using namespace velka;

constexpr std::size_t kBlockSize = 300;

class Viewer final : public ImageUser {
public:
    void OnImageProgress() override {}
    void OnImageFailed(int status) override { failure = status; }
    int failure = 0;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "image_to_png: %s\n", message.c_str());
    return 1;
}

std::string Reason(const Image& image) {
    std::uint32_t flags = image.GetShared() ? image.GetShared()->GetFlags() : 0;
    if (flags & kImageNotAnImage) return "not an image of a known format";
    if (flags & kImageBadHeader) return "the image header is invalid";
    if (flags & kImageOutOfMemory) return "out of memory (the image is too large)";
    if (flags & kImageDecodeError) return "the image data is damaged";
    if (!(flags & kImageTypeKnown)) return "not an image of a known format";
    return "the image data is incomplete";
}

// A colour over white by its alpha.
std::uint32_t OverWhite(std::uint32_t pixel) {
    std::uint32_t alpha = pixel >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t channel = (pixel >> shift) & 0xFF;
        out |= ((channel * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// The content type of the browser's built-in viewer for the file's
// extension, or -1 (the data is sniffed).
int ContentTypeOfFile(const std::string& path) {
    std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos || dot + 1 == path.size()) return -1;
    std::u16string extension(path.begin() + static_cast<std::ptrdiff_t>(dot) + 1, path.end());
    const BuiltInViewerRow* rows = BuiltInViewerTable();
    for (int i = 0; i < kBuiltInViewerCount; ++i)
        if (rows[i].extensions && *rows[i].extensions && ExtensionListContains(rows[i].extensions, extension.c_str()))
            return rows[i].content_type;
    return -1;
}

int Convert(const std::vector<std::uint8_t>& data, int content_type, const char* out_path, long frame) {
    ArrivedDataSource source(content_type);
    Image image = GlobalImageManager->GetImage(&source);
    if (image.IsEmpty()) return Fail("out of memory");
    Viewer viewer;
    if (image.AddVisibleUser(&viewer) < 0) return Fail("out of memory");
    auto& queue = *static_cast<PumpedMessageQueue*>(GlobalMessageQueuePort);
    for (std::size_t at = 0; at < data.size(); at += kBlockSize) {
        if (!source.Arrive(data.data() + at, std::min(kBlockSize, data.size() - at))) return Fail("out of memory");
        image.FeedData(&source);
        queue.Pump();
    }
    source.Finish();
    image.FeedData(&source);
    queue.Pump();
    if (image.HasFailed() || !image.IsLoaded() || image.Width() <= 0 || image.Height() <= 0)
        return Fail(Reason(image));

    for (long i = 0; i < frame; ++i)
        if (!image.AdvanceFrame(&viewer))
            return Fail("the image has " + std::to_string(i + 1) + " frame" + (i ? "s" : ""));
    PlatformBitmap* bitmap = image.GetBitmap(&viewer);
    if (!bitmap) return Fail("out of memory");
    int width = image.Width();
    int height = image.Height();
    PlatformPoint at = image.GetFramePosition();
    std::unique_ptr<host::Bitmap> picture = host::Bitmap::Create(width, height, 32);
    if (!picture) return Fail("out of memory");
    const host::Surface& surface = picture->GetSurface();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) surface.SetPixel(x, y, 0xFFFFFF);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(bitmap->Width()));
    for (int y = 0; y < bitmap->Height(); ++y) {
        if (y + at.y < 0 || y + at.y >= height || bitmap->ReadRow(row.data(), y) < 0) continue;
        for (int x = 0; x < bitmap->Width(); ++x)
            if (x + at.x >= 0 && x + at.x < width) surface.SetPixel(x + at.x, y + at.y, OverWhite(row[x]));
    }
    image.ReleaseBitmap();
    image.RemoveVisibleUser(&viewer);
    if (!host::WritePng(out_path, surface)) return Fail(std::string("cannot write ") + out_path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: image_to_png IN OUT.png [FRAME]\n");
        return 2;
    }
    long frame = 0;
    if (argc == 4) {
        char* end = nullptr;
        frame = std::strtol(argv[3], &end, 10);
        if (*end || frame < 0) return Fail(std::string("not a frame number: ") + argv[3]);
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    host::DeviceConfig config;
    config.bits_per_pixel = 32;
    host::WindowSystem system(config);
    HostPlatformFactory factory;
    PumpedMessageQueue queue;
    GlobalPlatformFactory = &factory;
    GlobalMessageQueuePort = &queue;
    GlobalDispatcher = new MessageDispatcher();
    int status = 0;
    try {
        CreateImageManager();
        GlobalImageManager->SetCacheSize(1 << 30, ImageTrimMode::kNotLockedNorShown);
        // Data of a format with a signature is sniffed whatever the name says.
        int sniffed = GlobalImageManager->SniffImageType(data.data(), static_cast<int>(data.size()));
        status = Convert(data, sniffed > 0 ? -1 : ContentTypeOfFile(argv[1]), argv[2], frame);
    } catch (int thrown) {
        status = Fail("the image manager could not start (status " + std::to_string(thrown) + ")");
    }
    DeleteImageManager();
    delete GlobalDispatcher;
    GlobalDispatcher = nullptr;
    GlobalMessageQueuePort = nullptr;
    GlobalPlatformFactory = nullptr;
    return status;
}
