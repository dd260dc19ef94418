// script_scheduler_benchmark [ROUNDS]
//
// Runs the same script work through a document's script scheduler (threads
// in runs of at most 100 ms with the tuned step budget, driven by core
// messages) and straight through the engine interface, and reports both
// times and their ratio: a loop of 10^7 iterations, and 10 000 short
// threads. Build it in a release build folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_queue_port.h"
#include "core/messages/pumped_message_queue.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/runtime/script_global_context.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/script_thread.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"

namespace {

using velka::CompiledProgram;
using velka::ExecutionContext;
using velka::ScriptGlobalContext;
using velka::ScriptScheduler;
using Clock = std::chrono::steady_clock;

// Masking with 7 keeps each addend between 0 and 7, so the sum stays a small integer: 1,250,000
// full cycles of 28 give 35,000,000, well inside 32 bits.
constexpr char16_t kLoop[] = u"var sum = 0; for (var i = 0; i < 10000000; i++) sum += i & 7;";
// Reads a global that the setup text given to Measure must declare first; in ECMAScript, reading
// an undeclared variable throws.
constexpr char16_t kShortThread[] = u"count = count + 1;";
constexpr int kShortThreads = 10000;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Ends the process on failure, so callers never get a null program. Whoever receives the program
// must see to its release: RunScheduled hands it to a thread, RunStraightThrough releases it after
// the run.
CompiledProgram* Compile(ScriptGlobalContext* runtime, const char16_t* text) {
    velka::SourceSegment piece{text, static_cast<int>(std::char_traits<char16_t>::length(text))};
    velka::SyntaxErrorReport report;
    CompiledProgram* program = nullptr;
    if (runtime->Compile(&piece, 1, false, &report, &program, nullptr, u"inline", false) != 0 || !program) {
        std::fprintf(stderr, "script_scheduler_benchmark: the script does not compile\n");
        std::exit(1);
    }
    return program;
}

// The program run to its end in one context with an unbounded budget.
void RunStraight(ScriptGlobalContext* runtime, CompiledProgram* program) {
    // The context is created and released here, but the program stays with the caller, which
    // releases it once this returns.
    ExecutionContext* context = runtime->CreateExecutionContext(nullptr);
    if (!context || velka::EsPrepareCall(runtime->global_object, context, program, nullptr, 0) != 0)
        std::exit(1);
    velka::RunStatus status;
    do {
        // The budget goes in by pointer, so it is set afresh on each turn; a kPending status means
        // the program has more to run and goes round again.
        int32_t budget = INT32_MAX;
        status = velka::EsRunExecutionContext(context, &budget, false, false);
    } while (status == velka::RunStatus::kPending);
    velka::EsReleaseExecutionContext(context);
}

struct Times {
    double scheduled;
    double straight;
};

// Holds one script runtime with its scheduler and the global message plumbing they run on. Both
// ways of running share this runtime, so globals made by one are seen by the other.
class Bench {
public:
    Bench() {
        // The globals are in place before the manager, runtime and scheduler are built, and the
        // destructor takes things down in the opposite order. The queue is a member, so it
        // outlives the destructor's body and the global pointer stays valid until it is cleared.
        velka::GlobalMessageQueuePort = &queue_;
        velka::GlobalDispatcher = new velka::MessageDispatcher();
        manager_ = new velka::ScriptEngineManager();
        runtime_ = new ScriptGlobalContext;
        if (runtime_->Create(nullptr, nullptr) != 0) std::exit(1);
        scheduler_ = velka::CreateScriptScheduler(runtime_, true);
    }
    ~Bench() {
        delete scheduler_;
        runtime_->Close();
        delete manager_;
        delete velka::GlobalDispatcher;
        velka::GlobalDispatcher = nullptr;
        velka::GlobalMessageQueuePort = nullptr;
    }

    // Queues the program's threads and delivers core messages until the
    // scheduler has nothing left.
    double RunScheduled(const char16_t* text, int threads) {
        std::vector<CompiledProgram*> programs;
        // Compiling is done before the clock starts, here and in RunStraightThrough, so neither
        // time includes it. Creating the execution contexts does fall inside both times.
        for (int i = 0; i < threads; ++i) programs.push_back(Compile(runtime_, text));
        Clock::time_point start = Clock::now();
        for (CompiledProgram* program : programs) {
            auto* thread = new velka::ScriptThread(runtime_->CreateExecutionContext(nullptr));
            thread->SetProgram(program, true);
            if (scheduler_->AddThread(thread, nullptr) != velka::kThreadQueued) std::exit(1);
        }
        while (scheduler_->HasReadyThreads()) queue_.Pump();
        return SecondsSince(start);
    }

    // Runs the programs one after another without the scheduler. Measure also uses it for the
    // setup text and drops the time.
    double RunStraightThrough(const char16_t* text, int times) {
        std::vector<CompiledProgram*> programs;
        for (int i = 0; i < times; ++i) programs.push_back(Compile(runtime_, text));
        // As a thread does, each run releases its program.
        Clock::time_point start = Clock::now();
        for (CompiledProgram* program : programs) {
            RunStraight(runtime_, program);
            velka::EsReleaseProgram(program);
        }
        return SecondsSince(start);
    }

    Times Measure(const char16_t* setup, const char16_t* text, int threads) {
        // The setup puts the global back to its start value each round. With the short threads,
        // count goes from 0 to 10,000 in the scheduled part and on to 20,000 in the straight part.
        RunStraightThrough(setup, 1);
        Times times{};
        times.scheduled = RunScheduled(text, threads);
        times.straight = RunStraightThrough(text, threads);
        return times;
    }

    int32_t StepBudget() const { return scheduler_->GetStepBudget(); }

private:
    velka::PumpedMessageQueue queue_;
    velka::ScriptEngineManager* manager_;
    ScriptGlobalContext* runtime_;
    ScriptScheduler* scheduler_;
};

// Takes the best time of each side separately, so the ratio may join two different rounds:
// scheduled 100 and 95 ms against straight 90 and 97 ms gives 95 / 90 = 1.056.
void Report(const char* what, const std::vector<Times>& rounds) {
    double scheduled = 1e30;
    double straight = 1e30;
    for (const Times& t : rounds) {
        scheduled = std::min(scheduled, t.scheduled);
        straight = std::min(straight, t.straight);
    }
    std::printf("%-26s scheduler %8.1f ms   engine interface %8.1f ms   ratio %.3f\n", what, scheduled * 1000,
                straight * 1000, scheduled / straight);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 and is raised to 1, so Report always has at least one
    // round.
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // One scheduler serves all rounds, and the step budget printed at the end is the one it holds
    // after the last of them.
    Bench bench;
    std::vector<Times> loop;
    std::vector<Times> threads;
    for (int round = 0; round < rounds; ++round) {
        loop.push_back(bench.Measure(u"var sum = 0;", kLoop, 1));
        threads.push_back(bench.Measure(u"var count = 0;", kShortThread, kShortThreads));
    }
    Report("loop of 10^7 iterations", loop);
    Report("10 000 short threads", threads);
    std::printf("step budget after tuning: %d\n", bench.StepBudget());
    return 0;
}
