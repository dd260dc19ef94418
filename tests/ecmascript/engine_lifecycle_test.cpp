/*
 * Checks engine start and shutdown, including a start that runs out of memory, and the folding of
 * status codes. The tests start the engine themselves instead of using EngineTest, so each one
 * that does so has to end with GlobalEngineState null for the next to start.
 */
#include "ecmascript/embedding/engine_lifecycle.h"

#include <gtest/gtest.h>

#include "core/allocation.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/values/string_value.h"
#include "tests/core/failing_allocations.h"

namespace velka {
namespace {

// Out of memory at every step of engine start: the start answers -2 and
// leaves nothing behind (the leak checker watches), or succeeds.
TEST(EngineLifecycleTest, StartFailsCleanlyWhenMemoryRunsOutAtAnyStep) {
    int failures = 0;
    // The loop ends at the first budget with which the start succeeds; 400 just bounds it.
    for (int budget = 0; budget < 400; ++budget) {
        int status = 0;
        {
            // The inner scope ends the simulated shortage before the checks and the shutdown run.
            const testing::FailingAllocations failing(budget);
            status = EsInitEngine();
        }
        if (status == 0) {
            EXPECT_EQ(EngineState().initialised, 1);
            EsShutdownEngine();
            break;
        }
        EXPECT_EQ(status, -2) << budget;
        EXPECT_EQ(GlobalEngineState, nullptr);
        ++failures;
    }
    // Guards against passing without having seen several failing steps.
    EXPECT_GT(failures, 3);
    EXPECT_EQ(GlobalEngineState, nullptr);
}

TEST(EngineLifecycleTest, StartsOnceAndShutsDownToNothing) {
    ASSERT_EQ(EsInitEngine(), 0);
    EXPECT_EQ(EsInitEngine(), -1);
    EXPECT_EQ(EngineState().collect_threshold, 65536u);
    EXPECT_EQ(EngineState().entry_depth, 0);
    EXPECT_EQ(EngineState().empty_string->length, 0u);
    EXPECT_TRUE(EngineState().alias_marker.IsBoolean());
    EXPECT_EQ(EngineState().alias_marker.payload, 666u);
    EsShutdownEngine();
    EXPECT_EQ(GlobalEngineState, nullptr);
    // A second shutdown, with no engine left, must do nothing.
    EsShutdownEngine();
}

TEST(EngineLifecycleTest, NormalisedStatuses) {
    EXPECT_EQ(EsNormaliseStatus(0), 0);
    EXPECT_EQ(EsNormaliseStatus(3), 3);
    EXPECT_EQ(EsNormaliseStatus(-2), -2);
    // Of the negative statuses tried here, -2 keeps its value and -4003 folds into -1.
    EXPECT_EQ(EsNormaliseStatus(-4003), -1);
    EXPECT_EQ(EsNormaliseStatus(-1), -1);
}

}  // namespace
}  // namespace velka
