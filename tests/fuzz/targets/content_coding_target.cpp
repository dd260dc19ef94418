// Compressed bodies as servers send them: a chain of one or two deflate or
// gzip decoders (codings chosen by the input) reads the input's bytes from a
// source that hands them out in slices of chosen sizes, into output buffers
// of chosen sizes, with input buffers of a chosen capacity; then the source
// ends. Headers, members, trailers and the compressed data all come from the
// input. A chain that ends without failure must give the same bytes as the
// same chain reading everything at once into large buffers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/containers/list_head.h"
#include "fuzz_input.h"
#include "network/http/data_decoder.h"
#include "tests/netbase/text_connection.h"

using namespace velka;

namespace {

// Output beyond this is not read: the ratio of a coding may be large.
constexpr std::size_t kOutputLimit = 1 << 22;

struct Result {
    std::string output;
    bool failed = false;
    bool ended = false;
};

// Reads the bytes through a chain of the codings; slices and buffer sizes
// come from the sizes given (empty: everything at once, large buffers).
Result Decode(const std::vector<ContentCoding>& codings, std::uint32_t capacity, const std::vector<std::uint8_t>& bytes,
              const std::vector<std::uint8_t>& sizes) {
    ListHead chain;
    for (ContentCoding coding : codings) {
        DataDecoder* decoder = nullptr;
        if (DataDecoder::Create(coding, capacity, decoder) < 0) std::abort();
        decoder->AppendTo(&chain);
    }
    auto* first = static_cast<DataDecoder*>(chain.First());
    // The source hands out the current slice.
    velka::test::TextConnection source;
    Result result;
    std::vector<char> buffer(sizes.empty() ? 65536 : 4096);
    std::size_t at = 0;
    std::size_t turn = 0;
    auto next_size = [&](std::size_t whole) -> std::size_t {
        if (sizes.empty()) return whole;
        return 1 + sizes[turn++ % sizes.size()] % whole;
    };
    bool source_ended = false;
    for (int idle = 0; idle < 4 && result.output.size() < kOutputLimit;) {
        if (!source_ended && source.data.empty()) {
            if (at < bytes.size()) {
                const std::size_t piece = next_size(bytes.size() - at);
                source.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(at + piece));
                at += piece;
            } else {
                source_ended = true;
            }
        }
        const auto room = static_cast<std::uint32_t>(next_size(buffer.size()));
        bool source_read = false;
        const std::uint32_t count =
            first->ReadFromLayer(buffer.data(), room, source_ended ? nullptr : &source, source_read);
        if (count > room) std::abort();
        result.output.append(buffer.data(), count);
        if (first->IsFailed() || first->IsEnded()) break;
        idle = count || source_read || !source_ended ? 0 : idle + 1;
    }
    result.failed = first->IsFailed();
    result.ended = first->IsEnded();
    chain.DeleteAll();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    std::vector<ContentCoding> codings;
    const unsigned count = 1 + input.TakeChoice(1);
    for (unsigned i = 0; i < count; ++i)
        codings.push_back(input.TakeFlag() ? ContentCoding::kGzip : ContentCoding::kDeflate);
    const std::uint32_t capacity = DataDecoder::kMinimumCapacity * (1 + input.TakeChoice(7));
    const std::vector<std::uint8_t> sizes = input.TakeChoices(8);
    const std::vector<std::uint8_t> bytes = input.TakeRest();

    const Result sliced = Decode(codings, capacity, bytes, sizes);
    const Result whole = Decode(codings, capacity, bytes, {});
    const bool complete = sliced.output.size() < kOutputLimit && whole.output.size() < kOutputLimit;
    if (complete && sliced.ended && whole.ended && !sliced.failed && !whole.failed && sliced.output != whole.output)
        std::abort();
    return 0;
}
