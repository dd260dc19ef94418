// Header blocks as servers and messages send them: any bytes split into
// header lines (continuations, lines without a colon, stray line ends),
// with or without the table of known names, parsed in a copy or in place;
// then headers are looked up, copied, taken over and their values parsed
// into parameters with flags chosen by the input.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "netbase/headers/header_parameter_list.h"
#include "netbase/headers/received_header_list.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const bool known = input.TakeFlag();
    const bool in_place = input.TakeFlag();
    const int flags = static_cast<int>(input.TakeChoice(0xFFFF)) & 0x107F;
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    std::string text(bytes.begin(), bytes.end());

    ReceivedHeaderList list;
    if (known) list.SetKnownNames(kKnownHttpHeaderNames, kKnownHttpHeaderCount);
    if (in_place) (void)list.ParseHeaderBlock(text.data(), ReceivedHeaderList::kBorrowText);
    else (void)list.ParseHeaderBlock(text.c_str());

    ReceivedHeaderList copies;
    for (ReceivedHeader* header = list.First(); header; header = header->Next()) {
        if (HeaderParameterList* parameters = header->GetParameters(nullptr, 0, flags))
            (void)parameters->GetParameter("charset");
        (void)copies.AddCopy(*header);
    }
    for (const char* name : {"Content-Type", "set-cookie", "X-Other", ""}) {
        for (int mode = 1; mode <= 2; ++mode) {
            for (const ReceivedHeader* header = list.FindHeader(name, nullptr, mode); header;
                 header = list.FindHeader(name, header, mode))
                (void)header->Value();
        }
    }
    if (!known) list.SetKnownNames(kKnownHttpHeaderNames, kKnownHttpHeaderCount);
    ReceivedHeaderList taken;
    taken.TakeOver(copies);
    (void)taken.FindHeader(nullptr, taken.First());
    return 0;
}
