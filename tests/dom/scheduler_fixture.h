#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "dom/host/host_object.h"
#include "dom/runtime/script_global_context.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/script_thread.h"
#include "dom/scheduler/timeout_thread.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/property_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "platform/host/window_system.h"
#include "platform/platform_message_queue.h"
#include "platform_fixture.h"
#include "script_engine_fixture.h"

namespace velka {

// What threads, listeners and scripts did, in order.
inline std::vector<std::string> GlobalHeard;

// Records the signals of a thread under a name.
class RecordingListener : public ScriptThreadListener {
public:
    explicit RecordingListener(std::string name) : name_(std::move(name)) {}
    int OnSignal(ScriptThread*, int status) override {
        GlobalHeard.push_back(name_ + ":" + std::to_string(status));
        return 0;
    }

private:
    std::string name_;
};

// A host function scripts call as note('text'): records the text and runs
// the test's action with it.
class NoteFunction : public HostObject {
public:
    unsigned Call(ScriptObject*, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext*) override {
        std::string text;
        if (count > 0 && arguments[0].type == kHostString) {
            for (const char16_t* c = arguments[0].payload.string; *c; ++c)
                text.push_back(static_cast<char>(*c));
        }
        GlobalHeard.push_back(text);
        if (action) action(text);
        *result = HostValue::Undefined();
        return kCallValue;
    }
    std::function<void(const std::string&)> action;
};

// A thread of the event kind, as the event code makes them.
class EventLikeThread : public ScriptThread {
public:
    using ScriptThread::ScriptThread;
    ScriptThreadType GetType() const override { return ScriptThreadType::kEvent; }
};

// Script runtimes with schedulers on the platform's message loop.
class SchedulerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        Drain();
        ASSERT_NE(GlobalDispatcher, nullptr);
        GlobalHeard.clear();
        manager_ = std::make_unique<ScriptEngineManager>();
        ASSERT_EQ(EnsureScriptEngine(), 0);
    }
    void TearDown() override {
        schedulers_.clear();
        for (ScriptGlobalContext* runtime : runtimes_) runtime->Close();
        manager_.reset();
        PlatformTest::TearDown();
    }

    // A runtime with note() and a scheduler that always runs scripts.
    ScriptScheduler* NewScheduler(NoteFunction** note_out = nullptr) {
        auto* runtime = new ScriptGlobalContext;
        EXPECT_EQ(runtime->Create(nullptr, nullptr), 0);
        runtimes_.push_back(runtime);
        auto* note = new NoteFunction;
        EXPECT_EQ(note->BindFunction(runtime, EsGetStandardPrototype(runtime->global_object, 1), "note", ""),
                  0);
        EXPECT_EQ(EsPutProperty(runtime->global_object, u"note", HostValue::Object(note->EngineObject()), 0),
                  0);
        if (note_out) *note_out = note;
        schedulers_.emplace_back(CreateScriptScheduler(runtime, true));
        return schedulers_.back().get();
    }

    // A context of the scheduler's runtime with the compiled text.
    static CompiledProgram* Compile(ScriptScheduler* scheduler, const std::u16string& text) {
        SourceSegment piece{text.data(), static_cast<int>(text.size())};
        SyntaxErrorReport report;
        CompiledProgram* program = nullptr;
        EXPECT_EQ(
            scheduler->GetRuntime()->Compile(&piece, 1, false, &report, &program, nullptr, u"inline", false),
            0);
        return program;
    }
    template <typename Thread = ScriptThread, typename... Rest>
    static Thread* NewThread(ScriptScheduler* scheduler, const std::u16string& text, const std::string& name,
                             Rest... rest) {
        auto* thread = new Thread(scheduler->GetRuntime()->CreateExecutionContext(nullptr), rest...);
        thread->SetProgram(Compile(scheduler, text), true);
        thread->AddListener(new RecordingListener(name));
        return thread;
    }

    // Runs the real main loop until the condition holds (asked after every
    // core message the test's poller gets) or a minute has passed: the bound
    // only ends a test that fails; a script that fills the heap takes 3 s
    // with the sanitizers, over 10 on a machine loaded by parallel tests.
    static bool RunUntil(const std::function<bool()>& done) {
        struct Poller : MessageTarget {
            int OnMessage(unsigned, std::uintptr_t, std::intptr_t) override {
                if ((*done)() || std::chrono::steady_clock::now() > deadline) {
                    host::PostQuitMessage(0);
                } else {
                    (void)GlobalDispatcher->PostMessage(kPoll, 0, 0);
                }
                return 0;
            }
            const std::function<bool()>* done;
            std::chrono::steady_clock::time_point deadline;
        } poller;
        poller.done = &done;
        poller.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        EXPECT_EQ(GlobalDispatcher->Subscribe(&poller, kPoll, 0), 0);
        EXPECT_EQ(GlobalDispatcher->PostMessage(kPoll, 0, 0), 1);
        GlobalMessageQueue->Run();
        GlobalDispatcher->UnsubscribeAll(&poller);
        return done();
    }
    static bool Heard(const std::string& event) {
        for (const std::string& item : GlobalHeard)
            if (item == event) return true;
        return false;
    }

    static constexpr unsigned kPoll = 0x85F0;
    std::unique_ptr<ScriptEngineManager> manager_;
    std::vector<ScriptGlobalContext*> runtimes_;
    std::vector<std::unique_ptr<ScriptScheduler>> schedulers_;
};

}  // namespace velka
