#pragma once

#include "dom/scheduler/script_thread_listener.h"

namespace velka {

class BrowserWindow;
class DeferredActionThread;
class DocumentHolder;

// Stops the loading of a document once the script that asked is done:
// what is not loaded or parsed yet stays away, the scripts that are not
// run yet with it.
class StopLoadingListener : public ScriptThreadListener {
public:
    explicit StopLoadingListener(DocumentHolder* holder)
        : ScriptThreadListener(ActionKind{}), holder_(holder) {}
    [[nodiscard]] int Perform(ScriptThread* thread) override;

private:
    DocumentHolder* holder_;
};

// Closes the window once the script that asked is done: posts
// MSG_CLOSE_WINDOW to the window's dispatcher. Final: later actions of the
// script are dropped.
class CloseWindowListener : public ScriptThreadListener {
public:
    explicit CloseWindowListener(BrowserWindow* window)
        : ScriptThreadListener({.final_action = true, .wants_unload = true}), window_(window) {}
    // -2 when the message could not be posted.
    [[nodiscard]] int Perform(ScriptThread* thread) override;

private:
    BrowserWindow* window_;
};

// Sets the window's scale once the script that asked is done; a later
// scale change replaces it.
class ScaleChangeListener : public ScriptThreadListener {
public:
    ScaleChangeListener(BrowserWindow* window, int scale)
        : ScriptThreadListener({.final_action = true, .replaceable = true, .wants_unload = true}),
          window_(window),
          scale_(scale) {}
    [[nodiscard]] int Perform(ScriptThread* thread) override;

private:
    BrowserWindow* window_;
    int scale_;
};

// Moves the window to a position of its history once the script that
// asked is done. Final: later actions of the script are dropped.
class HistoryMoveListener : public ScriptThreadListener {
public:
    HistoryMoveListener(BrowserWindow* window, int number)
        : ScriptThreadListener({.final_action = true, .wants_unload = true}), window_(window), number_(number) {}
    [[nodiscard]] int Perform(ScriptThread* thread) override;

private:
    BrowserWindow* window_;
    int number_;
};

// An action queued in one scheduler that a deferred-action thread of
// another scheduler waits for: that thread stays blocked (reason 5) until
// every such action was performed or dropped.
class ThreadCountListener : public ScriptThreadListener {
public:
    explicit ThreadCountListener(DeferredActionThread* waiting)
        : ScriptThreadListener({.final_action = true, .wants_unload = true, .counted = true}),
          waiting_(waiting) {}
    // A dropped action no longer holds the waiting thread.
    ~ThreadCountListener() override { Leave(); }

    void Join() override;
    [[nodiscard]] int Perform(ScriptThread* thread) override;
    // The waiting thread is gone.
    void ForgetWaiting() { waiting_ = nullptr; }

private:
    void Leave();

    DeferredActionThread* waiting_;
    bool joined_ = false;
};

}  // namespace velka
