// gif_decode_benchmark [SECONDS]
//
// Decodes three sets of GIF files, made with giflib's encoder at the start,
// through the image manager (sniffing, size peek, the loader writing frame
// bitmaps, one decoding step per core message) and with giflib's own
// decoder (DGifSlurp, which keeps every frame's indices), and reports for
// each the throughput in MB/s of file data, the peak heap memory that
// decoding the set's largest file once adds (counted by this program's
// malloc), and the ratio of the two times.
//   - 200 icons of 16 x 16 and 32 x 32 pixels;
//   - a 1000 x 1000 picture of 256 colours;
//   - a 100-frame animation of 200 x 150 pixels.

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "image_bench_support.h"

namespace {

using velka::bench::Bytes;
using velka::bench::PeakMemory;
using velka::bench::TimePasses;

struct Frame {
    int x, y, width, height;
    std::vector<GifByteType> indices;
};

// A GIF of the frames through giflib's encoder, in memory.
Bytes EncodeGif(int width, int height, int colours, const std::vector<Frame>& frames, bool loop) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* file, const GifByteType* data, int length) {
        auto* bytes = static_cast<Bytes*>(file->UserData);
        bytes->insert(bytes->end(), data, data + length);
        return length;
    }, &error);
    std::vector<GifColorType> table(static_cast<std::size_t>(colours));
    for (int i = 0; i < colours; ++i)
        table[i] = {static_cast<GifByteType>(i * 37), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 11)};
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    if (loop) {
        unsigned char netscape[] = "NETSCAPE2.0";
        unsigned char count[] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, netscape);
        EGifPutExtensionBlock(gif, 3, count);
        EGifPutExtensionTrailer(gif);
    }
    for (const Frame& frame : frames) {
        if (frames.size() > 1) {
            unsigned char control[] = {0x04, 10, 0, 0};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        EGifPutImageDesc(gif, frame.x, frame.y, frame.width, frame.height, false, nullptr);
        for (int row = 0; row < frame.height; ++row)
            EGifPutLine(gif, const_cast<GifByteType*>(frame.indices.data()) + row * frame.width, frame.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Pictures with some structure (gradients and noise), as photographs and
// drawings reduced to a palette look to LZW.
Frame MakeFrame(std::mt19937& random, int x, int y, int width, int height, int colours) {
    Frame frame{x, y, width, height, {}};
    frame.indices.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            frame.indices[row * width + column] =
                static_cast<GifByteType>(((row / 3 + column / 5) + (random() % 4 == 0 ? random() % 7 : 0)) % colours);
    return frame;
}

bool DecodeWithGiflib(const Bytes& data) {
    struct Reader {
        const Bytes* data;
        std::size_t at;
    } reader{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, [](GifFileType* file, GifByteType* out, int length) {
        auto* r = static_cast<Reader*>(file->UserData);
        int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(length), r->data->size() - r->at));
        std::memcpy(out, r->data->data() + r->at, static_cast<std::size_t>(count));
        r->at += static_cast<std::size_t>(count);
        return count;
    }, &error);
    if (!gif) return false;
    bool ok = DGifSlurp(gif) == GIF_OK;
    DGifCloseFile(gif, &error);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    std::mt19937 random(78);
    struct Set {
        const char* name;
        std::vector<Bytes> files;
    };
    std::vector<Set> sets(3);
    sets[0].name = "200 icons 16x16 and 32x32";
    for (int i = 0; i < 200; ++i) {
        int side = i % 2 ? 32 : 16;
        sets[0].files.push_back(EncodeGif(side, side, 16, {MakeFrame(random, 0, 0, side, side, 16)}, false));
    }
    sets[1].name = "1000x1000, 256 colours";
    sets[1].files.push_back(EncodeGif(1000, 1000, 256, {MakeFrame(random, 0, 0, 1000, 1000, 256)}, false));
    sets[2].name = "100 frames of 200x150";
    std::vector<Frame> frames;
    frames.push_back(MakeFrame(random, 0, 0, 200, 150, 64));
    for (int i = 1; i < 100; ++i) frames.push_back(MakeFrame(random, (i * 7) % 120, (i * 5) % 90, 80, 60, 64));
    sets[2].files.push_back(EncodeGif(200, 150, 64, frames, true));

    velka::bench::ImageManagerSession session;

    std::printf("%-28s %10s %10s %12s %12s %8s\n", "set", "velka MB/s", "giflib MB/s", "velka KB", "giflib KB",
                "ratio");
    for (const Set& set : sets) {
        double bytes = 0;
        const Bytes* largest = &set.files[0];
        for (const Bytes& file : set.files) {
            bytes += static_cast<double>(file.size());
            if (file.size() > largest->size()) largest = &file;
        }
        double ours = TimePasses(set.files, [&](const Bytes& file) { return session.Decode(file); }, seconds);
        double theirs = TimePasses(set.files, DecodeWithGiflib, seconds);
        long our_memory = PeakMemory([&] { return session.Decode(*largest); });
        long their_memory = PeakMemory([&] { return DecodeWithGiflib(*largest); });
        std::printf("%-28s %10.1f %10.1f %12ld %12ld %8.2f\n", set.name, bytes / ours / 1e6, bytes / theirs / 1e6,
                    our_memory, their_memory, ours / theirs);
    }
    return 0;
}
