// Disks that fail the program: killed (SIGKILL) at random moments of a run
// that writes its cookies, cache, visited links, history, bookmarks and
// settings, the program must start every time and find every file with its
// old or its new content, never a torn one; with its data folder on a small
// file system that fills up during a page of many stored pictures, it must
// show the page and end cleanly, its files still whole.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "http_servers.h"
#include "processes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunLimitMs = 60000;

std::uint32_t BigEndian(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether a tagged-record file is whole: its 12-byte header, then records
// (a tag, and unless the tag's top bit is set a length and that many bytes)
// that end exactly at the end of the file.
bool IsWholeRecordFile(const std::string& bytes) {
    if (bytes.size() < 12) return false;
    const std::size_t tag_size = BigEndian(bytes, 8, 2);
    const std::size_t length_size = BigEndian(bytes, 10, 2);
    if (tag_size == 0 || tag_size > 4 || length_size == 0 || length_size > 4) return false;
    std::size_t at = 12;
    while (at < bytes.size()) {
        if (at + tag_size > bytes.size()) return false;
        const bool flag = (static_cast<unsigned char>(bytes[at]) & 0x80) != 0;
        at += tag_size;
        if (flag) continue;
        if (at + length_size > bytes.size()) return false;
        at += length_size + BigEndian(bytes, at, length_size);
    }
    return at == bytes.size();
}

// Whether a text file is whole: written to its last line's end.
bool IsWholeTextFile(const std::string& bytes) {
    return !bytes.empty() && bytes.back() == '\n' && bytes.find('\0') == std::string::npos;
}

// The files the program keeps in its data folder, each with how to tell a
// whole one.
struct KeptFile {
    const char* name;
    bool records;
};
constexpr KeptFile kKeptFiles[] = {
    {"cookies4.dat", true}, {"cache4/dcache4.url", true}, {"vlink4.dat", true}, {"global.dat", false},
    {"velka6.adr", false},  {"velka.ini", false},
};

using Contents = std::map<std::string, std::string>;

Contents ReadKeptFiles(const std::string& data) {
    Contents contents;
    for (const KeptFile& file : kKeptFiles)
        if (fs::exists(fs::path(data) / file.name)) contents[file.name] = ReadFile(fs::path(data) / file.name);
    return contents;
}

// Every file has its old content, or a new one that is whole.
void ExpectOldOrWhole(const Contents& before, const Contents& after, const std::string& when) {
    for (const KeptFile& file : kKeptFiles) {
        auto now = after.find(file.name);
        auto old = before.find(file.name);
        if (now == after.end()) {
            EXPECT_EQ(old, before.end()) << file.name << " vanished " << when;
            continue;
        }
        if (old != before.end() && old->second == now->second) continue;
        EXPECT_TRUE(file.records ? IsWholeRecordFile(now->second) : IsWholeTextFile(now->second))
            << file.name << " is torn " << when << " (" << now->second.size() << " bytes)";
    }
}

class DiskFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.Path().empty());
        ASSERT_TRUE(server_.Start()) << "the fault server did not start";
        url_ = "http://127.0.0.1:" + std::to_string(server_.HttpPort()) + "/visit";
    }

    // Waits for the next request of the visit page (the program started
    // and asked for its page) after the given count of them.
    bool WaitForVisit(std::size_t seen) {
        std::size_t count = 0;
        return server_.Process().WaitForLine([&](const std::string& line) { return line == "GET /visit" && ++count > seen; },
                                             kRunLimitMs);
    }

    TemporaryFolder folder_;
    FaultServer server_;
    std::string url_;
};

