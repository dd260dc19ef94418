// Fill and copy rates of the host raster code on a 480 x 640 32-bit surface
// (the "vga" device screen), in megapixels per second, beside memset and
// memcpy of the same bytes. A program of its own, run by hand:
//   build/tests/platform/platform_raster_benchmark [rounds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/host/bitmap.h"
#include "platform/host/device_context.h"
#include "platform/host/framebuffer.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 640;
// 307,200 pixels, so one pass over the surface counts as 0.3072 megapixels.
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// Times all rounds together and returns megapixels per second. Each call of work must cover the
// whole surface once, because the pixel count is assumed, not measured: 500 rounds in 0.1 s give
// 153.6 / 0.1 = 1536.
template <typename Work>
double Rate(int rounds, Work work) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) work(i);
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return rounds * kMegapixels / seconds.count();
}

void Report(const char* name, double rate, double reference) {
    std::printf("%-34s %9.1f Mpixel/s  (%5.1f%% of the byte copy)\n", name, rate, 100.0 * rate / reference);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
    // atoi returns 0 for text that is not a number, so such input, like a negative count, falls
    // back to 500.
    if (rounds <= 0) rounds = 500;
    host::Framebuffer screen(kWidth, kHeight);
    host::DeviceContext context(screen, {0, 0, kWidth, kHeight});
    std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, 32);
    std::unique_ptr<host::Bitmap> bitmap16 = host::Bitmap::Create(kWidth, kHeight, 16);
    if (!bitmap || !bitmap16) return 1;
    // Sized by the stride rather than the width, so that whole rows are filled even if they carry
    // padding.
    std::memset(bitmap->Pixels(), 0x5A, static_cast<std::size_t>(bitmap->Stride()) * kHeight);
    std::vector<std::uint8_t> source(static_cast<std::size_t>(kWidth) * kHeight * 4, 0x5A);
    std::vector<std::uint8_t> target(source.size());
    // Reading a byte of the target into a volatile after each pass keeps the compiler from
    // dropping copies whose result nobody uses.
    volatile std::uint8_t sink = 0;

    double copy = Rate(rounds, [&](int) {
        std::memcpy(target.data(), source.data(), source.size());
        sink = sink + target[static_cast<std::size_t>(sink) % target.size()];
    });
    double set = Rate(rounds, [&](int i) {
        std::memset(target.data(), i, target.size());
        sink = sink + target[static_cast<std::size_t>(sink) % target.size()];
    });
    double fill = Rate(rounds, [&](int i) {
        // The colour changes with the round; the unsigned product simply wraps at high counts.
        context.FillRect({0, 0, kWidth, kHeight}, static_cast<std::uint32_t>(i) * 0x010203);
    });
    double blit = Rate(rounds, [&](int) {
        context.StretchBlt({0, 0, kWidth, kHeight}, bitmap->GetSurface(), {0, 0, kWidth, kHeight}, host::kSrcCopy);
    });
    // The two costlier cases run a tenth of the rounds. Rates stay comparable because Rate divides
    // by its own count, and the lower bound of 1 matters below ten rounds, where 5 / 10 would be 0
    // and the rate with it.
    double blit16 = Rate(std::max(1, rounds / 10), [&](int) {
        context.StretchBlt({0, 0, kWidth, kHeight}, bitmap16->GetSurface(), {0, 0, kWidth, kHeight}, host::kSrcCopy);
    });
    double stretch = Rate(std::max(1, rounds / 10), [&](int) {
        // The source is 240 x 320, a quarter of the area; the rate counts the pixels written, not
        // those read.
        context.StretchBlt({0, 0, kWidth, kHeight}, bitmap->GetSurface(), {0, 0, kWidth / 2, kHeight / 2},
                           host::kSrcCopy);
    });

    std::printf("480 x 640 x 32 bits, %d rounds\n", rounds);
    Report("memcpy of the same bytes", copy, copy);
    Report("memset of the same bytes", set, copy);
    Report("FillRect, whole surface", fill, copy);
    Report("StretchBlt 32 -> 32, unscaled", blit, copy);
    Report("StretchBlt 16 -> 32, unscaled", blit16, copy);
    Report("StretchBlt 32 -> 32, twice the size", stretch, copy);
    return 0;
}
