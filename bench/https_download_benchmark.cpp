// https_download_benchmark [MEGABYTES] [CONNECTIONS]
//
// Downloads a file of MEGABYTES (default 20) from openssl s_server -WWW on
// 127.0.0.1 over TLS 1.0 with AES128-SHA, with one HTTPS request through the
// server manager as the load handler would, then makes CONNECTIONS (default
// 100) requests for a small page, each on a new connection: first with full
// handshakes (the sessions are forgotten before each), then resuming the
// session. curl does the same with the same version and suite (--no-sessionid
// for the full handshakes). Reports the times and their ratios; each should
// be at most 1.5. Build it in a release build folder; openssl and curl come
// from scripts/setup.sh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "core/messages/message_ids.h"
#include "download_bench_support.h"
#include "http_servers.h"
#include "launcher_run.h"
#include "network/chain/server_manager.h"
#include "network/http/http_request.h"
#include "network/http/request_target.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/platform_message_queue.h"
#include "platform/shell_windows.h"
#include "platform/startup/core_startup.h"
#include "platform/startup/main_window.h"
#include "platform/startup/platform_start.h"
#include "platform/startup/start_routine.h"
#include "security/objects/crypto_library.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/protocol/ssl_port_info.h"
#include "security/setup/ssl_connection_makers.h"
#include "security/setup/ssl_library.h"
#include "security/store/security_store.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;

constexpr char kSuite[] = "AES128-SHA:@SECLEVEL=0";

// The program as the browser's main window sets it up, with the secure
// layer and the server's certificate accepted for the host.
class Program {
public:
    Program(const std::string& root, const std::string& certificate_der) {
        host::DeviceConfig config;
        config.root = root;
        system_ = std::make_unique<host::WindowSystem>(config);
        GlobalPlatformFactory = new HostPlatformFactory();
        ready_ = RegisterWindowClasses() == 0;
        host::CreateWindow(0, kMainWindowClass, kMainWindowTitle, host::kWsClipChildren, host::kUseDefault,
                           host::kUseDefault, host::kUseDefault, host::kUseDefault, nullptr, nullptr);
        CreateServerManager();
        RegisterSslConnectionMakers();
        ready_ = ready_ && LoadCryptoProviders() && EnsureSecurityStore() &&
                 HostRecord::Create("localhost", host_) == 0;
        std::ifstream in(certificate_der, std::ios::binary);
        const std::string der((std::istreambuf_iterator<char>(in)), {});
        SslVector24 accepted;
        accepted.Assign(reinterpret_cast<const unsigned char*>(der.data()), static_cast<std::uint32_t>(der.size()));
        AddAcceptedServerCertificate(host_, accepted);
    }
    ~Program() {
        DeleteServerManager();
        ForgetSslSessions();
        UnregisterSslConnectionMakers();
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        if (GlobalMainWindowHandle) host::DestroyWindow(GlobalMainWindowHandle);
        ShutDownCore();
        delete host_;
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] bool Ready() const { return ready_; }
    // The port's session is not resumed any more; what the port learnt of
    // the server stays.
    void ForgetSession(std::uint16_t port) {
        if (SslPortInfo* info = SslPortInfo::FindOrCreate(host_, port)) info->InvalidateSessions();
    }

    // One GET over https: the bytes of its body, or -1 when it failed.
    long long Get(std::uint16_t port, const std::string& path) {
        auto* target = new RequestTarget();
        target->connect_host.Set(host_);
        target->origin_host.Set(host_);
        target->connect_port = port;
        target->origin_port = port;
        (void)target->request_uri.SetText(path.c_str());
        auto* request = new HttpRequest(nullptr, HttpMethod::kGet, target, true);
        (void)request->CreateResponse();
        auto* loader = new CountingLoader(request);
        (void)request->SetCallbacks(loader, nullptr);
        (void)request->Load();
        PumpUntil([&] { return loader->done; });
        const long long bytes = loader->error == 0 ? static_cast<long long>(loader->bytes) : -1;
        SafeDeleteProtocolObject(loader);
        return bytes;
    }

private:
    std::unique_ptr<host::WindowSystem> system_;
    HostRecord* host_ = nullptr;
    bool ready_ = false;
};

