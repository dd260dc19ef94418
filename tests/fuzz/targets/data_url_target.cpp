// data: URLs as pages and documents bring them: the text after "data:" is
// loaded at once (media type, charset, base64 or escapes) and the content is
// read back raw and decoded in its charset.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "url/loading/content_reader.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

using namespace velka;

namespace {

void ReadAll(UrlLoadState* state, bool raw) {
    std::unique_ptr<ContentReader> reader(state->CreateContentReader(nullptr, raw, false, nullptr));
    if (!reader) return;
    bool more = true;
    for (int i = 0; i < 10000 && more && !reader->IsReplaced(); ++i) {
        std::uint32_t count = reader->RetrieveData(more);
        reader->ConsumeData(raw ? count : count & ~1u);
        if (!count && more) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const std::u16string text = u"data:" + fuzz::WidenUtf8(input.TakeRest());
    UrlManager* manager = nullptr;
    if (UrlManager::Create(manager) != 0) std::abort();
    {
        UrlHandle url;
        manager->GetUrl(text.c_str(), url);
        UrlRecord* record = url.Record();
        if (record->LoadLocalContent(false) == 1 && record->LoadState()) {
            ReadAll(record->LoadState(), true);
            ReadAll(record->LoadState(), false);
        }
    }
    delete manager;
    return 0;
}
