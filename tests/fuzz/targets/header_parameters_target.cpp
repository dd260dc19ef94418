// Header values as servers and messages bring them: any bytes parsed into
// parameter lists with flags chosen by the input (separators, quoting,
// lenient blanks, value-only items, a bare first item, RFC 2231 sections),
// 8-bit or 16-bit, copied or in place; then the items are looked up.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "fuzz_input.h"
#include "netbase/headers/header_parameter_list.h"

using namespace velka;

namespace {

// Applied to a 16-bit choice, this keeps the low eight bits and bit 12, so 0x2F01 becomes 0x0001.
// The buffer flags are added separately at the Parse calls.
constexpr int kFlagMask = 0x10FF;
// The length of this table is passed by hand as 5 where the list is made, so the two must change
// together.
const char* const kKnown[] = {"charset", "name", "nonce", "realm", "type"};

void Walk(const HeaderParameterList& list) {
    std::size_t total = 0;
    for (const HeaderParameter* item = list.First(); item; item = item->Next()) {
        // An item may have no name and then adds nothing; otherwise strlen reads the name up to
        // its terminator.
        total += item->Name() ? std::strlen(item->Name()) : 0;
        total += static_cast<std::size_t>(item->ValueLength());
        (void)item->GetCharset();
        (void)item->GetLanguage();
    }
    for (int rule = 0; rule < 3; ++rule) {
        for (const char* name : {"charset", "Name", "", "x*"}) {
            // Each item found is handed back as the place to go on from, so repeated names are all
            // visited and the loop ends when the lookup returns null.
            for (const HeaderParameter* item = list.GetParameter(name, rule); item;
                 item = list.GetParameter(name, rule, item, true))
                ++total;
        }
    }
    (void)list.GetParameter(nullptr, 0, list.First());
    (void)total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const bool wide = input.TakeFlag();
    // Ranges from 0 to 2: plain, borrowed or handed over. The wide branch has no handover, so 2
    // parses there as 0 does.
    const unsigned buffer_mode = input.TakeChoice(2);
    const int flags = static_cast<int>(input.TakeChoice(0xFFFF)) & kFlagMask;
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    if (wide) {
        std::u16string text = fuzz::WidenUtf8(bytes);
        WideHeaderParameterList list;
        if (buffer_mode == 1) {
            (void)list.Parse(text.data(), flags | HeaderParameterFlags::kBorrowBuffer);
        } else {
            (void)list.Parse(text.c_str(), flags);
        }
        for (const WideHeaderParameter* item = list.First(); item; item = item->Next()) (void)item->Name();
        return 0;
    }
    std::string text(bytes.begin(), bytes.end());
    // Declared after the text, so it is destroyed first and a borrowed buffer outlives the list.
    HeaderParameterList list(kKnown, 5);
    if (buffer_mode == 2) {
        // The extra byte holds the terminator, so even empty input allocates one byte. kTakeBuffer
        // passes ownership on, hence no release here.
        auto* owned = static_cast<char*>(AllocateOrThrow(text.size() + 1));
        std::memcpy(owned, text.c_str(), text.size() + 1);
        (void)list.Parse(owned, flags | HeaderParameterFlags::kTakeBuffer);
    } else if (buffer_mode == 1) {
        (void)list.Parse(text.data(), flags | HeaderParameterFlags::kBorrowBuffer);
    } else {
        (void)list.Parse(text.c_str(), flags);
    }
    Walk(list);
    return 0;
}