double Seconds(const std::function<bool()>& work) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// curl with the same version and suite, fetching the URL count times in one
// run (a new connection each time: s_server -WWW closes after each file).
double Curl(std::uint16_t port, const std::string& path, int count, bool resume) {
    std::string command = std::string("curl -sk --tlsv1.0 --tls-max 1.0 --ciphers '") + kSuite + "' " +
                          (resume ? "" : "--no-sessionid ");
    const std::string url = "https://localhost:" + std::to_string(port) + path;
    for (int i = 0; i < count; ++i) command += "-o /dev/null '" + url + "' ";
    return Seconds([&] { return std::system(command.c_str()) == 0; });
}

std::string RandomBytes(std::size_t size) {
    std::mt19937_64 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
    const int connections = argc > 2 ? std::atoi(argv[2]) : 100;
    TemporaryFolder folder;
    folder.Write("big.bin", RandomBytes(megabytes << 20));
    folder.Write("page.html", "<html><body><p>A small page.</p></body></html>\n");
    int status = -1;
    (void)RunCommand("cd '" + folder.Path() +
                         "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 30"
                         " -subj /CN=localhost 2>&1 && openssl x509 -in cert.pem -outform DER -out cert.der",
                     status);
    if (status != 0) {
        std::fprintf(stderr, "openssl could not make the certificate\n");
        return 1;
    }
    const std::uint16_t port = FreePort();
    ChildProcess server;
    if (!server.Start({"/bin/sh", "-c",
                       "cd '" + folder.Path() + "' && exec openssl s_server -quiet -accept 127.0.0.1:" +
                           std::to_string(port) + " -WWW -tls1 -cipher '" + kSuite + "' -cert cert.pem -key key.pem"},
                      false) ||
        !WaitForPort(port)) {
        std::fprintf(stderr, "openssl s_server did not start\n");
        return 1;
    }
    std::string root = (std::filesystem::temp_directory_path() / "velka-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) return 1;
    int failures = 0;
    {
        Program program(root, folder.Path() + "/cert.der");
        if (!program.Ready()) {
            std::fprintf(stderr, "the program could not be set up\n");
            return 1;
        }
        long long bytes = 0;
        const double download = Seconds([&] { return (bytes = program.Get(port, "/big.bin")) >= 0; });
        const double curl_download = Curl(port, "/big.bin", 1, false);
        double full = Seconds([&] {
            for (int i = 0; i < connections; ++i) {
                program.ForgetSession(port);
                if (program.Get(port, "/page.html") < 0) return false;
            }
            return true;
        });
        const double resumed = Seconds([&] {
            for (int i = 0; i < connections; ++i)
                if (program.Get(port, "/page.html") < 0) return false;
            return true;
        });
        const double curl_full = Curl(port, "/page.html", connections, false);
        const double curl_resumed = Curl(port, "/page.html", connections, true);
        struct Row {
            const char* name;
            double seconds;
            double curl_seconds;
        };
        for (const Row& row : {Row{"download", download, curl_download}, Row{"full handshakes", full, curl_full},
                               Row{"resumed", resumed, curl_resumed}}) {
            const double ratio = row.seconds > 0 && row.curl_seconds > 0 ? row.seconds / row.curl_seconds : 0;
            std::printf("%-16s %.3f s, curl %.3f s, ratio %.2f\n", row.name, row.seconds, row.curl_seconds, ratio);
            if (row.seconds < 0 || row.curl_seconds < 0 || ratio > 1.5) ++failures;
        }
        std::printf("downloaded %lld of %zu bytes; %d connections each\n", bytes, megabytes << 20, connections);
        if (bytes != static_cast<long long>(megabytes << 20)) ++failures;
    }
    std::filesystem::remove_all(root);
    return failures == 0 ? 0 : 1;
}
