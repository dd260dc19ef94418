/*
 * Runs the tests' child processes, gathers what they print and reads their kernel figures.
 * LineProcess forks a child whose standard output and error share one pipe; a reader thread splits
 * that into lines under a mutex, and waiting tests wake through a condition variable. The child
 * leads its own process group, so killing the group releases the pipe and lets the reader thread
 * be joined. The launcher helpers turn options into one shell line, which RunLauncher follows to
 * its end or kills at the timeout. The fault server starts the same way and announces its ports in
 * its first line.
 */
#include "processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

int CountEntries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return -1;
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

// Counts the open descriptors of a process in one reading of its folder,
// so that the kinds add up: all of them, and of those the sockets and the
// font files (the rest are files, pipes, event descriptors).
void CountDescriptors(const std::string& fd_folder, ProcessFigures& figures) {
    DIR* dir = opendir(fd_folder.c_str());
    if (!dir) return;
    // Zeroed only once the folder is open, so -1 still means that nothing could be counted.
    figures.descriptors = 0;
    figures.sockets = 0;
    figures.font_files = 0;
    char target[512];
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        ++figures.descriptors;
        const std::string link = fd_folder + "/" + entry->d_name;
        // readlink adds no terminating null, hence the explicit length below. A descriptor closed
        // since readdir fails here: it stays in the total but belongs to no kind.
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        const std::string_view leads_to(target, static_cast<std::size_t>(length));
        if (leads_to.starts_with("socket:"))
            ++figures.sockets;
        else if (leads_to.find("/fonts/") != std::string_view::npos)
            ++figures.font_files;
    }
    closedir(dir);
}

}  // namespace

bool LineProcess::Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment) {
    int output[2] = {-1, -1};
    // Close-on-exec keeps both ends out of other children; the copies dup2 makes in this child
    // lose the flag and survive execvp.
    if (pipe2(output, O_CLOEXEC) != 0) return false;
    // The death signal set in the child is tied to the thread that forks, so the thread calling
    // Start must outlive the child.
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // The child ends with the test, also when the test dies.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The group's id equals the child's pid, so kill(-pid_) also reaches the processes it
        // starts.
        setpgid(0, 0);
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, STDIN_FILENO);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit skips the exit handlers and buffered output inherited from the test process.
        _exit(127);
    }
    // While the parent held this write end, read would never report the end and the reader thread
    // would never finish.
    close(output[1]);
    // The pidfd turns readable when the child ends, which lets WaitExit poll with a timeout.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    reader_ = std::thread([this, fd = output[0]] { Collect(fd); });
    return pidfd_ >= 0;
}

void LineProcess::Collect(int output) {
    char block[4096];
    for (;;) {
        const ssize_t n = read(output, block, sizeof block);
        if (n <= 0) break;
        // Taken only after read returns, so a silent child never blocks the other methods.
        std::lock_guard lock(mutex_);
        for (ssize_t i = 0; i < n; ++i) {
            if (block[i] != '\n') {
                // Carries over between reads: "ab" and then "c\n" give the one line "abc".
                partial_ += block[i];
                continue;
            }
            lines_.push_back(partial_);
            partial_.clear();
        }
        changed_.notify_all();
    }
    close(output);
    std::lock_guard lock(mutex_);
    if (!partial_.empty()) lines_.push_back(partial_);
    closed_ = true;
    changed_.notify_all();
}

// Every call starts again from the first line, so a caller after a later match must count, as
// WaitForVisit does. The predicate runs with the mutex held and must not call Lines or Output of
// the same object.
bool LineProcess::WaitForLine(const std::function<bool(const std::string&)>& accepts, int timeout_ms) {
    std::unique_lock lock(mutex_);
    std::size_t seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        for (; seen < lines_.size(); ++seen)
            if (accepts(lines_[seen])) return true;
        if (closed_) return false;
        // Lines that came in just as the time ran out still get looked at before giving up.
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && seen == lines_.size()) return false;
    }
}

std::vector<std::string> LineProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string LineProcess::Output() const {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text + partial_;
}

void LineProcess::Signal(int number) const {
    // With pid_ at -1, kill would signal every process it may reach.
    if (pid_ > 0) kill(pid_, number);
}

