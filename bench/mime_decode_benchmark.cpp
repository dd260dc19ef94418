// mime_decode_benchmark [MEGABYTES]
//
// Writes a message of MEGABYTES (default 50) with ten Base64 attachments
// (Python's email package), decodes it into part URLs with the MIME
// decoder as the URL layer feeds it (blocks of 64 KB, the parts stored in
// temporary file stores of a cache folder), and unpacks the same file with
// munpack (Debian's mpack). Reports both times and their ratio: the decoder
// should take at most 1.5 times munpack's. Build it in a release build
// folder; mpack comes from scripts/setup.sh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory_manager.h"
#include "network/mime/mime_decoder.h"
#include "platform/host/file_system.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

#include <unistd.h>

using namespace velka;

namespace {

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string megabytes = argc > 1 ? argv[1] : "50";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velka-mime-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "munpack");
    const std::string message_path = (folder / "message.eml").string();
    if (std::system(("python3 " VELKA_SOURCE_DIR "/bench/mime_decode_benchmark.py " + message_path + " " + megabytes)
                        .c_str()) != 0) {
        std::fprintf(stderr, "cannot write the message\n");
        return 1;
    }
    std::ifstream in(message_path, std::ios::binary);
    const std::string message((std::istreambuf_iterator<char>(in)), {});

    host::SetDeviceRoot(folder.string());
    if (MemoryManager::Create(GlobalMemoryManager) != 0) return 1;
    UrlManager* manager = nullptr;
    if (UrlManager::Create(manager) != 0 || manager->SetCacheFolder(u"\\cache", true) < 0) return 1;

    std::size_t parts = 0;
    std::uint64_t stored = 0;
    const double decoder_time = Seconds([&] {
        MimeDecoder decoder(MimeDecoder::kAttachments);
        constexpr std::size_t kBlock = 65536;
        for (std::size_t at = 0; at < message.size(); at += kBlock)
            decoder.AppendData(message.data() + at,
                               static_cast<unsigned>(std::min(kBlock, message.size() - at)));
        decoder.FinishDecoding();
        for (std::size_t i = 0; i < decoder.ChildCount(); ++i) {
            const UrlHandle& url = decoder.Child(i)->PartUrl();
            if (url.IsEmpty() || !url.Record()->LoadState()) continue;
            ++parts;
            stored += url.Record()->LoadState()->GetContentSize();
        }
    });
    const double munpack_time = Seconds([&] {
        const std::string command =
            "munpack -q -C " + (folder / "munpack").string() + " " + message_path + " > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "munpack failed\n");
    });
    std::printf("message: %.1f MB, %zu parts, %.1f MB stored\n", message.size() / 1048576.0, parts,
                stored / 1048576.0);
    std::printf("decoder: %.3f s (%.1f MB/s)\n", decoder_time, message.size() / 1048576.0 / decoder_time);
    std::printf("munpack: %.3f s\n", munpack_time);
    std::printf("ratio decoder/munpack: %.2f (at most 1.5 wanted)\n", decoder_time / munpack_time);
    delete manager;
    delete GlobalMemoryManager;
    GlobalMemoryManager = nullptr;
    std::filesystem::remove_all(folder);
    return 0;
}
