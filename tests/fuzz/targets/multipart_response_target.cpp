// Multipart response bodies as servers stream them: the boundary (or none,
// to be learnt) and the body come from the input, fed in slices the input
// chooses, and every part is taken and read as the load state does; the
// parser must stay within its capacity.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "network/http/multipart_response_parser.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const unsigned boundary_length = input.TakeChoice(15);
    const std::vector<std::uint8_t> slices = input.TakeChoices(16);
    const std::vector<std::uint8_t> boundary_bytes = input.TakeBytes(boundary_length);
    const std::vector<std::uint8_t> rest = input.TakeRest();
    const std::string boundary(boundary_bytes.begin(), boundary_bytes.end());
    const std::string body(rest.begin(), rest.end());
    const std::vector<std::size_t> pieces = fuzz::PieceSizes(slices, body.size(), 300);

    try {
        MultipartResponseParser parser(nullptr);
        parser.Init(boundary.empty() ? nullptr : boundary.c_str(), 1, UrlHandle());
        std::size_t position = 0;
        std::size_t piece = 0;
        bool ended = false;
        for (int turns = 0; turns < 1000000; ++turns) {
            const std::size_t limit = std::min(body.size(), position + (piece < pieces.size() ? pieces[piece] : body.size()));
            ++piece;
            parser.FillFromSource([&](char* buffer, std::uint32_t room) {
                const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(room, limit - position));
                std::memcpy(buffer, body.data() + position, count);
                position += count;
                return count;
            });
            if (parser.Count() > parser.Capacity()) std::abort();
            for (;;) {
                if (parser.EndPart(true)) (void)parser.EndPart(false);
                char block[61];
                if (parser.ReadPartData(block, sizeof block)) continue;
                if (!parser.EndPart(true)) break;
            }
            (void)parser.PartContentCoding();
            if (position < body.size()) continue;
            if (ended) break;
            parser.SetSourceEnded();
            ended = true;
        }
        if (!parser.IsFinished()) std::abort();
    } catch (int) {
        // Out of memory: the body is given up.
    }
    return 0;
}
