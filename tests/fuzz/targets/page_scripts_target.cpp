// Pages whose scripts write into them, shown by the whole browser headless:
// the input's text is cut at each "@@" into pieces that alternate between
// markup of the page and text that a SCRIPT element of the page writes
// (document.write or writeln, chosen by the choice bytes at the input's
// end, once or in two halves). The markup is as untrusted as a page's, and
// the written text may itself hold scripts that write. Parser, script
// tracker and scheduler run for real; the page is shown until it settles.
// The page's scripts run at most a fixed number of steps in all, so that
// one that never ends (a loop, a script writing scripts) costs a moment;
// a page that still never settles (a cheap interval keeps a timer due) is
// taken after a second, not the shooter's generous wait. Only faults
// count.
// One browser shows every input: it starts once, on a thread of its own
// (the thread of its window system and message loop), and each input comes
// as a new page in its window, written to a file of its own so that no
// page is taken for another. A page that ends the browser (a script closing
// its window) lets the next input start a new one.

#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dom/scheduler/script_scheduler.h"
#include "fuzz_input.h"
#include "page_shooter.h"
#include "platform/host/utf16.h"
#include "platform/startup/launcher/command_line_url.h"

namespace {

// Longer pages add nothing the parser has not seen: the rest is dropped.
constexpr std::size_t kLongestInput = 16384;
constexpr char kSeparator[] = "@@";
// Steps of the page's scripts: far more than any seed's writes take.
constexpr std::uint64_t kStepLimit = 2'000'000;
// How each page is shown: looked at every millisecond, laid out as soon as
// it has loaded and taken once what that layout changed is painted (the
// page was painted whole as it was shown), without waiting for its delayed
// work (the program's reflow after a load comes 200 ms later; the next page
// cancels it and the page's timers and pending scripts, a path worth
// exercising too); a page that never loads (a script writing without end)
// is taken after a second.
constexpr velka::reftest::ShootOptions kShowing{1000, 1, false, false};

// The text as a script's string literal: letters, digits and spaces as
// they are, every other unit escaped.
std::string ScriptString(const std::u16string& text) {
    std::string out = "'";
    char escape[8];
    for (char16_t unit : text) {
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
            unit == u' ') {
            out += static_cast<char>(unit);
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out + "'";
}

std::u16string PageOf(velka::fuzz::FuzzInput& input) {
    const std::vector<std::uint8_t> choices = input.TakeChoices(8);
    std::vector<std::uint8_t> bytes = input.TakeRest();
    if (bytes.size() > kLongestInput) bytes.resize(kLongestInput);
    const std::string text(bytes.begin(), bytes.end());
    std::u16string page;
    std::size_t start = 0;
    for (std::size_t piece = 0;; ++piece) {
        const std::size_t end = text.find(kSeparator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::u16string wide = velka::fuzz::WidenUtf8({part.begin(), part.end()});
        if (piece % 2 == 0) {
            page += wide;
        } else {
            const std::uint8_t choice = choices.empty() ? 0 : choices[(piece / 2) % choices.size()];
            const char* call = (choice & 1) ? "document.writeln(" : "document.write(";
            std::string script = "<script>";
            if (choice & 2) {
                // The text in two writes, cut in its middle.
                const std::size_t half = wide.size() / 2;
                script += std::string(call) + ScriptString(wide.substr(0, half)) + ");";
                script += std::string(call) + ScriptString(wide.substr(half)) + ");";
            } else {
                script += std::string(call) + ScriptString(wide) + ");";
            }
            script += "</script>";
            page += std::u16string(script.begin(), script.end());
        }
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return page;
}

// The folder of the runs (the device root and the pages), removed at exit
// (the browser's thread then waits for a page and touches nothing).
struct RunFolder {
    RunFolder() {
        path = (std::filesystem::temp_directory_path() / "velka-fuzz-pages-XXXXXX").string();
        if (!mkdtemp(path.data())) std::abort();
    }
    ~RunFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;
};

// The browser on its thread, handed one page at a time. It lives as long
// as the process: its thread may still wait for a page at exit.
class Browser {
public:
    explicit Browser(std::string folder) : folder_(std::move(folder)) {}

    // Shows the page at the URL and returns once it was taken or the
    // browser ended.
    void Show(std::u16string url) {
        std::unique_lock lock(mutex_);
        if (!running_) Start();
        pending_ = std::move(url);
        taken_ = false;
        changed_.notify_all();
        changed_.wait(lock, [this] { return taken_ || !running_; });
        if (!running_ && thread_.joinable()) {
            lock.unlock();
            thread_.join();
        }
    }

private:
    void Start() {
        if (thread_.joinable()) thread_.join();
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }

    void Run() {
        velka::reftest::PageShooter shooter(folder_ + "/device", kShowing);
        (void)shooter.Shoot(
            [this]() -> std::optional<std::u16string> {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return pending_.has_value(); });
                std::optional<std::u16string> url = std::move(pending_);
                pending_.reset();
                return url;
            },
            [this](std::size_t, const velka::reftest::PagePicture&, bool) {
                const std::lock_guard lock(mutex_);
                taken_ = true;
                changed_.notify_all();
            });
        const std::lock_guard lock(mutex_);
        running_ = false;
        pending_.reset();
        changed_.notify_all();
    }

    const std::string folder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::u16string> pending_;
    bool taken_ = false;
    bool running_ = false;
    std::thread thread_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velka::fuzz::FuzzInput input(data, size);
    velka::GlobalScriptStepLimit = kStepLimit;
    static const RunFolder folder;
    static auto* browser = new Browser(folder.path);
    static std::uint64_t count = 0;
    const std::string page = folder.path + "/page-" + std::to_string(count++) + ".html";
    {
        std::ofstream file(page, std::ios::binary | std::ios::trunc);
        file << host::ToUtf8(PageOf(input));
    }
    browser->Show(host::FromUtf8(velka::CommandLineUrl(page, "/")));
    std::error_code error;
    std::filesystem::remove(page, error);
    return 0;
}
