// The heap's ceiling: a script that keeps what it allocates fails as out of
// memory once the heap would pass it, a script that makes garbage runs on
// however much it allocates, and the engine stays usable after a refusal.

#include "ecmascript/embedding/engine_collection.h"
#include "tests/ecmascript/engine/script_host_fixture.h"

namespace velka {
namespace {

constexpr size_t kCeiling = 4 * 1024 * 1024;

class HeapCeilingTest : public ScriptHostTest {
protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        EsControlRequest request{kEsControlHeapCeiling, HostValue::Number(kCeiling)};
        ASSERT_EQ(EsControl(&request), 1);
    }
    static size_t HeapBytes() { return EngineState().heap.bytes_in_use; }
};

TEST_F(HeapCeilingTest, EachKindOfGrowthFailsAsOutOfMemoryUnderTheCeiling) {
    // Cells, string buffers and array storage each count.
    const char16_t* growth[] = {
        u"(function () { var list = null; for (;;) list = {next: list}; })()",
        u"(function () { var texts = []; for (var i = 0;; i++) texts[i] = 'text ' + i; })()",
        u"(function () { var a = []; for (var i = 0;; i++) a[i] = i; })()",
        u"(function () { var s = 'x'; for (;;) s = s + s + s; })()",
    };
    for (const char16_t* text : growth) {
        RunStatus status = Run(text);
        EXPECT_TRUE(status == RunStatus::kNoMemory || status == RunStatus::kFailed)
            << static_cast<int>(status);
        EXPECT_LE(HeapBytes(), kCeiling);
        EXPECT_EQ(EsForceCollection(), 0);
        EXPECT_LT(HeapBytes(), kCeiling / 2) << "the script's growth is garbage once it failed";
        EXPECT_EQ(Eval(u"'still ' + 'running'"), u"still running");
    }
}

TEST_F(HeapCeilingTest, GarbageBeyondTheCeilingIsCollectedOnTheWay) {
    // About twice the ceiling in short-lived strings and objects.
    EXPECT_EQ(
        Eval(u"var n = 0; for (var i = 0; i < 60000; i++) { var o = {t: 'item ' + i}; n += o.t.length; } "
             u"String(n)"),
        u"588890");
    EXPECT_LE(HeapBytes(), kCeiling);
}

TEST_F(HeapCeilingTest, NoCeilingLeavesGrowthUnbounded) {
    EsControlRequest request{kEsControlHeapCeiling, HostValue::Number(0)};
    ASSERT_EQ(EsControl(&request), 1);
    EXPECT_EQ(Eval(u"var a = []; for (var i = 0; i < 120000; i++) a[i] = 'entry ' + i; String(a.length)"),
              u"120000");
    EXPECT_GT(HeapBytes(), kCeiling);
}

}  // namespace
}  // namespace velka
