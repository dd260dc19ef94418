#pragma once

#include <cstdint>

#include "dom/requests/script_request_runner.h"
#include "dom/scheduler/script_thread_listener.h"

namespace velka {

// Tells a request's target how the request's thread ended.
class RequestCompletionListener : public ScriptThreadListener {
public:
    RequestCompletionListener(int kind, ScriptRequestTarget* target) : kind_(kind), target_(target) {}
    [[nodiscard]] int OnSignal(ScriptThread* thread, int status) override;

private:
    int kind_;
    ScriptRequestTarget* target_;
};

// Listens to the thread that reads object[name]: when it ends with a
// function (any object) the call runs as a second thread, which reports;
// otherwise this listener reports. Owns copies of the call's arguments.
class PropertyCallListener : public ScriptThreadListener {
public:
    // The arguments are the listener's from here on.
    PropertyCallListener(ScriptObject* object, ScriptRequestTarget* target, int32_t count,
                         HostValue* arguments)
        : object_(object), target_(target), count_(count), arguments_(arguments) {}
    ~PropertyCallListener() override;
    [[nodiscard]] int OnSignal(ScriptThread* thread, int status) override;

private:
    // Queues the call of the member ahead of what the reading thread
    // interrupted: the outcome to report, or -1 when the new thread reports.
    int QueueCall(ScriptThread* thread, ScriptObject* member);

    ScriptObject* object_;
    ScriptRequestTarget* target_;
    int32_t count_;
    HostValue* arguments_;
};

}  // namespace velka
