// TNEF streams as an application/ms-tnef part brings them, fed in blocks
// of fuzz-chosen sizes: records split anywhere, bad signatures, levels,
// lengths and checksums. Each must end in bounded time and memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/memory_manager.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "network/mime/mime_decoder.h"
#include "url/records/url_manager.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    if (!GlobalMemoryManager && MemoryManager::Create(GlobalMemoryManager) != 0) return 0;
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> choices = input.TakeChoices(8);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    UrlManager* manager = nullptr;
    if (UrlManager::Create(manager) != 0) return 0;
    {
        MimeDecoder decoder(MimeDecoder::kAttachments);
        const std::string header = "Content-Type: application/ms-tnef\r\nContent-Transfer-Encoding: binary\r\n\r\n";
        decoder.AppendData(header.data(), static_cast<unsigned>(header.size()));
        const char* stream = reinterpret_cast<const char*>(bytes.data());
        std::size_t at = 0;
        for (std::size_t piece : fuzz::PieceSizes(choices, bytes.size(), 64)) {
            decoder.AppendData(stream + at, static_cast<unsigned>(piece));
            at += piece;
        }
        decoder.FinishDecoding();
    }
    delete manager;
    return 0;
}
