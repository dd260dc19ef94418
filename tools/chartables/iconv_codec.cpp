#include "iconv_codec.h"

namespace velka::chartables {

namespace {

// Runs the converter over the input and flushes it, so that converters that
// hold a base letter back for a combining mark give it out. Answers the
// output, or nothing when the input is not wholly valid.
bool RunWhole(iconv_t converter, const std::uint8_t* input, std::size_t size,
              std::vector<std::uint8_t>& output) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    output.assign(64, 0);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input));
    std::size_t in_left = size;
    char* out = reinterpret_cast<char*>(output.data());
    std::size_t out_left = output.size();
    if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
        return false;
    if (iconv(converter, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) return false;
    output.resize(output.size() - out_left);
    return true;
}

}  // namespace

IconvCodec::IconvCodec(std::string charset)
    : charset_(std::move(charset)),
      decoder_(iconv_open("UTF-32LE", charset_.c_str())),
      encoder_(iconv_open(charset_.c_str(), "UTF-32LE")) {}

IconvCodec::~IconvCodec() {
    if (decoder_ != kNone) iconv_close(decoder_);
    if (encoder_ != kNone) iconv_close(encoder_);
}

std::int32_t IconvCodec::Decode(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::uint8_t> output;
    if (!RunWhole(decoder_, bytes, size, output) || output.size() != 4) return -1;
    return static_cast<std::int32_t>(output[0] | output[1] << 8 | output[2] << 16 | output[3] << 24);
}

std::vector<std::uint8_t> IconvCodec::Encode(char32_t code_point) {
    const std::uint8_t input[4] = {
        static_cast<std::uint8_t>(code_point), static_cast<std::uint8_t>(code_point >> 8),
        static_cast<std::uint8_t>(code_point >> 16), static_cast<std::uint8_t>(code_point >> 24)};
    std::vector<std::uint8_t> output;
    if (!RunWhole(encoder_, input, sizeof input, output)) output.clear();
    return output;
}

}  // namespace velka::chartables
