// http_download_benchmark [MEGABYTES]
//
// Downloads a file of MEGABYTES (default 100) from nginx on 127.0.0.1 with
// one HTTP request through the server manager, as the load handler would,
// once plain and once gzip-coded (nginx compresses on the fly and answers
// chunked), and fetches the same bytes with curl. Reports the times, their
// ratio (the request should take at most 1.5 times curl's), and the peak
// resident memory of a child that downloads 10 MB beside one that
// downloads the whole size: the body is streamed, so the peaks should not
// grow with it. Build it in a release build folder.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/messages/message_ids.h"
#include "download_bench_support.h"
#include "http_servers.h"
#include "network/chain/server_manager.h"
#include "network/http/http_request.h"
#include "network/http/request_target.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/startup/core_startup.h"
#include "platform/shell_windows.h"
#include "platform/startup/main_window.h"
#include "platform/startup/platform_start.h"
#include "platform/startup/start_routine.h"
#include "platform/platform_message_queue.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;

struct Result {
    double seconds = 0;
    std::uint64_t bytes = 0;
    int error = 0;
};

// One download through the request, in a program set up as the browser's
// main window sets it up.
Result DownloadWithRequest(std::uint16_t port, const std::string& path) {
    std::string root = (std::filesystem::temp_directory_path() / "velka-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) return {0, 0, -1};
    host::DeviceConfig config;
    config.root = root;
    auto system = std::make_unique<host::WindowSystem>(config);
    GlobalPlatformFactory = new HostPlatformFactory();
    if (RegisterWindowClasses() != 0) return {0, 0, -1};
    host::CreateWindow(0, kMainWindowClass, kMainWindowTitle, host::kWsClipChildren, host::kUseDefault,
                       host::kUseDefault, host::kUseDefault, host::kUseDefault, nullptr, nullptr);
    CreateServerManager();
    HostRecord* host = nullptr;
    (void)HostRecord::Create("127.0.0.1", host);
    auto* target = new RequestTarget();
    target->connect_host.Set(host);
    target->origin_host.Set(host);
    target->connect_port = port;
    target->origin_port = port;
    (void)target->request_uri.SetText(path.c_str());
    auto* request = new HttpRequest(nullptr, HttpMethod::kGet, target, false);
    (void)request->CreateResponse();
    auto* loader = new CountingLoader(request);
    (void)request->SetCallbacks(loader, nullptr);
    const auto start = std::chrono::steady_clock::now();
    (void)request->Load();
    PumpUntil([&] { return loader->done; });
    Result result{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), loader->bytes,
                  loader->error};
    SafeDeleteProtocolObject(loader);
    DeleteServerManager();
    if (GlobalMainWindowHandle) host::DestroyWindow(GlobalMainWindowHandle);
    ShutDownCore();
    delete host;
    std::filesystem::remove_all(root);
    return result;
}

// The download in a child process: its time, bytes and peak memory.
Result InChild(std::uint16_t port, const std::string& path, long& peak_kb) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {0, 0, -1};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        const Result result = DownloadWithRequest(port, path);
        (void)!write(pipe_ends[1], &result, sizeof result);
        _exit(0);
    }
    close(pipe_ends[1]);
    Result result;
    if (read(pipe_ends[0], &result, sizeof result) != sizeof result) result.error = -1;
    close(pipe_ends[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    peak_kb = usage.ru_maxrss;
    return result;
}

double Curl(std::uint16_t port, const std::string& path, bool gzip) {
    const std::string command = std::string("curl -s -o /dev/null ") + (gzip ? "-H 'Accept-Encoding: gzip' " : "") +
                                "http://127.0.0.1:" + std::to_string(port) + path;
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Text that compresses little, so that the gzip answer is about as long.
std::string RandomText(std::size_t size) {
    std::mt19937_64 random(7);
    std::string text(size, ' ');
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \n";
    for (char& c : text) c = kLetters[random() % (sizeof kLetters - 1)];
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    NginxServer nginx;
    if (!nginx.Start()) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    {
        // The children below start as copies of this process: the text goes
        // before they are made.
        const std::string body = RandomText(megabytes << 20);
        nginx.AddFile("plain.bin", body);
        nginx.AddFile("gz/coded.txt", body);
        nginx.AddFile("small.bin", body.substr(0, 10 << 20));
        nginx.AddFile("gz/small.txt", body.substr(0, 10 << 20));
    }

    int failures = 0;
    struct Case {
        const char* name;
        const char* path;
        const char* small_path;
        bool gzip;
    };
    for (const Case& c : {Case{"plain", "/plain.bin", "/small.bin", false},
                          Case{"gzip, chunked", "/gz/coded.txt", "/gz/small.txt", true}}) {
        const double curl_seconds = Curl(nginx.Port(), c.path, c.gzip);
        long peak_kb = 0;
        long small_peak_kb = 0;
        const Result result = InChild(nginx.Port(), c.path, peak_kb);
        const Result small = InChild(nginx.Port(), c.small_path, small_peak_kb);
        const double ratio = curl_seconds > 0 ? result.seconds / curl_seconds : 0;
        std::printf("%-14s request %.3f s (%llu bytes, error %d), curl %.3f s, ratio %.2f; peak %ld KB for %zu MB, "
                    "%ld KB for 10 MB\n",
                    c.name, result.seconds, static_cast<unsigned long long>(result.bytes), result.error, curl_seconds,
                    ratio, peak_kb, megabytes, small_peak_kb);
        if (result.error != 0 || small.error != 0 || ratio > 1.5) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
