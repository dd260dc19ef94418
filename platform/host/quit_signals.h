#pragma once

#include <thread>

namespace host {

// While an object lives, SIGTERM, SIGINT and SIGHUP ask the current window
// system to quit, as the user's Exit would, so that a session's end or a
// `kill` still writes what the program keeps (history, cookies, the cache
// index). A second such signal ends the process at once. One object at a
// time.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void Watch();

    int pipe_[2] = {-1, -1};
    std::thread watcher_;
};

}  // namespace host
