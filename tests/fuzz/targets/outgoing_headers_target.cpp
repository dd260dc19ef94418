// Header blocks taken over into a composed block, as a body that brings its
// own header lines is: any bytes, complete or not, with an exclusion set
// chosen by the input; then the block gets parameters from the rest of the
// input (plain, quoted, RFC 2231 sections in a chosen charset) and is
// written into a buffer of exactly its measured length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "netbase/headers/extended_parameter_list.h"
#include "netbase/headers/outgoing_header_list.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const bool complete = input.TakeFlag();
    const auto exclusion = static_cast<HeaderExclusion>(input.TakeChoice(3));
    const bool quote = input.TakeFlag();
    const unsigned charset_choice = input.TakeChoice(3);
    const std::size_t split = input.TakeChoice(0xFFFF);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const std::size_t block_size = bytes.empty() ? 0 : split % (bytes.size() + 1);
    const std::string block(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(block_size));
    const std::string rest(bytes.begin() + static_cast<std::ptrdiff_t>(block_size), bytes.end());

    static const KeywordRow kExtra[] = {{nullptr, 0}, {"X-Drop", 1}};
    static const char* const kCharsets[] = {"utf-8", "iso-8859-1", "US-ASCII", "windows-1252"};
    try {
        OutgoingHeaderList list;
        const std::size_t taken = list.ParseHeaderBlock(block.data(), block.size(), complete, exclusion, kExtra, 2);
        if (taken > block.size() + 1) std::abort();
        list.AddHeaderParameter("Content-Disposition", rest.c_str(), rest.c_str(), quote);
        auto* parameter = new ExtendedParameterList;
        list.AddHeaderElement("Content-Disposition", parameter);
        parameter->AddEncodedParameter("filename", rest.data(), static_cast<int>(rest.size()),
                                       kCharsets[charset_choice]);
        const std::u16string wide = fuzz::WidenUtf8(std::vector<std::uint8_t>(rest.begin(), rest.end()));
        list.AddHeaderParameter2231("Content-Type", "name", wide.c_str(), kCharsets[charset_choice]);
        std::string out(list.GetLength(), '\0');
        if (list.Write(out.data()) != out.data() + out.size()) std::abort();
    } catch (int) {
        // Out of memory or an overlong name: the block is given up.
    }
    return 0;
}
