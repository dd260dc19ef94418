// The engine manager: one engine started on first use, the script memory
// limit and the heap's ceiling, collections on request and on the memory
// monitor's check, and the browser scripting object's functions.

#include "dom/runtime/script_engine_manager.h"

#include <gtest/gtest.h>

#include "core/memory/memory_hooks.h"
#include "dom/runtime/native_function_registry.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/engine_collection.h"
#include "script_engine_fixture.h"

namespace velka {
namespace {

using ScriptEngineManagerTest = ScriptEngineTest;

// A floor lies under both results. 200 * 1024 is 204800, so the limit is raised to 512000, and 64
// times that would be 32768000, still less than the 32 MiB ceiling expected here. 1000 * 1024 is
// 1024000 and stands as it is, with a ceiling of 64 times the limit. A configured -1 ends at the
// same floors as a small value.
TEST(ScriptMemoryLimitTest, TheLimitIsAtLeast512000BytesAndTheCeilingFarAbove) {
    struct Case {
        std::int64_t configured;
        std::int64_t limit;
        std::size_t ceiling;
    } cases[] = {
        {200 * 1024, 512000, 32u * 1024 * 1024},
        {1000 * 1024, 1024000, 1024000u * 64},
        {-1, 512000, 32u * 1024 * 1024},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EffectiveScriptMemoryLimit(c.configured), c.limit) << c.configured;
        EXPECT_EQ(ScriptHeapCeiling(c.configured), c.ceiling) << c.configured;
    }
    // Without a preference store the default of 200 KB holds.
    EXPECT_EQ(GetScriptMemoryLimit(), 200 * 1024);
}

// The inner block bounds the manager's life, so its constructor's effects are checked inside and
// their undoing after it. Constructing a manager starts no engine; the first runtime's Create()
// does.
TEST(ScriptEngineManagerLifeTest, TheManagerHoldsTheMemoryHooksAndTheEngineWhileItLives) {
    MemoryHooks& hooks = GetMemoryHooks();
    {
        ScriptEngineManager manager;
        EXPECT_EQ(GlobalScriptEngineManager, &manager);
        EXPECT_NE(hooks.script_check_memory, nullptr);
        EXPECT_NE(hooks.script_request_collection, nullptr);
        EXPECT_FALSE(ScriptEngineRuns());
        EXPECT_EQ(manager.GetHeapBytes(), 0u);
        hooks.script_check_memory();  // nothing to check without an engine
        EXPECT_FALSE(ScriptEngineRuns());

        // Allocated with new and not deleted here: after a successful Create() the runtime belongs
        // to its keep-alive object, which the collector deletes. Close() only gives it up.
        auto* runtime = new ScriptGlobalContext;
        ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
        EXPECT_TRUE(ScriptEngineRuns());
        EXPECT_GT(manager.GetHeapBytes(), 0u);
        EXPECT_EQ(CountNativeFunctions(kBrowserObjectFunctions), 4);
        runtime->Close();
    }
    EXPECT_EQ(GlobalScriptEngineManager, nullptr);
    EXPECT_EQ(hooks.script_check_memory, nullptr);
    EXPECT_EQ(hooks.script_request_collection, nullptr);
    EXPECT_FALSE(ScriptEngineRuns());
    EXPECT_EQ(CountNativeFunctions(kBrowserObjectFunctions), 0);
}

// The sum proves that the loop ran to its end: 20000 times the 8 characters of 'garbage ' are
// 160000, and the digits of 0 to 19999 add 10 + 180 + 2700 + 36000 + 50000 = 88890, together
// 248890.
TEST_F(ScriptEngineManagerTest, TheMemoryChecksCollectWhatIsOverTheLimit) {
    auto* runtime = new ScriptGlobalContext;
    ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
    // About 2 MB of garbage made in one run: no slice boundary collects it
    // while the threshold has not been passed yet.
    EXPECT_EQ(EvaluateScript(runtime,
                             u"var n = 0; for (var i = 0; i < 20000; i++) n += ('garbage ' + i).length; "
                             u"return String(n);"),
              u"248890");
    std::size_t before = manager_->GetHeapBytes();
    GetMemoryHooks().script_check_memory();
    // Not strictly less, since the check need not find anything to free; the bound that matters is
    // the next one, the lowest limit that EffectiveScriptMemoryLimit() gives.
    EXPECT_LE(manager_->GetHeapBytes(), before);
    EXPECT_LT(manager_->GetHeapBytes(), static_cast<std::size_t>(512000));
    runtime->Close();
}

TEST_F(ScriptEngineManagerTest, ADelayedCollectionOnlyRunsWhenOneIsScheduled) {
    // The runtime is made and closed only to leave garbage behind, so that a collection that does
    // run shows as a smaller heap.
    auto* runtime = new ScriptGlobalContext;
    ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
    runtime->Close();
    // Without a dispatcher the delayed request cannot be posted: none is
    // scheduled, and the message's arrival collects nothing.
    manager_->RequestCollection(true, 500);
    std::size_t before = manager_->GetHeapBytes();
    // A delay of -1 stands for the arrival of the delayed message. With none scheduled the heap
    // must keep its exact size.
    manager_->RequestCollection(true, -1);
    EXPECT_EQ(manager_->GetHeapBytes(), before);
    // A delay of 0 collects within the call, so the closed runtime's cells are gone when it
    // returns.
    manager_->RequestCollection(true, 0);
    EXPECT_LT(manager_->GetHeapBytes(), before);
}

TEST_F(ScriptEngineManagerTest, ScriptsCallTheBrowserObjectsFunctions) {
    auto* runtime = new ScriptGlobalContext;
    ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
    ASSERT_EQ(DefineNativeFunctions(kBrowserObjectFunctions, runtime), 0);
    // EvaluateScript() gives back only string values and turns other values into "<status N>".
    // That is why the calls that answer undefined or null are wrapped in String().
    struct Case {
        const char16_t* script;
        const char16_t* answer;
    } cases[] = {
        {u"return buildNumber();", u"0"},
        {u"return version();", u"7.0"},
        {u"return String(collect());", u"undefined"},
        {u"return String(oomMetaOperation(5));", u"null"},
        {u"return typeof version;", u"function"},
    };
    // The failure message shows the first ten characters of the script, so a script added here
    // must have at least ten.
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateScript(runtime, c.script), c.answer) << std::string(c.script, c.script + 10);
    runtime->Close();
}

