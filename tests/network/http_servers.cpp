/*
 * Runs real servers and a proxy as child processes for network tests to talk to. A Start method
 * puts the files its program needs into a TemporaryFolder, launches it through ChildProcess and
 * learns the port in one of two ways. For nginx, lighttpd and tinyproxy it picks one with
 * FreePort, writes it into the configuration and polls with WaitForPort; the Python scripts print
 * theirs as their first line. Results come back through the logs left in the folder. The server
 * classes declare the folder before the process, so destruction stops the process before its files
 * go.
 */
#include "http_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// An upper bound, used both for a child's first line and for a port to open; either wait ends as
// soon as the server answers.
constexpr int kStartTimeoutMs = 30000;

}  // namespace

// Without read_line, true means only that the fork worked: a program that can't be executed shows
// up later, when WaitForPort runs out of time. With read_line the call blocks until the line is
// there, and a child that ends without printing gives false.
bool ChildProcess::Start(const std::vector<std::string>& arguments, bool read_line) {
    int output[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the executed program, and out of other children
    // started meanwhile.
    if (read_line && pipe2(output, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // The server ends with the test, also when the test dies.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The copy made by dup2 doesn't carry the close-on-exec flag, so standard output stays
        // open across execvp while the original ends close.
        if (read_line) dup2(output[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            if (!read_line) dup2(null, STDOUT_FILENO);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, which must not run twice.
        _exit(127);
    }
    if (!read_line) return true;
    // The parent has to drop its own write end, or read would never see the end of the pipe when
    // the child dies early.
    close(output[1]);
    // A loaded machine may take seconds to start an interpreter.
    char c = 0;
    // The time limit counts anew for each character, not for the whole line. Reading one byte at a
    // time stops exactly at the line break, which isn't stored.
    pollfd ready{output[0], POLLIN, 0};
    while (poll(&ready, 1, kStartTimeoutMs) == 1 && read(output[0], &c, 1) == 1 && c != '\n') first_line_ += c;
    close(output[0]);
    if (first_line_.empty()) Stop();
    return !first_line_.empty();
}

void ChildProcess::Stop() {
    // This guard matters: kill with -1 would signal every process the user may signal, and 0 the
    // test's own group. It also makes a second Stop, such as the destructor's, do nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits without a time limit until the child is gone, so no zombie remains and its files are
    // no longer in use when the folder is removed.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// mkdtemp replaces the six X in place, hence the writable string. If it fails, path_ stays empty,
// which the Start methods with a configuration file check for.
TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velka-http-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// Replaces an existing file and makes missing folders on the way, so "html/gz/a.txt" works at
// once. The stream is a temporary that closes at the end of its statement, so the content is
// written out before a server starts.
void TemporaryFolder::Write(const std::string& name, const std::string& content) const {
    const std::filesystem::path file = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// A file that can't be opened reads as empty text, so a log not yet created counts as no requests.
std::string TemporaryFolder::Read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binds to port 0, which makes the kernel choose a free port, and reads the choice back with
// getsockname. Returns 0 when either call fails.
std::uint16_t FreePort() {
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(handle);
    return port;
}

bool WaitForPort(std::uint16_t port, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        // Every attempt takes a new socket, because one whose connect failed can't be portably
        // reused. The probe sends nothing: the server just sees a connection open and close.
        const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const bool connected = connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(handle);
        if (connected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The folder goes into the shell command within single quotes, so its path must not contain one.
// The steps are chained with &&, so the first that fails decides the result.
bool MakeLocalhostCertificate(const std::string& folder, bool with_authority) {
    const std::string self_signed =
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 30 -subj /CN=localhost";
    // Three steps: the authority's own certificate, a key with a signing request for localhost,
    // and the certificate signed with ca.key. The serial number is given outright, so no serial
    // file is needed.
    const std::string issued =
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 30"
        " -subj '/CN=Test Authority' -addext basicConstraints=critical,CA:TRUE"
        " && openssl req -newkey rsa:2048 -nodes -keyout key.pem -out cert.csr -subj /CN=localhost"
        " && openssl x509 -req -in cert.csr -CA ca.crt -CAkey ca.key -set_serial 2 -days 30 -out cert.pem";
    const std::string command =
        "cd '" + folder + "' && (" + (with_authority ? issued : self_signed) + ") >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Reads locations once, while writing the configuration, so later changes have no effect. It also
// writes html/index.html, replacing one added before.
bool NginxServer::Start() {
    const std::string& prefix = folder_.Path();
    if (prefix.empty()) return false;
    port_ = FreePort();
    std::ostringstream conf;
    // With no daemon and no master process, nginx stays the very process that was forked, so
    // Stop's signal reaches it. The temporary paths keep it from writing outside the folder.
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "error_log " << prefix << "/error.log;\npid " << prefix << "/nginx.pid;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n"
         << "  log_format velka '$connection $connection_requests \"$request\" \"$http_connection\" \"$http_te\" "
            "\"$http_accept_encoding\" \"$http_host\" \"$http_cookie\" \"$http_if_none_match\" "
            "\"$http_if_modified_since\" \"$http_range\" \"$status\"';\n"
         << "  access_log " << prefix << "/access.log velka;\n"
         << "  client_body_temp_path " << prefix << "/body;\n"
         << "  proxy_temp_path " << prefix << "/proxy;\n"
         << "  fastcgi_temp_path " << prefix << "/fastcgi;\n"
         << "  uwsgi_temp_path " << prefix << "/uwsgi;\n"
         << "  scgi_temp_path " << prefix << "/scgi;\n"
         << "  types { text/plain txt; text/html html; text/css css; image/gif gif; image/png png; application/octet-stream bin; }\n"
         << "  keepalive_requests 1000;\n  keepalive_timeout 60;\n"
         << "  gzip_types text/plain text/css;\n  gzip_min_length 1;\n"
         << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << prefix << "/html;\n"
         << "    location / { }\n    location /gz/ { gzip on; }\n"
         << locations << "  }\n}\n";
    folder_.Write("nginx.conf", conf.str());
    folder_.Write("html/index.html", "<p>hello</p>\n");
    if (!process_.Start({"nginx", "-p", prefix, "-e", prefix + "/error.log", "-c", prefix + "/nginx.conf"}, false))
        return false;
    return WaitForPort(port_, kStartTimeoutMs);
}

bool LighttpdServer::Start() {
    const std::string& prefix = folder_.Path();
    if (prefix.empty()) return false;
    port_ = FreePort();
    std::ostringstream conf;
    // The realm stands in auth.require, in the users line and inside that line's hash. All three
    // must agree, or the login fails.
    conf << "server.document-root = \"" << prefix << "/html\"\n"
         << "server.bind = \"127.0.0.1\"\nserver.port = " << port_ << "\n"
         << "server.errorlog = \"" << prefix << "/error.log\"\n"
         << "server.modules = (\"mod_auth\", \"mod_authn_file\")\n"
         << "mimetype.assign = (\".html\" => \"text/html\")\n"
         << "auth.backend = \"htdigest\"\n"
         << "auth.backend.htdigest.userfile = \"" << prefix << "/users\"\n"
         << "auth.require = (\"/private/\" => (\"method\" => \"digest\", \"realm\" => \"Velka digest\", "
            "\"require\" => \"valid-user\", \"algorithm\" => \"SHA-256|MD5\"))\n";
    folder_.Write("lighttpd.conf", conf.str());
    // htdigest: user, realm and MD5("alice:Velka digest:wonderland").
    folder_.Write("users", "alice:Velka digest:b3f2e65b36341b0044bf6729ac8aa491\n");
    folder_.Write("html/index.html", "<p>open</p>\n");
    // -D keeps lighttpd in the foreground, so the process id held by process_ remains the
    // server's.
    if (!process_.Start({"lighttpd", "-D", "-f", prefix + "/lighttpd.conf"}, false)) return false;
    return WaitForPort(port_, kStartTimeoutMs);
}

void LighttpdServer::AddFile(const std::string& name, const std::string& content) const {
    folder_.Write("html/" + name, content);
}

// Names are relative to the document root: "gz/a.txt" is served as /gz/a.txt, where gzip is on.
void NginxServer::AddFile(const std::string& name, const std::string& content) const {
    folder_.Write("html/" + name, content);
}

std::vector<std::string> NginxServer::AccessLog() const {
    std::vector<std::string> lines;
    std::istringstream log(folder_.Read("access.log"));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

bool ScriptedServer::Start(const std::string& table_json) {
    folder_.Write("table.json", table_json);
    const std::string script = std::string(VELKA_SOURCE_DIR) + "/tests/network/scripted_http_server.py";
    if (!process_.Start({"python3", script, folder_.Path() + "/table.json", folder_.Path() + "/requests.log"}, true))
        return false;
    // A first line such as "40123" becomes the port; text that isn't a number gives 0 and so a
    // failed start.
    port_ = static_cast<std::uint16_t>(std::atoi(process_.FirstLine().c_str()));
    return port_ != 0;
}

bool EchoServer::Start() {
    const std::string script = std::string(VELKA_SOURCE_DIR) + "/tests/network/multipart_echo_server.py";
    if (!process_.Start({"python3", script, folder_.Path() + "/heads.log"}, true)) return false;
    port_ = static_cast<std::uint16_t>(std::atoi(process_.FirstLine().c_str()));
    return port_ != 0;
}

// Counts line ends, one per record. Line breaks inside a request are escaped in the log and don't
// count, nor does a record whose line end isn't written yet.
std::size_t ScriptedServer::RequestCount() const {
    const std::string log = folder_.Read("requests.log");
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
}

std::vector<ScriptedServer::Request> ScriptedServer::Requests() const {
    std::vector<Request> requests;
    std::istringstream log(folder_.Read("requests.log"));
    for (std::string line; std::getline(log, line);) {
        // {"connection": N, "raw": "..."} with JSON escapes in the text.
        Request request{std::atoi(line.c_str() + line.find(':') + 1), {}};
        // The searched text is 8 characters long, so at lands on the first character of the value.
        // This relies on the log's exact spacing.
        std::size_t at = line.find("\"raw\": \"") + 8;
        for (; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] != '\\') {
                request.raw += line[at];
                continue;
            }
            // Stepping over the escaped character here keeps an escaped quote from ending the
            // loop.
            const char escape = line[++at];
            if (escape == 'r') request.raw += '\r';
            else if (escape == 'n') request.raw += '\n';
            else if (escape == 't') request.raw += '\t';
            else if (escape == 'u') {
                request.raw += static_cast<char>(std::strtol(line.substr(at + 1, 4).c_str(), nullptr, 16));
                at += 4;
            } else request.raw += escape;
        }
        requests.push_back(request);
    }
    return requests;
}

bool TinyProxy::Start() {
    const std::string& prefix = folder_.Path();
    if (prefix.empty()) return false;
    port_ = FreePort();
    std::ostringstream conf;
    conf << "User root\nGroup root\nPort " << port_ << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 32\n"
         << "LogLevel Error\nLogFile \"" << prefix << "/tinyproxy.log\"\n"
         << "PidFile \"" << prefix << "/tinyproxy.pid\"\nAllow 127.0.0.1\nDisableViaHeader Yes\n";
    folder_.Write("tinyproxy.conf", conf.str());
    // -d keeps tinyproxy in the foreground, so Stop signals the proxy itself.
    if (!process_.Start({"tinyproxy", "-d", "-c", prefix + "/tinyproxy.conf"}, false)) return false;
    return WaitForPort(port_, kStartTimeoutMs);
}
