// The request runner: source, function calls and method calls run as
// threads of a scheduler on the message loop, and each queued request's
// target hears exactly one outcome.

#include "dom/requests/script_request_runner.h"

#include "scheduler_fixture.h"

namespace velka {
namespace {

// Records every outcome as "kind:outcome:value".
class RecordingTarget : public ScriptRequestTarget {
public:
    // The kinds seen in these tests are 0 for source, 1 for a function call and 2 for a method
    // call. Of the outcomes, 0 is a finished run, 1 a failed one and 4 a cancelled one.
    int OnRequestFinished(int kind, int outcome, const HostValue& value) override {
        std::string text;
        switch (value.type) {
            case kHostString:
                // Narrows each UTF-16 unit to a char, so the tests' strings have to stay within
                // ASCII.
                for (const char16_t* c = value.payload.string; *c; ++c) text.push_back(static_cast<char>(*c));
                break;
            case kHostNumber:
                // Drops any fraction; the tests use whole numbers.
                text = std::to_string(static_cast<int>(value.payload.number));
                break;
            case kHostObject:
                text = "object";
                break;
            // Null and booleans also end up as "undefined", so a test can't tell them apart by
            // this text.
            default:
                text = "undefined";
                break;
        }
        // The list is the one that note() writes to in the scheduler tests, so outcomes and script
        // output can be compared in one order.
        GlobalHeard.push_back(std::to_string(kind) + ":" + std::to_string(outcome) + ":" + text);
        return 0;
    }
};

class ScriptRequestRunnerTest : public SchedulerTest {
protected:
    void SetUp() override {
        SchedulerTest::SetUp();
        scheduler_ = NewScheduler();
        runtime_ = scheduler_->GetRuntime();
        runner_ = std::make_unique<ScriptRequestRunner>(runtime_, scheduler_);
        // The script defines globals and returns nothing, for which EvaluateScript() gives an
        // empty string. A compile error or an exception would give a "<...>" text and stop the
        // set-up.
        ASSERT_EQ(
            Evaluate(u"var box = {name: 'box', add: function (a, b) { return a + b + this.name.length; }, "
                     u"text: 'not callable', plain: {}}; function twice(n) { return 2 * n; }"),
            u"");
    }
    void TearDown() override {
        // The runner was built on the scheduler and the runtime, so it goes before the base class
        // takes those down.
        runner_.reset();
        SchedulerTest::TearDown();
    }

    std::u16string Evaluate(const std::u16string& text) { return EvaluateScript(runtime_, text); }
    ScriptObject* Global(const char16_t* name) {
        HostValue value;
        // EXPECT_EQ and not ASSERT_EQ, because gtest's fatal assertions return without a value and
        // can't be used in a function that returns a pointer.
        EXPECT_EQ(EsGetProperty(runtime_->global_object, name, &value), kPropertyFound);
        return value.type == kHostObject ? value.payload.object : nullptr;
    }
    // Runs the loop until the scheduler has nothing left.
    bool Settle() {
        ScriptScheduler* scheduler = scheduler_;
        return RunUntil([scheduler] { return !scheduler->HasReadyThreads(); });
    }

