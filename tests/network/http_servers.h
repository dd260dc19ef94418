#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Peer servers of the HTTP tests, each a child process on a free port of
// 127.0.0.1 with its files in a temporary folder, stopped by its process id.

// A page for the servers to serve: a heading, a paragraph long enough to
// wrap on the small screen and a list.
inline constexpr char kPlainPage[] =
    "<html><head><title>Plain page</title></head><body><h1>Plain page</h1>"
    "<p>A page served over http, with a paragraph long enough to wrap on the small screen.</p>"
    "<ul><li>One</li><li>Two</li></ul></body></html>\n";

// A child process; Stop (or the destructor) ends it with SIGTERM.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs the program; with read_line, the first line it prints is kept.
    bool Start(const std::vector<std::string>& arguments, bool read_line);
    void Stop();
    const std::string& FirstLine() const { return first_line_; }
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    std::string first_line_;
};

// A folder of the temporary directory, removed with its contents.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;

private:
    std::string path_;
};

// A port of 127.0.0.1 that nothing listens on right now.
std::uint16_t FreePort();
// Whether a connection to the port is taken, tried until the time is up.
bool WaitForPort(std::uint16_t port, int timeout_ms = 5000);

// Makes key.pem and cert.pem for the name localhost in the folder with
// openssl: a self-signed certificate, or one issued by a test authority
// made beside it (ca.crt, ca.key). Whether openssl made them.
bool MakeLocalhostCertificate(const std::string& folder, bool with_authority);

// nginx from Debian with a configuration of its own: keep-alive, gzip for
// text/plain below /gz/ (answered chunked), and an access log that shows the
// connection and its request number, the request line and the headers
// that matter here.
class NginxServer {
public:
    // More location blocks of the server, set before Start.
    std::string locations;
    bool Start();
    std::uint16_t Port() const { return port_; }
    // A file of the document root.
    void AddFile(const std::string& name, const std::string& content) const;
    // The access log: one line per request, "CONNECTION REQUEST_NUMBER
    // "REQUEST LINE" "Connection" "TE" "Accept-Encoding" "Host" "Cookie"
    // "If-None-Match" "If-Modified-Since" "Range" "STATUS"".
    std::vector<std::string> AccessLog() const;
    const std::string& Folder() const { return folder_.Path(); }

private:
    TemporaryFolder folder_;
    ChildProcess process_;
    std::uint16_t port_ = 0;
};

// lighttpd from Debian with its Digest authentication (mod_auth): every
// path below /private/ needs the user "alice" with the password
// "wonderland" in the realm "Velka digest". It offers SHA-256 first and
// MD5 second, with qop "auth" (it speaks neither MD5-sess nor auth-int).
class LighttpdServer {
public:
    bool Start();
    std::uint16_t Port() const { return port_; }
    // A file of the document root.
    void AddFile(const std::string& name, const std::string& content) const;

private:
    TemporaryFolder folder_;
    ChildProcess process_;
    std::uint16_t port_ = 0;
};

// The scripted server of scripted_http_server.py with a table of answers.
class ScriptedServer {
public:
    struct Request {
        int connection;
        std::string raw;
    };
    bool Start(const std::string& table_json);
    std::uint16_t Port() const { return port_; }
    // The requests recorded so far, in order of arrival.
    std::vector<Request> Requests() const;
    // How many requests are recorded, without reading them back: cheap
    // enough to ask while a large request comes in.
    std::size_t RequestCount() const;

private:
    TemporaryFolder folder_;
    ChildProcess process_;
    std::uint16_t port_ = 0;
};

// The server of multipart_echo_server.py: request bodies read by Python's
// email package and answered as lines; server-push pages on /push.
class EchoServer {
public:
    bool Start();
    std::uint16_t Port() const { return port_; }
    // The request heads received so far, one JSON string each.
    std::string Heads() const { return folder_.Read("heads.log"); }

private:
    TemporaryFolder folder_;
    ChildProcess process_;
    std::uint16_t port_ = 0;
};

// tinyproxy from Debian with a configuration of its own.
class TinyProxy {
public:
    bool Start();
    std::uint16_t Port() const { return port_; }

private:
    TemporaryFolder folder_;
    ChildProcess process_;
    std::uint16_t port_ = 0;
};
