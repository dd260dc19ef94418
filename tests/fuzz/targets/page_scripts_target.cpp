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
// taken after two seconds, not the shooter's generous wait. Only faults
// count.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
constexpr std::uint32_t kLongestPageWaitMs = 2000;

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

// The folder of the runs (the device root and the page), removed at exit.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velka::fuzz::FuzzInput input(data, size);
    velka::GlobalScriptStepLimit = kStepLimit;
    static const RunFolder folder;
    const std::string page = folder.path + "/page.html";
    {
        std::ofstream file(page, std::ios::binary | std::ios::trunc);
        file << host::ToUtf8(PageOf(input));
    }
    const std::vector<std::u16string> urls = {host::FromUtf8(velka::CommandLineUrl(page, "/"))};
    velka::reftest::PageShooter shooter(folder.path + "/device", kLongestPageWaitMs);
    (void)shooter.Shoot(urls, [](std::size_t, const velka::reftest::PagePicture&, bool) {});
    return 0;
}
