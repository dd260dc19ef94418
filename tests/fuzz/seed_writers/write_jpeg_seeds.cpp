// write_jpeg_seeds FOLDER
//
// Writes the seeds of the jpeg_decoder fuzz target: small files of each
// kind the JPEG decoder meets, written with libjpeg, each followed by the
// target's choice bytes (piece sizes, whether the type is declared, frames
// to play). Run it by hand when the seeds should change:
//   build/tests/fuzz/write_jpeg_seeds tests/fuzz/corpus/jpeg_decoder

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jpeg_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_jpeg_seeds FOLDER\n");
        return 2;
    }
    using velka::test::JpegShape;
    const JpegShape shapes[] = {
        {"baseline_420", 24, 18, 3, 2, false, 0},  {"baseline_444", 17, 9, 3, 1, false, 0},
        {"baseline_grey", 12, 20, 1, 1, false, 0}, {"baseline_restarts", 32, 32, 3, 2, false, 1},
        {"progressive_420", 24, 18, 3, 2, true, 0}, {"progressive_grey", 16, 9, 1, 1, true, 0},
        {"progressive_restarts", 20, 24, 3, 1, true, 1}, {"cmyk", 8, 8, 4, 1, false, 0},
    };
    const std::uint8_t choices[] = {3, 0, 2, 1, 3, 7};
    std::filesystem::create_directories(argv[1]);
    for (const JpegShape& shape : shapes) {
        std::vector<std::uint8_t> bytes = velka::test::EncodeJpeg(shape);
        std::ofstream out(std::filesystem::path(argv[1]) / shape.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.write(reinterpret_cast<const char*>(choices), sizeof choices);
    }
    return 0;
}
