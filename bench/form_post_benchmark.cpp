// form_post_benchmark
//
// Posts a form page's text area of 1 MB and a file of 5 MB as
// multipart/form-data to the tests' scripted HTTP server on 127.0.0.1
// (tests/network/scripted_http_server.py), the file chosen with the file
// chooser's button through the platform's file dialog, and then sends the
// same text and file with `curl -F` to the same server. Reports both times
// (from the click on the submit button, or curl's start, to the complete
// request at the server), the peak memory of each and the ratio of the times
// (the aim: within 2 times curl's). Build it in a release build folder with
// the tests; curl from scripts/setup.sh.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "form_page_fixture.h"
#include "forms/buttons/button_widget.h"
#include "forms/fields/widget_field.h"
#include "forms/filechooser/file_chooser_widget.h"
#include "http_servers.h"
#include "platform/host_platform_factory.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "platform/windows/file_dialog.h"

extern char** environ;

namespace velka::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kTextBytes = 1 << 20;
constexpr std::size_t kFileBytes = 5 << 20;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The peak resident size of this process in kilobytes (VmHWM); writing 5
// to clear_refs starts a new peak from the present size.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The platform's file dialog, answering the path it was given.
class ChosenFileDialog : public FileDialog {
public:
    explicit ChosenFileDialog(const char16_t* path) : path_(path) {}
    int OpenFile(TopLevelWindow*, const char16_t*, FileDialogRequest* request) override {
        request->listener->OnFileChosen(path_);
        return 0;
    }

private:
    const char16_t* path_;
};

class ChosenFileFactory : public HostPlatformFactory {
public:
    explicit ChosenFileFactory(const char16_t* path) : path_(path) {}
    int CreateFileDialog(FileDialog*& out) override {
        out = new ChosenFileDialog(path_);
        return 0;
    }

private:
    const char16_t* path_;
};

class FormPostBenchmark : public FormHttpPageTest {
protected:
    void SetUp() override {
        FormHttpPageTest::SetUp();
        const std::string table = std::string("{\"/post\": [") + kThanksAnswer + ", " + kThanksAnswer + "]}";
        ASSERT_TRUE(server_.Start(table)) << "the scripted server did not start";
    }

    // Clicks the file chooser's button with a dialog that chooses the path.
    void Choose(const char16_t* id, const char16_t* path) {
        FieldCore* core = FieldCoreOf(ById(id)->GetFormFieldObject());
        ASSERT_NE(core, nullptr);
        auto* chooser = static_cast<FileChooserWidget*>(core->GetWidget());
        ChosenFileFactory factory(path);
        PlatformFactory* previous = GlobalPlatformFactory;
        GlobalPlatformFactory = &factory;
        UserAction click(kActionClickButton);
        EXPECT_EQ(chooser->GetButton()->OnUserAction(&click), 1);
        GlobalPlatformFactory = previous;
    }

    // Runs curl with the arguments: its time until the server had the
    // request, and its peak memory in kilobytes.
    bool RunCurl(const std::vector<std::string>& arguments, double& seconds, long& peak) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const std::size_t before = server_.Requests().size();
        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
        if (!RunUntil([&] { return server_.Requests().size() > before; }, 60000)) return false;
        seconds = Seconds(Clock::now() - start);
        peak = usage.ru_maxrss;
        return true;
    }

    ScriptedServer server_;
};

TEST_F(FormPostBenchmark, TextAreaAndFileAgainstCurl) {
    std::string text(kTextBytes, 'a');
    for (std::size_t i = 79; i < text.size(); i += 80) text[i] = '\n';
    std::string file(kFileBytes, '\0');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>('a' + (i * 7919 >> 3) % 26);
    std::ofstream(root_ + "/big.bin", std::ios::binary) << file;
    std::ofstream(root_ + "/text.txt", std::ios::binary) << text;

    std::string page = "<form method=post enctype=multipart/form-data action='http://127.0.0.1:" +
                       std::to_string(server_.Port()) +
                       "/post'><textarea id=t name=t></textarea><input type=file id=f name=f>"
                       "<input type=submit id=go></form>";
    document_ = Show(EscapeForDataUrl(page), 0);
    ASSERT_NE(document_, nullptr);
    Set(u"t", std::u16string(text.begin(), text.end()).c_str());
    Choose(u"f", u"\\big.bin");

    static constexpr int kNoNumbers[4] = {};
    ResetPeak();
    const long resident_before = PeakKilobytes();
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(document_->HandleEvent(kEventClick, ById(u"go"), nullptr, kNoNumbers, 0), 0);
    ASSERT_TRUE(RunUntil([this] { return !server_.Requests().empty(); }, 60000)) << "no request came";
    const double velka_seconds = Seconds(Clock::now() - start);
    const long velka_peak = PeakKilobytes();
    const std::string received = server_.Requests().back().raw;
    ASSERT_NE(received.find(file.substr(kFileBytes - 4096)), std::string::npos) << "the file was not sent";
    ASSERT_GT(received.size(), kTextBytes + kFileBytes);

    double curl_seconds = 0;
    long curl_peak = 0;
    const std::string url = "http://127.0.0.1:" + std::to_string(server_.Port()) + "/post";
    // Without "Expect: 100-continue" curl sends at once, as Velka does.
    ASSERT_TRUE(RunCurl({"curl", "-s", "-o", "/dev/null", "-H", "Expect:", "-F", "t=<" + root_ + "/text.txt", "-F",
                         "f=@" + root_ + "/big.bin", url},
                        curl_seconds, curl_peak))
        << "curl failed";

    std::printf("request bytes at the server: velka %zu, curl %zu\n", received.size(),
                server_.Requests().back().raw.size());
    std::printf("velka: %.3f s, peak %.1f MB (%.1f MB before the click)\n", velka_seconds, velka_peak / 1024.0,
                resident_before / 1024.0);
    std::printf("curl -F: %.3f s, peak %.1f MB\n", curl_seconds, curl_peak / 1024.0);
    std::printf("ratio velka / curl: %.2f (aim: at most 2)\n", velka_seconds / curl_seconds);
}

}  // namespace
}  // namespace velka::testing
