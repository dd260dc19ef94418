// BMP data through the image manager, see image_fuzzing.h.

#include <cstddef>
#include <cstdint>

#include "image_fuzzing.h"
#include "url/records/content_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velka::fuzz::FuzzImageData(data, size, velka::kContentBmp);
}
