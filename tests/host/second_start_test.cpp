/*
 * Checks the hand-over of a URL from a newly started program to the one already running, through a
 * Unix domain socket in a temporary folder. The server delivers each URL to a callback on its own
 * thread; the inbox carries it over to the test's thread, which waits for a number of arrivals.
 */
#include "platform/host/second_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "temporary_folder.h"

namespace {

// Collects what the server thread receives.
class Inbox {
public:
    void Take(const std::string& url) {
        std::lock_guard<std::mutex> lock(mutex_);
        urls_.push_back(url);
        arrived_.notify_all();
    }
    std::vector<std::string> WaitFor(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate is checked before sleeping, so URLs that came earlier count. After five
        // seconds the list is returned as it is, and the caller's comparison fails instead of the
        // test hanging.
        arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return urls_.size() >= count; });
        return urls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> urls_;
};

class SecondStartTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Also runs for servers never started or already stopped, so Stop must allow both.
        server_.Stop();
        std::filesystem::remove_all(folder_);
    }

    std::string folder_ = MakeTemporaryFolder("velka-second-start");
    std::string path_ = folder_ + "/velka.sock";
    Inbox inbox_;
    host::SecondStartServer server_;

    void StartServer() {
        ASSERT_TRUE(server_.Start(path_, [this](const std::string& url) { inbox_.Take(url); }));
    }
};

TEST_F(SecondStartTest, NothingRunningMeansNoHandOver) {
    EXPECT_FALSE(host::HandOverToRunningProgram(path_, "http://example.org/"));
}

TEST_F(SecondStartTest, URLsOfLaterStartsReachTheRunningProgramInOrder) {
    StartServer();
    struct stat info;
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);  // nobody but the owner
    EXPECT_TRUE(host::HandOverToRunningProgram(path_, "http://example.org/a"));
    EXPECT_TRUE(host::HandOverToRunningProgram(path_, ""));
    EXPECT_EQ(inbox_.WaitFor(2), (std::vector<std::string>{"http://example.org/a", ""}));
}

TEST_F(SecondStartTest, AFileLeftByAnEndedProgramIsReplaced) {
    {
        host::SecondStartServer ended;
        ASSERT_TRUE(ended.Start(path_, [](const std::string&) {}));
    }
    // Leave a socket file behind as a crash would.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.copy(address.sun_path, path_.size());
    // Binding fails on a path that exists, so this also proves that the ended server removed its
    // file. Closing the descriptor leaves the new file with nobody listening.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
    StartServer();
    EXPECT_TRUE(host::HandOverToRunningProgram(path_, "x"));
    EXPECT_EQ(inbox_.WaitFor(1).size(), 1u);
}

TEST_F(SecondStartTest, ASecondServerOnTheSameSocketIsRefused) {
    StartServer();
    host::SecondStartServer other;
    // A live socket, unlike the stale one above, must not be replaced.
    EXPECT_FALSE(other.Start(path_, [](const std::string&) {}));
}

TEST_F(SecondStartTest, StoppingRemovesTheSocketAndOverlongPathsAreRefused) {
    StartServer();
    server_.Stop();
    EXPECT_NE(access(path_.c_str(), F_OK), 0);
    EXPECT_FALSE(host::HandOverToRunningProgram(path_, "x"));
    host::SecondStartServer overlong;
    // A socket address holds a path of little more than a hundred bytes, so this one must be
    // refused, not cut.
    EXPECT_FALSE(overlong.Start(folder_ + "/" + std::string(200, 'a'), [](const std::string&) {}));
}

TEST_F(SecondStartTest, OverlongURLsAreDropped) {
    StartServer();
    host::HandOverToRunningProgram(path_, std::string(20000, 'u'));
    EXPECT_TRUE(host::HandOverToRunningProgram(path_, "short"));
    // Had the long URL been kept, it would stand first in the list, since it was sent first.
    EXPECT_EQ(inbox_.WaitFor(1), (std::vector<std::string>{"short"}));
}

}  // namespace
