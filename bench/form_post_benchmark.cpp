// form_post_benchmark
//
// Posts a form page's text area of 1 MB and a file of 5 MB as
// multipart/form-data to the tests' scripted HTTP server on 127.0.0.1
// (tests/network/scripted_http_server.py), the file chosen with the file
// chooser's button through the platform's file dialog, and then sends the
// same text and file with `curl -F` to the same server. Reports both times
// (from the click on the submit button, or curl's start, to the complete
// request at the server), the peak memory of each and the ratio of the times
// (the aim: within 2 times curl's).
// A second run posts files of 10 MB and 100 MB the same way to nginx, which
// takes each body whole before it answers, beside `curl -F` with the same
// file (the aim: within 1.5 times curl's time, and a peak memory that does
// not grow with the file).
// Build it in a release build folder with the tests; curl and nginx from
// scripts/setup.sh.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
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

// The peak resident size of a process in kilobytes (VmHWM; -1 when the
// process has gone); writing 5 to clear_refs starts a new peak from the
// present size.
long PeakKilobytes(const std::string& status_file = "/proc/self/status") {
    std::ifstream status(status_file);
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

// A form page posting through HTTP, with the file dialog and curl at hand.
class PostBenchmark : public FormHttpPageTest {
protected:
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
    // request, and its peak memory in kilobytes. The peak is read from the
    // running process: a spawned child's own usage figures start from this
    // process's peak.
    static bool RunCurl(const std::vector<std::string>& arguments, const std::function<bool()>& arrived,
                        double& seconds, long& peak) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        peak = 0;
        for (;;) {
            peak = std::max(peak, PeakKilobytes("/proc/" + std::to_string(pid) + "/status"));
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid) break;
            if (ended < 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
        if (!RunUntil(arrived, 60000)) return false;
        seconds = Seconds(Clock::now() - start);
        return true;
    }
};

class FormPostBenchmark : public PostBenchmark {
protected:
    void SetUp() override {
        PostBenchmark::SetUp();
        // The server answers "Expect: 100-continue" as real servers do:
        // both clients ask before sending a large body.
        const std::string answer =
            R"({"continue": true, "parts": ["HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n)"
            R"(Content-Length: 13\r\n\r\n<p>thanks</p>"]})";
        const std::string table = "{\"/post\": [" + answer + ", " + answer + "]}";
        ASSERT_TRUE(server_.Start(table)) << "the scripted server did not start";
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
    ASSERT_TRUE(RunUntil([this] { return server_.RequestCount() > 0; }, 60000)) << "no request came";
    const double velka_seconds = Seconds(Clock::now() - start);
    const long velka_peak = PeakKilobytes();
    const std::string received = server_.Requests().back().raw;
    ASSERT_NE(received.find(file.substr(kFileBytes - 4096)), std::string::npos) << "the file was not sent";
    ASSERT_GT(received.size(), kTextBytes + kFileBytes);

    double curl_seconds = 0;
    long curl_peak = 0;
    const std::string url = "http://127.0.0.1:" + std::to_string(server_.Port()) + "/post";
    const std::size_t before = server_.RequestCount();
    ASSERT_TRUE(RunCurl({"curl", "-s", "-o", "/dev/null", "-F", "t=<" + root_ + "/text.txt", "-F",
                         "f=@" + root_ + "/big.bin", url},
                        [&] { return server_.RequestCount() > before; }, curl_seconds, curl_peak))
        << "curl failed";

    std::printf("request bytes at the server: velka %zu, curl %zu\n", received.size(),
                server_.Requests().back().raw.size());
    std::printf("velka: %.3f s, peak %.1f MB (%.1f MB before the click)\n", velka_seconds, velka_peak / 1024.0,
                resident_before / 1024.0);
    std::printf("curl -F: %.3f s, peak %.1f MB\n", curl_seconds, curl_peak / 1024.0);
    std::printf("ratio velka / curl: %.2f (aim: at most 2)\n", velka_seconds / curl_seconds);
}

// nginx reads every upload whole (into its body file) before its proxy
// hands it to its own answering location, which sends a short page.
class NginxFormPostBenchmark : public PostBenchmark {
protected:
    void SetUp() override {
        PostBenchmark::SetUp();
        nginx_.locations =
            "    location = /upload { client_max_body_size 300m;\n"
            "        proxy_pass http://127.0.0.1:$server_port/stored; }\n"
            "    location = /stored { client_max_body_size 300m; return 200 \"stored\\n\"; }\n";
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
    }

