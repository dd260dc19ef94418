#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The processes of the reliability tests: the launcher and the servers it
// talks to, each a child started here and ended by its process id.

// A child whose output lines are collected by a thread of their own, so
// that the child never blocks on a full pipe and a test can wait for a line.
class LineProcess {
public:
    LineProcess() = default;
    ~LineProcess() { Stop(); }
    LineProcess(const LineProcess&) = delete;
    LineProcess& operator=(const LineProcess&) = delete;

    // Runs the program with the environment's extra variables; standard
    // error goes with standard output.
    bool Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {});
    // Waits until a line that the test accepts has come (true), the child
    // closed its output or the time is up (false).
    bool WaitForLine(const std::function<bool(const std::string&)>& accepts, int timeout_ms);
    std::vector<std::string> Lines() const;
    std::string Output() const;
    // Sends the signal to the child.
    void Signal(int number) const;
    // Waits until the child ended: its exit status, -1 when it ended by a
    // signal, -2 when the time ran out (the child is left running).
    int WaitExit(int timeout_ms);
    // Ends the child with SIGKILL and reaps it.
    void Stop();
    pid_t Pid() const { return pid_; }

private:
    void Collect(int output);

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int exit_status_ = -2;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::string partial_;
    bool closed_ = false;
};

// What the kernel counts for a running process.
struct ProcessFigures {
    long rss_kb = -1;
    int descriptors = -1;
    int sockets = -1;     // of the descriptors, those that are sockets
    int font_files = -1;  // and those that are font files
    int threads = -1;
};
ProcessFigures ReadProcessFigures(pid_t pid);

// The fault server (fault_server.py) with its three ports.
class FaultServer {
public:
    // Extra arguments of the server (certificates, site, soak pages...).
    bool Start(const std::vector<std::string>& arguments = {});
    std::uint16_t HttpPort() const { return http_port_; }
    std::uint16_t TlsPort() const { return tls_port_; }
    std::uint16_t AlertPort() const { return alert_port_; }
    LineProcess& Process() { return process_; }

private:
    LineProcess process_;
    std::uint16_t http_port_ = 0;
    std::uint16_t tls_port_ = 0;
    std::uint16_t alert_port_ = 0;
};

// The launcher, headless at the small-screen profile, with a fixed clock
// on its task bar.
struct LauncherOptions {
    std::string root;
    std::string url;
    std::string screenshot;
    std::vector<std::string> menu_commands;
    // In order: key names (--key), and "click X,Y" for a click there
    // (--click).
    std::vector<std::string> keys;
    std::uint32_t exit_after_ms = 60000;
    // The longest wait for the page to be done (--page-wait); 0 leaves the
    // launcher's own.
    std::uint32_t page_wait_ms = 0;
    std::map<std::string, std::string> environment;
    // Commands run before the launcher in the same shell (a mount of the
    // data folder, say), inside a mount namespace of its own when set.
    std::string prepare;
};
std::vector<std::string> LauncherCommand(const LauncherOptions& options);
// The launcher's shell command line for the options (without prepare).
std::string LauncherShellCommand(const LauncherOptions& options);
// The text quoted for the shell.
std::string Quoted(const std::string& text);

// The integer in the environment variable, or the fallback when it is unset.
int Setting(const char* name, int fallback);
// The file's bytes, empty when it cannot be read.
std::string ReadFile(const std::string& path);
// The folder of the reliability tests' golden pictures.
std::string GoldenFolder();
// The Python documentation the site tests serve (scripts/setup.sh installs
// python3-doc).
inline constexpr char kPythonDocumentation[] = "/usr/share/doc/python3.11/html";
// The menu command that accepts a certificate the program does not trust.
inline constexpr char kAcceptCertificate[] = "40032";
// The menu command that refuses it.
inline constexpr char kRefuseCertificate[] = "40033";
// The menu command "Reload".
inline constexpr char kReload[] = "40037";

// Whether the test runs as root (mounts and name-service changes need it).
bool RunsAsRoot();
// The folder of the program's data below a device root.
std::string DataFolder(const std::string& root);

// Starts the launcher with the options.
bool StartLauncher(LineProcess& process, const LauncherOptions& options);

// One launcher run to its end: its exit status (-2 when it did not end in
// time, and was killed), how long it took and what it printed.
struct LauncherResult {
    int status = -2;
    double seconds = 0;
    std::string output;
};
LauncherResult RunLauncher(const LauncherOptions& options, int timeout_ms);
