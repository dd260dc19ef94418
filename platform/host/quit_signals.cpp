#include "platform/host/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/host/window_system.h"

namespace host {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
// What the watcher reads: a signal asks to quit, the owner's end stops it.
constexpr char kQuitByte = 'q';
constexpr char kStopByte = 's';

std::atomic<int> GlobalSignalPipe{-1};
std::atomic<bool> GlobalQuitAsked{false};

// Only async-signal-safe calls: a byte into the pipe, or, for the second
// signal, the default action.
void OnQuitSignal(int number) {
    if (GlobalQuitAsked.exchange(true)) {
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    const int saved_errno = errno;
    const char byte = kQuitByte;
    (void)!write(GlobalSignalPipe.load(), &byte, 1);
    errno = saved_errno;
}

}  // namespace

QuitSignals::QuitSignals() {
    if (pipe2(pipe_, O_CLOEXEC) != 0) return;
    GlobalSignalPipe.store(pipe_[1]);
    GlobalQuitAsked.store(false);
    watcher_ = std::thread([this] { Watch(); });
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kQuitSignals) sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    if (pipe_[0] < 0) return;
    for (int number : kQuitSignals) signal(number, SIG_DFL);
    const char byte = kStopByte;
    (void)!write(pipe_[1], &byte, 1);
    watcher_.join();
    GlobalSignalPipe.store(-1);
    close(pipe_[0]);
    close(pipe_[1]);
}

void QuitSignals::Watch() {
    char byte = 0;
    while (read(pipe_[0], &byte, 1) == 1 && byte == kQuitByte)
        if (WindowSystem* system = WindowSystem::Current()) system->RequestQuit();
}

}  // namespace host