    // The uploads nginx has answered.
    std::size_t Uploads() const {
        std::size_t count = 0;
        for (const std::string& line : nginx_.AccessLog()) count += line.find("\"POST /upload") != std::string::npos;
        return count;
    }

    // Whether nginx answered more uploads than before. The fixture's
    // recorder keeps every report a window makes, thousands for an upload:
    // they are dropped as they come, so that the peak is the browser's own.
    bool UploadedAfter(std::size_t before) {
        viewing_.listener.events.clear();
        return Uploads() > before;
    }

    // Requests nginx read whose line is no request: bytes sent after the
    // length a request announced.
    std::size_t StrayRequests() const {
        std::size_t count = 0;
        for (const std::string& line : nginx_.AccessLog()) count += line.find("\"POST /") == std::string::npos;
        return count;
    }

    // Posts a file of the size from the form page and with curl, three
    // times each: the best times and the peaks.
    void PostFile(std::size_t bytes) {
        std::string piece(1 << 20, '\0');
        {
            std::ofstream file(root_ + "/upload.bin", std::ios::binary);
            for (std::size_t at = 0; at < bytes; at += piece.size()) {
                for (std::size_t i = 0; i < piece.size(); ++i)
                    piece[i] = static_cast<char>('a' + ((at + i) * 7919 >> 3) % 26);
                file << piece;
            }
        }
        const std::string url = "http://127.0.0.1:" + std::to_string(nginx_.Port()) + "/upload";
        document_ = Show(EscapeForDataUrl("<form method=post enctype=multipart/form-data action='" + url +
                                          "'><input type=file id=f name=f><input type=submit id=go></form>"),
                         0);
        ASSERT_NE(document_, nullptr);
        Choose(u"f", u"\\upload.bin");

        static constexpr int kNoNumbers[4] = {};
        double velka_seconds = 1e9;
        double curl_seconds = 1e9;
        long velka_peak = 0;
        long curl_peak = 0;
        ResetPeak();
        const long resident_before = PeakKilobytes();
        for (int round = 0; round < 3; ++round) {
            const std::size_t before = Uploads();
            const Clock::time_point start = Clock::now();
            ASSERT_EQ(document_->HandleEvent(kEventClick, ById(u"go"), nullptr, kNoNumbers, 0), 0);
            ASSERT_TRUE(RunUntil([&] { return UploadedAfter(before); }, 600000)) << "nginx did not answer";
            velka_seconds = std::min(velka_seconds, Seconds(Clock::now() - start));
            velka_peak = std::max(velka_peak, PeakKilobytes());
            ASSERT_TRUE(RunUntilPagesDone());
            document_ = Show(EscapeForDataUrl("<form method=post enctype=multipart/form-data action='" + url +
                                              "'><input type=file id=f name=f><input type=submit id=go></form>"),
                             0);
            ASSERT_NE(document_, nullptr);
            Choose(u"f", u"\\upload.bin");

            double seconds = 0;
            long peak = 0;
            const std::size_t curl_before = Uploads();
            ASSERT_TRUE(RunCurl({"curl", "-s", "-o", "/dev/null", "-F",
                                 "f=@" + root_ + "/upload.bin", url},
                                [&] { return Uploads() > curl_before; }, seconds, peak))
                << "curl failed";
            curl_seconds = std::min(curl_seconds, seconds);
            curl_peak = std::max(curl_peak, peak);
        }
        std::printf("%zu MB file, best of 3: velka %.3f s, peak %.1f MB (%.1f MB before); curl -F %.3f s, peak "
                    "%.1f MB; ratio %.2f (aim: at most 1.5)\n",
                    bytes >> 20, velka_seconds, velka_peak / 1024.0, resident_before / 1024.0, curl_seconds,
                    curl_peak / 1024.0, velka_seconds / curl_seconds);
    }

    NginxServer nginx_;
};

TEST_F(NginxFormPostBenchmark, FilesOfTenAndAHundredMegabytesAgainstCurl) {
    PostFile(10 << 20);
    EXPECT_EQ(StrayRequests(), 0u) << "more bytes were sent than the request announced";
    PostFile(100 << 20);
    EXPECT_EQ(StrayRequests(), 0u) << "more bytes were sent than the request announced";
}

}  // namespace
}  // namespace velka::testing
