// photo_decode_benchmark [SECONDS]
//
// Decodes photographs of 0.5 to 4 megapixels as PNG (written with libpng)
// and as baseline and progressive JPEG (written with libjpeg) through the
// image manager (sniffing, size peek, the loader writing the frame bitmap,
// one decoding step per core message, data in 4 KB blocks) and directly
// with libpng and libjpeg into a picture of 32-bit pixels, and reports for
// each set the throughput in MB/s of file data, the peak heap memory that
// decoding the set's largest file once adds (counted by this program's
// malloc), the frame bitmap's size for comparison, and the ratio of the
// times; the decoder alone (fed the whole file, writing its rows into a
// picture as the libraries do) shows how much of the time is decoding
// (build it in a release build folder).

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "image_bench_support.h"
#include "jpeg_writer.h"
#include "render/decoders/jpeg_decoder_factory.h"
#include "render/decoders/png_decoder_factory.h"

namespace {

using velka::bench::Bytes;
using velka::bench::PeakMemory;
using velka::bench::TimePasses;

struct Photo {
    int width;
    int height;
    // Red, green, blue samples.
    std::vector<std::uint8_t> samples;
};

// Smooth shading with edges and grain, as photographs have it.
Photo MakePhoto(std::mt19937& random, int width, int height) {
    Photo photo{width, height, {}};
    photo.samples.resize(static_cast<std::size_t>(width) * height * 3);
    std::normal_distribution<double> grain(0, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double u = static_cast<double>(x) / width;
            double v = static_cast<double>(y) / height;
            double base[3] = {120 + 80 * std::sin(u * 5 + v * 2), 110 + 70 * std::cos(v * 6 - u),
                              100 + 60 * std::sin((u + v) * 4)};
            bool object = (x - width / 2) * (x - width / 2) + (y - height / 3) * (y - height / 3) < width * width / 25;
            for (int c = 0; c < 3; ++c) {
                double value = (object ? 255 - base[c] : base[c]) + grain(random);
                photo.samples[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, value)));
            }
        }
    return photo;
}

Bytes EncodePng(const Photo& photo) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(photo.width);
    image.height = static_cast<png_uint_32>(photo.height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, photo.samples.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, photo.samples.data(), 0, nullptr);
    out.resize(size);
    return out;
}

Bytes EncodeJpeg(const Photo& photo, bool progressive) {
    // libjpeg's default 4:2:0 sampling for colour pictures, no restart markers.
    const velka::test::JpegShape shape{"photo", photo.width, photo.height, 3, 2, progressive, 0};
    return velka::test::EncodeJpeg(shape, photo.samples);
}

// libpng's decoding into a picture of 32-bit pixels.
bool DecodeWithLibpng(const Bytes& data) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> picture(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, picture.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// libjpeg's decoding into a picture of 32-bit pixels.
bool DecodeWithLibjpeg(const Bytes& data) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), data.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Copies the rows a decoder reports into a picture of 32-bit pixels.
class PictureListener final : public velka::ImageDecoderListener {
public:
    void OnLineReady(const std::uint32_t* row, int row_number, int repeat) override {
        (void)repeat;
        std::copy(row, row + width_, picture_.begin() + static_cast<std::ptrdiff_t>(row_number) * width_);
    }
    int OnSize(int width, int height) override {
        (void)width;
        (void)height;
        return 1;
    }
    void OnFrameStart(const velka::ImageFrameInfo& info) override {
        width_ = info.width;
        picture_.resize(static_cast<std::size_t>(info.width) * info.height);
    }
    void OnLoopCount(int count) override { (void)count; }
    void OnDone() override { done = true; }
    bool done = false;

private:
    int width_ = 0;
    std::vector<std::uint32_t> picture_;
};

// The decoder alone over the whole file.
bool DecodeAlone(const Bytes& data) {
    velka::PngDecoderFactory png;
    velka::JpegDecoderFactory jpeg;
    velka::ImageDecoderFactory& factory = png.Sniff(data.data(), 8) == 1 ? static_cast<velka::ImageDecoderFactory&>(png) : jpeg;
    PictureListener listener;
    std::unique_ptr<velka::ImageDecoder> decoder(factory.CreateDecoder(&listener));
    return decoder && decoder->Decode(data.data(), static_cast<int>(data.size()), 0) == 0 && listener.done;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    std::mt19937 random(41);
    const int sizes[][2] = {{816, 612}, {1280, 960}, {2400, 1600}};
    struct Set {
        const char* name;
        std::vector<Bytes> files;
        bool (*direct)(const Bytes&);
        const char* peer;
    };
    Set sets[] = {
        {"PNG photographs", {}, DecodeWithLibpng, "libpng"},
        {"JPEG baseline photographs", {}, DecodeWithLibjpeg, "libjpeg"},
        {"JPEG progressive photographs", {}, DecodeWithLibjpeg, "libjpeg"},
    };
    long largest_frame = 0;
    for (const auto& size : sizes) {
        Photo photo = MakePhoto(random, size[0], size[1]);
        sets[0].files.push_back(EncodePng(photo));
        sets[1].files.push_back(EncodeJpeg(photo, false));
        sets[2].files.push_back(EncodeJpeg(photo, true));
        largest_frame = std::max(largest_frame, static_cast<long>(size[0]) * size[1] * 4 / 1024);
    }

    velka::bench::ImageManagerSession session;
    std::printf("%-30s %8s %10s %10s %10s %10s %10s %8s %8s %8s\n", "set (0.5, 1.2, 3.8 MP)", "peer", "velka MB/s",
                "alone MB/s", "peer MB/s", "velka KB", "peer KB", "frame KB", "ratio", "alone");
    for (const Set& set : sets) {
        double bytes = 0;
        for (const Bytes& file : set.files) bytes += static_cast<double>(file.size());
        const Bytes& largest = set.files.back();
        double ours = TimePasses(set.files, [&](const Bytes& file) { return session.Decode(file); }, seconds);
        double alone = TimePasses(set.files, DecodeAlone, seconds);
        double theirs = TimePasses(set.files, set.direct, seconds);
        long our_memory = PeakMemory([&] { return session.Decode(largest); });
        long their_memory = PeakMemory([&] { return set.direct(largest); });
        std::printf("%-30s %8s %10.1f %10.1f %10.1f %10ld %10ld %10ld %8.2f %8.2f\n", set.name, set.peer,
                    bytes / ours / 1e6, bytes / alone / 1e6, bytes / theirs / 1e6, our_memory, their_memory,
                    largest_frame, ours / theirs, alone / theirs);
    }
    return 0;
}