TEST_F(DiskFaultsTest, KilledWhileWritingItStartsAgainWithWholeFiles) {
    const int runs = Setting("VELKA_KILL_RUNS", 12);
    LauncherOptions options;
    options.root = folder_.Path() + "/device";
    options.url = url_;
    options.screenshot = folder_.Path() + "/visit.png";
    const std::string data = DataFolder(options.root);

    // A whole run first: it makes every file, and its length bounds the
    // moments of the kills.
    const LauncherResult first = RunLauncher(options, kRunLimitMs);
    ASSERT_EQ(first.status, 0) << first.output;
    Contents contents = ReadKeptFiles(data);
    ASSERT_TRUE(contents.count("cookies4.dat")) << "the first run stored no cookie";
    std::size_t visits = 1;

    std::mt19937 random(20261216);
    // The first run's length includes its start before the request.
    std::uniform_real_distribution<double> moment(0.0, first.seconds * 0.7);
    int killed = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        LineProcess launcher;
        ASSERT_TRUE(StartLauncher(launcher, options));
        // It starts every time: its request comes.
        ASSERT_TRUE(WaitForVisit(visits)) << launcher.Output();
        ++visits;
        // The kill falls anywhere in the rest of the run, shut-down included;
        // a run that ended first is a whole run.
        const int wait_ms = static_cast<int>(moment(random) * 1000);
        const int status = launcher.WaitExit(wait_ms);
        if (status == -2) {
            launcher.Stop();
            ++killed;
        } else {
            EXPECT_EQ(status, 0) << launcher.Output();
        }
        const Contents now = ReadKeptFiles(data);
        ExpectOldOrWhole(contents, now, "after run " + std::to_string(run));
        contents = now;
    }
    std::printf("kill loop: %d runs, %d killed\n", runs, killed);
    EXPECT_GT(killed, 0);

    // A last whole run reads what the others left.
    const LauncherResult last = RunLauncher(options, kRunLimitMs);
    EXPECT_EQ(last.status, 0) << last.output;
    ExpectOldOrWhole({}, ReadKeptFiles(data), "after the last run");
}

TEST_F(DiskFaultsTest, AFullDataFolderLeavesThePageShownAndTheFilesWhole) {
    if (!RunsAsRoot()) {
        if (std::getenv("CI")) FAIL() << "mounting a small file system needs root";
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    // The device root on a file system of 1.2 MB, 700 KB of it taken by a
    // filler and some by the program's own files: the stored pictures of a
    // page of 60 of 80 KB each (4.8 MB, under a disk cache of 1 000 KB) fill
    // the rest. Content above 64 KB goes to its cache file while it loads,
    // so the disk fills however quickly the run ends.
    std::string page = "<html><head><title>Many pictures</title></head><body><h1>Many pictures</h1>";
    const std::string site = "http://127.0.0.1:" + std::to_string(server_.HttpPort());
    for (int i = 0; i < 60; ++i) page += "<img src=\"" + site + "/big/" + std::to_string(i) + ".gif\" width=4 height=4>";
    page += "</body></html>\n";
    folder_.Write("pictures.html", page);
    LauncherOptions options;
    options.root = folder_.Path() + "/small";
    options.url = folder_.Path() + "/pictures.html";
    // Each run ends when its page is done, every picture asked for, however
    // slowly a loaded machine gets there: the page's longest wait and the
    // run's only end a run that hangs.
    options.page_wait_ms = 2 * kRunLimitMs;
    options.exit_after_ms = 3 * kRunLimitMs;
    fs::create_directories(options.root);
    // In a mount namespace of its own: the full run, a copy of what it left,
    // a second run on the full folder (it must start), and its copy.
    std::string script = "mount -t tmpfs -o size=1200k velka-small " + Quoted(options.root) + " || exit 90\n";
    script += "head -c 716800 /dev/zero > " + Quoted(options.root + "/filler") + " || exit 91\n";
    for (const char* step : {"first", "second"}) {
        options.screenshot = folder_.Path() + "/" + step + ".png";
        script += LauncherShellCommand(options) + " > " + Quoted(folder_.Path() + "/" + step + ".log") + " 2>&1\n";
        script += "echo " + std::string(step) + " $?\n";
        script += "cp -a " + Quoted(DataFolder(options.root)) + " " + Quoted(folder_.Path() + "/" + step) + "\n";
        script += "df -k " + Quoted(options.root) + " | tail -1\n";
    }
    LineProcess run;
    ASSERT_TRUE(run.Start({"unshare", "-m", "--propagation", "private", "/bin/sh", "-c", script}));
    ASSERT_EQ(run.WaitExit(2 * static_cast<int>(options.exit_after_ms)), 0) << run.Output();
    const std::string output = run.Output();
    for (const char* step : {"first", "second"}) {
        SCOPED_TRACE(step);
        EXPECT_NE(output.find(std::string(step) + " 0\n"), std::string::npos)
            << output << ReadFile(folder_.Path() + "/" + step + ".log");
        EXPECT_TRUE(fs::exists(folder_.Path() + "/" + step + ".png"));
        // Every kept file that is there is whole.
        ExpectOldOrWhole({}, ReadKeptFiles(folder_.Path() + "/" + step), "on the full disk");
    }
    // Every picture came, so far more than the free space went through the
    // cache.
    int pictures = 0;
    for (const std::string& line : server_.Process().Lines()) pictures += line.rfind("GET /big/", 0) == 0 ? 1 : 0;
    EXPECT_GE(pictures, 60) << output;
}

}  // namespace