TEST_F(ScriptEngineManagerTest, ScriptsAreNumberedPerOriginName) {
    auto* runtime = new ScriptGlobalContext;
    ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
    const std::u16string text = u"1";
    SourceSegment piece{text.data(), 1};
    SyntaxErrorReport report;
    // Three of the six names are "inline" and one each is "linked" and "generated". "bogus" still
    // compiles but moves none of the three counters checked below.
    for (const char16_t* name : {u"inline", u"linked", u"inline", u"bogus", u"inline", u"generated"}) {
        CompiledProgram* program = nullptr;
        ASSERT_EQ(runtime->Compile(&piece, 1, false, &report, &program, u"http://a.test/", name, false), 0);
        EsReleaseProgram(program);
    }
    EXPECT_EQ(runtime->inline_count, 3);
    EXPECT_EQ(runtime->linked_count, 1);
    EXPECT_EQ(runtime->generated_count, 1);
    // A syntax error answers -1 with its message.
    const std::u16string bad = u"if (";
    SourceSegment bad_piece{bad.data(), 4};
    CompiledProgram* program = nullptr;
    EXPECT_EQ(runtime->Compile(&bad_piece, 1, false, &report, &program, nullptr, nullptr, false), -1);
    EXPECT_EQ(program, nullptr);
    EXPECT_NE(report.text[0], u'\0');
    runtime->Close();
}

// The runtime can live on the stack because Create() is not called and no keep-alive object will
// delete it. Compile() answers 0 here and leaves the program null, so a caller has to test the
// pointer as well as the status, as EvaluateScript() does. CompileFunction() differs and answers
// -1.
TEST_F(ScriptEngineManagerTest, ARuntimeThatIsNotReadyCompilesNothing) {
    ScriptGlobalContext runtime;
    const std::u16string text = u"1";
    SourceSegment piece{text.data(), 1};
    SyntaxErrorReport report;
    CompiledProgram* program = nullptr;
    EXPECT_EQ(runtime.Compile(&piece, 1, false, &report, &program, nullptr, u"inline", false), 0);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(runtime.inline_count, 0);
    EXPECT_EQ(runtime.CreateExecutionContext(nullptr), nullptr);
    ScriptObject* function = nullptr;
    EXPECT_EQ(runtime.CompileFunction(u"return 1", 8, 0, nullptr, &report, &function), -1);
}

}  // namespace
}  // namespace velka
