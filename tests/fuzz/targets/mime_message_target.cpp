// Whole MIME messages (mail, news, MHTML) through the decoder tree and the
// display markup, fed in blocks of fuzz-chosen sizes, with the plain-text
// preference chosen too; the display document is written after every
// block as the URL layer does. A part application/ms-tnef reaches the TNEF
// decoder. Any input must end in bounded time and memory without a crash,
// with a finished display document.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/memory/memory_manager.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "network/mime/mime_decoder.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

using namespace velka;

namespace {

class Registry : public MimePartRegistry {
public:
    void AddPartUrl(const UrlHandle& url, bool shown, bool hidden) override {
        (void)shown;
        (void)hidden;
        urls.push_back(url);
    }
    std::vector<UrlHandle> urls;
};

void Run(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& choices, bool prefer_plain) {
    UrlHandle document;
    GlobalUrlManager->GetUrl(u"http://mail.test/message", document);
    if (document.IsEmpty() || !document.Record()->EnsureLoadState()) return;
    Registry registry;
    {
        MimeDecoder decoder(MimeDecoder::kAttachments);
        decoder.SetPreferPlainText(prefer_plain ? 1 : 0);
        decoder.SetDefaultBaseUrl(document);
        const char* data = reinterpret_cast<const char*>(bytes.data());
        std::size_t at = 0;
        for (std::size_t piece : fuzz::PieceSizes(choices, bytes.size(), 4096)) {
            decoder.AppendData(data + at, static_cast<unsigned>(piece));
            at += piece;
            try {
                decoder.WriteDisplayDocument(document, &registry);
            } catch (int) {
            }
        }
        decoder.FinishDecoding();
        try {
            decoder.WriteDisplayDocument(document, &registry);
        } catch (int) {
        }
        if (!decoder.IsDone()) {
            std::fprintf(stderr, "mime message: the display document did not end\n");
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    if (!GlobalMemoryManager && MemoryManager::Create(GlobalMemoryManager) != 0) return 0;
    fuzz::FuzzInput input(data, size);
    const bool prefer_plain = input.TakeFlag();
    const std::vector<std::uint8_t> choices = input.TakeChoices(8);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    // A URL manager of its own for every message: the part URLs go with it.
    UrlManager* manager = nullptr;
    if (UrlManager::Create(manager) != 0) return 0;
    Run(bytes, choices, prefer_plain);
    delete manager;
    return 0;
}
