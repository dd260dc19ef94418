// URL texts as documents and the address field bring them: a base URL
// parsed alone and a second text resolved against it, shared or unique,
// also from 8 bits, and the resulting names printed in every mode.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

using namespace velka;

namespace {

void PrintEveryWay(const UrlHandle& url) {
    const UrlName& name = url.Record()->Name();
    try {
        for (int mode = kUrlNameFull; mode <= kUrlNameRaw; ++mode) {
            (void)name.GetName(mode, url.GetFragmentName());
            (void)name.GetUniName(mode, url.GetFragmentName());
        }
        (void)name.GetUniPath();
        (void)name.GetUniFileName();
        (void)name.GetUniFileExtension();
        (void)name.GetPort();
    } catch (int) {
        // Out of memory for a printed name.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const bool unique = input.TakeFlag();
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const std::u16string text = fuzz::WidenUtf8(bytes);
    // The base ends at the first line break; the rest is resolved against it.
    const std::size_t split = text.find(u'\n');
    const std::u16string base_text = text.substr(0, split);
    const std::u16string relative = split == std::u16string::npos ? std::u16string() : text.substr(split + 1);
    const std::string narrow(bytes.begin(), bytes.end());

    UrlManager* manager = nullptr;
    if (UrlManager::Create(manager) != 0) std::abort();
    {
        UrlHandle base;
        manager->GetUrl(base_text.c_str(), base);
        PrintEveryWay(base);
        UrlHandle resolved;
        manager->GetRelativeUrl(base, relative.c_str(), unique, resolved);
        PrintEveryWay(resolved);
        UrlHandle from_bytes;
        manager->GetRelativeUrlFrom8Bit(base, narrow.c_str(), unique, from_bytes);
        PrintEveryWay(from_bytes);
    }
    delete manager;
    return 0;
}