int LineProcess::WaitExit(int timeout_ms) {
    // Once the child is reaped, later calls return the stored status.
    if (pid_ <= 0) return exit_status_;
    pollfd ended{pidfd_, POLLIN, 0};
    if (poll(&ended, 1, timeout_ms) != 1) return -2;
    int status = 0;
    waitpid(pid_, &status, 0);
    close(pidfd_);
    pidfd_ = -1;
    // Whatever the child's own children still hold open goes with them.
    kill(-pid_, SIGKILL);
    pid_ = -1;
    // After the join, everything the child printed has been collected.
    if (reader_.joinable()) reader_.join();
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit_status_;
}

void LineProcess::Stop() {
    if (pid_ > 0) {
        // The child may not have made its group yet, so its pid is signalled as well.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        (void)WaitExit(-1);
    }
    if (reader_.joinable()) reader_.join();
}

ProcessFigures ReadProcessFigures(pid_t pid) {
    ProcessFigures figures;
    const std::string folder = "/proc/" + std::to_string(pid);
    std::ifstream status(folder + "/status");
    // "VmRSS:" is six characters; atol skips the blanks after it and stops at the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) figures.rss_kb = std::atol(line.c_str() + 6);
    CountDescriptors(folder + "/fd", figures);
    figures.threads = CountEntries(folder + "/task");
    return figures;
}

bool FaultServer::Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"python3", std::string(VELKA_SOURCE_DIR) + "/tests/reliability/fault_server.py"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (!process_.Start(command)) return false;
    std::string ports;
    // A loaded machine may take seconds to start an interpreter.
    if (!process_.WaitForLine(
            [&](const std::string& line) {
                // Accepts whatever comes first, so the server must print its three ports before
                // anything else, standard error included.
                ports = line;
                return true;
            },
            30000))
        return false;
    unsigned http = 0;
    unsigned tls = 0;
    unsigned alert = 0;
    if (std::sscanf(ports.c_str(), "%u %u %u", &http, &tls, &alert) != 3) return false;
    http_port_ = static_cast<std::uint16_t>(http);
    tls_port_ = static_cast<std::uint16_t>(tls);
    alert_port_ = static_cast<std::uint16_t>(alert);
    return http_port_ != 0;
}

std::string LauncherShellCommand(const LauncherOptions& options) {
    std::ostringstream command;
    command << "env VELKA_CLOCK=9:41 " << Quoted(VELKA_LAUNCHER_PATH) << " --headless --profile qvga --exit-after "
            << options.exit_after_ms << " --root " << Quoted(options.root);
    if (options.page_wait_ms > 0) command << " --page-wait " << options.page_wait_ms;
    for (const std::string& id : options.menu_commands) command << " --menu-command " << id;
    for (const std::string& key : options.keys) {
        // "click 50,93" becomes --click '50,93', while "Alt LEFT" becomes --key 'Alt LEFT'.
        if (key.rfind("click ", 0) == 0) command << " --click " << Quoted(key.substr(6));
        else command << " --key " << Quoted(key);
    }
    if (!options.screenshot.empty()) command << " --screenshot " << Quoted(options.screenshot);
    if (!options.url.empty()) command << " " << Quoted(options.url);
    return command.str();
}

std::vector<std::string> LauncherCommand(const LauncherOptions& options) {
    // exec replaces the shell, so the pid, signals and exit status are the launcher's own.
    if (options.prepare.empty()) return {"/bin/sh", "-c", "exec " + LauncherShellCommand(options)};
    // Private propagation keeps the mounts inside the namespace; when prepare fails, the launcher
    // does not run.
    return {"unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
            options.prepare + " && exec " + LauncherShellCommand(options)};
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    // A single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int Setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    // A value that is set but not a number gives 0, not the fallback.
    return value ? std::atoi(value) : fallback;
}

std::string ReadFile(const std::string& path) {
    // A missing file reads like an empty one, so ReadKeptFiles checks that it exists first.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string GoldenFolder() {
    return std::string(VELKA_SOURCE_DIR) + "/tests/reliability/golden";
}

bool RunsAsRoot() {
    return geteuid() == 0;
}

std::string DataFolder(const std::string& root) {
    return root + "/Storage Card/Application Data/Velka";
}

bool StartLauncher(LineProcess& process, const LauncherOptions& options) {
    return process.Start(LauncherCommand(options), options.environment);
}

LauncherResult RunLauncher(const LauncherOptions& options, int timeout_ms) {
    LauncherResult result;
    LineProcess process;
    const auto start = std::chrono::steady_clock::now();
    if (!StartLauncher(process, options)) return result;
    // A timeout's -2 is kept here, before Stop kills the launcher and completes its output.
    result.status = process.WaitExit(timeout_ms);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    process.Stop();
    result.output = process.Output();
    return result;
}

