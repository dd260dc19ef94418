// blit_benchmark [SECONDS]
//
// Composes a 1024 x 768 picture with the software blits and with pixman
// doing the same composite, and reports each in Mpixel/s of destination
// pixels and the ratio of the times:
//   - same-size alpha blending (pixman: OVER of a8r8g8b8 onto a8r8g8b8),
//     the source's alphas spread over 0 .. 255;
//   - a transparent blit scaled to 1536 x 1152 (pixman: OVER with a scale
//     transform and the nearest filter), a third of the source's pixels
//     transparent, the rest opaque.
// Build it in a release build folder; SECONDS (default 1) is the time each
// measurement runs for.

#include <pixman.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "render/bitmap/bitmap.h"
#include "render/bitmap/software_blits.h"

namespace {

using Clock = std::chrono::steady_clock;
using velka::Bitmap;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Runs the work until the time is up; the seconds a run takes.
double TimePerRun(const std::function<void()>& work, double seconds) {
    work();  // warm the caches and the pages
    int runs = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        work();
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed / runs;
}

std::unique_ptr<Bitmap> MakeBitmap(int width, int height, const std::vector<std::uint32_t>& pixels, bool alpha) {
    std::unique_ptr<Bitmap> bitmap(Bitmap::Create(width, height, 0, alpha ? 1 : 0, 0, 0));
    if (!bitmap) std::abort();
    std::memcpy(bitmap->GetPixels(), pixels.data(), pixels.size() * 4);
    return bitmap;
}

pixman_image_t* MakePixman(int width, int height, std::vector<std::uint32_t>& pixels) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels.data(), width * 4);
}

void Report(const char* name, long destination_pixels, double velka_seconds, double pixman_seconds) {
    std::printf("%-34s velka %8.1f Mpixel/s   pixman %8.1f Mpixel/s   time ratio %.2f\n", name,
                destination_pixels / velka_seconds / 1e6, destination_pixels / pixman_seconds / 1e6,
                velka_seconds / pixman_seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    std::mt19937 random(104);
    std::vector<std::uint32_t> ground(static_cast<std::size_t>(kWidth) * kHeight);
    std::vector<std::uint32_t> faded(ground.size());
    std::vector<std::uint32_t> keyed(ground.size());
    for (std::size_t i = 0; i < ground.size(); ++i) {
        ground[i] = 0xFF000000U | (random() & 0xFFFFFF);
        faded[i] = random();
        keyed[i] = random() % 3 == 0 ? 0 : 0xFF000000U | (random() & 0xFFFFFF);
    }

    // Same-size alpha blending.
    {
        auto source = MakeBitmap(kWidth, kHeight, faded, true);
        auto destination = MakeBitmap(kWidth, kHeight, ground, false);
        std::vector<std::uint32_t> pixman_source = faded;
        std::vector<std::uint32_t> pixman_destination = ground;
        pixman_image_t* src = MakePixman(kWidth, kHeight, pixman_source);
        pixman_image_t* dst = MakePixman(kWidth, kHeight, pixman_destination);
        const double velka = TimePerRun(
            [&] {
                if (velka::BlitSameSizeDirect(source.get(), destination.get(), {0, 0, kWidth, kHeight}, {0, 0},
                                              {false, true}) != 0)
                    std::abort();
            },
            seconds);
        const double pixman = TimePerRun(
            [&] { pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight); },
            seconds);
        Report("alpha blend, same size", static_cast<long>(kWidth) * kHeight, velka, pixman);
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }

    // A transparent blit scaled by 1.5.
    {
        const int width = kWidth * 3 / 2;
        const int height = kHeight * 3 / 2;
        std::vector<std::uint32_t> big_ground(static_cast<std::size_t>(width) * height);
        for (std::uint32_t& pixel : big_ground) pixel = 0xFF000000U | (random() & 0xFFFFFF);
        std::unique_ptr<Bitmap> source(Bitmap::Create(kWidth, kHeight, 1, 0, 0, 0));
        if (!source) return 1;
        for (int y = 0; y < kHeight; ++y)
            if (source->WriteRow(keyed.data() + static_cast<std::size_t>(y) * kWidth, y) != 0) return 1;
        auto destination = MakeBitmap(width, height, big_ground, false);
        std::vector<std::uint32_t> pixman_source = keyed;
        std::vector<std::uint32_t> pixman_destination = big_ground;
        pixman_image_t* src = MakePixman(kWidth, kHeight, pixman_source);
        pixman_image_t* dst = MakePixman(width, height, pixman_destination);
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(kWidth) / width),
                                    pixman_double_to_fixed(static_cast<double>(kHeight) / height));
        pixman_image_set_transform(src, &transform);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        const double velka = TimePerRun(
            [&] {
                if (velka::BlitScaledDirect(source.get(), destination.get(), {0, 0, kWidth, kHeight},
                                            {0, 0, width, height}, {true, false}) != 0)
                    std::abort();
            },
            seconds);
        const double pixman = TimePerRun(
            [&] { pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height); },
            seconds);
        Report("transparent blit, scaled 1.5", static_cast<long>(width) * height, velka, pixman);
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }
    return 0;
}