    ScriptScheduler* scheduler_ = nullptr;
    ScriptGlobalContext* runtime_ = nullptr;
    std::unique_ptr<ScriptRequestRunner> runner_;
    RecordingTarget target_;
};

TEST_F(ScriptRequestRunnerTest, EachQueuedRequestReportsOneOutcome) {
    // Captured by reference in the cases, so it must outlive the loop. The function call passes a
    // count of 1 and uses only the 2, hence twice(2) = 4. The method call uses both: 2 + 3 plus
    // the length of 'box' is 8, which also proves that `this` is the object.
    const HostValue numbers[] = {HostValue::Number(2), HostValue::Number(3)};
    struct Case {
        const char* what;
        // A callable, so that the request is made, and its global looked up, only when the loop
        // reaches the case. A property that can't be called fails with outcome 1; only when it is
        // a string does its text come along as the value.
        std::function<int()> request;
        const char* outcome;
    } cases[] = {
        {"source with a value",
         [this] { return runner_->RunSource(u"return 6 * 7;", nullptr, 0, &target_, nullptr); }, "0:0:42"},
        {"source without a value",
         [this] { return runner_->RunSource(u"var unused = 1;", nullptr, 0, &target_, nullptr); },
         "0:0:undefined"},
        {"source that throws",
         [this] { return runner_->RunSource(u"throw 'oops';", nullptr, 0, &target_, nullptr); },
         "0:1:undefined"},
        {"function call",
         [this, &numbers] {
             return runner_->CallFunction(Global(u"twice"), nullptr, 1, numbers, &target_, nullptr);
         },
         "1:0:4"},
        {"method call",
         [this, &numbers] {
             return runner_->GetProperty(Global(u"box"), u"add", 2, numbers, &target_, nullptr);
         },
         "2:0:8"},
        {"method that is a string",
         [this] { return runner_->GetProperty(Global(u"box"), u"text", 0, nullptr, &target_, nullptr); },
         "2:1:not callable"},
        {"method that is a plain object",
         [this] { return runner_->GetProperty(Global(u"box"), u"plain", 0, nullptr, &target_, nullptr); },
         "2:1:undefined"},
        {"missing method",
         [this] { return runner_->GetProperty(Global(u"box"), u"absent", 0, nullptr, &target_, nullptr); },
         "2:1:undefined"},
    };
    for (const Case& c : cases) {
        // The whole list is compared with a single entry, so what an earlier case left would break
        // the match, as would a second report.
        GlobalHeard.clear();
        ASSERT_EQ(c.request(), 0) << c.what;
        EXPECT_TRUE(Settle()) << c.what;
        EXPECT_EQ(GlobalHeard, (std::vector<std::string>{c.outcome})) << c.what;
    }
}

// For a request that is not queued the answer -1 is the only news: the target hears nothing,
// neither at once nor later. The caller must therefore not wait for an outcome after -1.
TEST_F(ScriptRequestRunnerTest, ARequestThatIsNotQueuedReportsNothing) {
    EXPECT_EQ(runner_->RunSource(u"if (", nullptr, 0, &target_, nullptr), -1) << "a compile error";
    scheduler_->Stop(true, false);
    EXPECT_EQ(runner_->RunSource(u"1", nullptr, 0, &target_, nullptr), -1) << "refused";
    EXPECT_EQ(runner_->GetProperty(Global(u"box"), u"add", 0, nullptr, &target_, nullptr), -1) << "refused";
    ScriptRequestRunner without_runtime(nullptr, scheduler_);
    EXPECT_EQ(without_runtime.RunSource(u"1", nullptr, 0, &target_, nullptr), -1);
    // Comes before the check so that a report delivered through the message loop would be caught
    // as well.
    Drain();
    EXPECT_TRUE(GlobalHeard.empty());
}

TEST_F(ScriptRequestRunnerTest, ACancelledRequestReportsCancelled) {
    ASSERT_EQ(runner_->RunSource(u"return 1;", nullptr, 0, &target_, nullptr), 0);
    ASSERT_EQ(runner_->GetProperty(Global(u"box"), u"add", 0, nullptr, &target_, nullptr), 0);
    // No message loop runs in this test: Stop() itself reports the cancellations, in the order the
    // requests were queued, before it returns.
    scheduler_->Stop(true, true);
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"0:4:undefined", "2:4:undefined"}));
}

TEST_F(ScriptRequestRunnerTest, AMethodCallRunsAheadOfTheThreadItInterrupted) {
    // The fixture's own scheduler was made without a note function, so this test makes a second
    // one, with its own runtime and runner.
    NoteFunction* note = nullptr;
    ScriptScheduler* scheduler = NewScheduler(&note);
    ScriptRequestRunner runner(scheduler->GetRuntime(), scheduler);
    ASSERT_EQ(EvaluateScript(scheduler->GetRuntime(),
                             u"var logger = {say: function (text) { note(text); return text.length; }}"),
              u"");
    note->action = [&](const std::string& text) {
        // say() calls note() too, so the action is entered again with "from the request". Without
        // this guard that call would queue another request, and so on.
        if (text != "main starts") return;
        HostValue logger;
        ASSERT_EQ(EsGetProperty(scheduler->GetRuntime()->global_object, u"logger", &logger), kPropertyFound);
        const HostValue argument = HostValue::String(u"from the request");
        // Passing the running thread makes the request interrupt it: the call runs between the two
        // notes of main instead of after them.
        EXPECT_EQ(runner.GetProperty(logger.payload.object, u"say", 1, &argument, &target_,
                                     scheduler->GetRunningThread()),
                  0);
    };
    ASSERT_EQ(scheduler->AddThread(NewThread(scheduler, u"note('main starts'); note('main ends')", "main"),
                                   nullptr),
              kThreadQueued);
    EXPECT_TRUE(RunUntil([] { return Heard("main:2"); }));
    // The 16 is the length of "from the request", returned by say(). The outcome is heard before
    // "main ends", so the request was complete before main went on.
    EXPECT_EQ(GlobalHeard,
              (std::vector<std::string>{"main starts", "from the request", "2:0:16", "main ends", "main:2"}));
}

}  // namespace
}  // namespace velka
