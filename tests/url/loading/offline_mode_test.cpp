// The offline switch: read, toggled, and the idle connections closed when
// going offline.
#include <gtest/gtest.h>

#include <utility>

#include "core/prefs/preference_hooks.h"
#include "load_test_support.h"
#include "url/loading/offline_mode.h"

namespace velka::testing {
namespace {

// The hook is replaced by a lambda without captures, which can count only in a variable that
// outlives the call.
int GlobalClosedCount = 0;

class OfflineModeTest : public LoadTest {};

TEST_F(OfflineModeTest, ToggledAndWrittenBack) {
    UsePreferences("[User Prefs]\nOffline Mode=0\n");
    PreferenceHooks& hooks = GetPreferenceHooks();
    // The hooks are shared by the whole program, so the old one is kept and put back at the end.
    auto close_idle_connections = std::exchange(hooks.close_idle_connections, [] { ++GlobalClosedCount; });
    GlobalClosedCount = 0;
    // With false the call only reads the mode; with true it switches and answers the new mode.
    EXPECT_EQ(OfflineMode(false), 0);
    EXPECT_EQ(OfflineMode(true), 1);
    EXPECT_EQ(GlobalClosedCount, 1) << "going offline closes the idle connections";
    EXPECT_EQ(OfflineMode(false), 1);
    EXPECT_EQ(GlobalPreferenceStore->IntegerPrefValue(kPrefOfflineMode), 1);
    EXPECT_EQ(OfflineMode(true), 0);
    // Going back online closes nothing, so the count stays at 1.
    EXPECT_EQ(GlobalClosedCount, 1);
    hooks.close_idle_connections = close_idle_connections;
}

}  // namespace
}  // namespace velka::testing
