#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace velka::test {

// JPEG files written with libjpeg for the decoder's tests, fuzz seeds and
// benchmark.
struct JpegShape {
    const char* name;
    int width;
    int height;
    // 1 grey, 3 colour, 4 CMYK.
    int components;
    // Horizontal and vertical sampling of the first component (2, 2 is 4:2:0).
    int sampling;
    bool progressive;
    int restart_rows;
};

// A picture with smooth and sharp parts, as samples of the shape's
// components.
inline std::vector<std::uint8_t> Picture(const JpegShape& shape) {
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            for (int c = 0; c < shape.components; ++c) {
                int value = (x * 255 / shape.width + c * 80 + ((x / 8 + y / 8) % 2) * 60 + y * 3) % 256;
                samples.push_back(static_cast<std::uint8_t>(value));
            }
    return samples;
}

// The shape's samples (rows of width x components bytes) written as a JPEG file.
inline std::vector<std::uint8_t> EncodeJpeg(const JpegShape& shape, const std::vector<std::uint8_t>& samples) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(shape.width);
    info.image_height = static_cast<JDIMENSION>(shape.height);
    info.input_components = shape.components;
    info.in_color_space = shape.components == 1 ? JCS_GRAYSCALE : shape.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    info.comp_info[0].h_samp_factor = shape.sampling;
    info.comp_info[0].v_samp_factor = shape.sampling;
    info.restart_in_rows = shape.restart_rows;
    if (shape.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(samples.data() + static_cast<std::size_t>(info.next_scanline) * shape.width * shape.components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

inline std::vector<std::uint8_t> EncodeJpeg(const JpegShape& shape) {
    return EncodeJpeg(shape, Picture(shape));
}

}  // namespace velka::test
