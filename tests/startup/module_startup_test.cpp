/*
 * Starts the program and shuts it down again, checking what the modules' start-up steps set up and
 * what their shut-down steps leave behind. Two tests start the whole system, look at global
 * pointers and hooks, then destroy the main window and shut the core down within the test, so that
 * the state afterwards can be checked too. The histories are checked through the files in the data
 * folder, written before the start and read after the shut-down. One test leaves the system
 * unstarted and runs steps of its own to check their order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "doctree/xml/xml_text_buffer.h"
#include "documents/history/global_history.h"
#include "documents/window/window_manager.h"
#include "platform/application/application.h"
#include "started_program_fixture.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/startup/module_startup.h"
#include "platform/startup/main_window.h"
#include "platform/message_loop.h"
#include "platform/shell_windows.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/browser_windows_port.h"
#include "platform/startup/core_startup.h"
#include "platform/startup/startup_steps.h"
#include "platform/windows/window_controller_manager.h"
#include "render/fonts/font_cache.h"
#include "style/cascade/style_module.h"
#include "style/fonts/style_table.h"
#include "style/stack/layout_box_face.h"
#include "tests/host/temporary_folder.h"
#include "url/loading/content_sniffing.h"
#include "url/names/url_filter.h"
#include "url/pages/global_history_port.h"
#include "url/records/url_manager.h"

namespace {

using ModuleStartupTest = StartedProgramTest;

// The two halves mirror each other: what the start must set, the shut-down must put back to null,
// so that no pointer to a deleted module is left.
TEST_F(ModuleStartupTest, AStartedSystemHasTheModulesGlobalsAndAShutDownOneNone) {
    Start();
    ASSERT_NE(velka::GlobalStyleTable, nullptr);
    EXPECT_GT(velka::GlobalStyleTable->FontCount(), 0);
    EXPECT_NE(velka::GlobalFontCache, nullptr);
    EXPECT_NE(velka::StyleModule::HintScratch(), nullptr);
    EXPECT_NE(velka::StyleModule::AltTextContent(), nullptr);
    ASSERT_NE(velka::GlobalUrlFilter, nullptr);
    EXPECT_NE(velka::XmlTextBuffer::Get(), nullptr);
    EXPECT_FALSE(velka::GlobalUrlFilter->IsInForce());  // no filter file named
    EXPECT_NE(velka::GlobalUrlManager, nullptr);
    // The window manager is the core-window host and the main window's port
    // to the browser windows; the layout module is registered with style.
    ASSERT_NE(velka::GlobalWindowManager, nullptr);
    // One object serves in both roles, so both pointers have to be set and cleared together.
    EXPECT_EQ(velka::GlobalCoreWindowHost, velka::GlobalWindowManager);
    EXPECT_NE(velka::GlobalBrowserWindowsPort, nullptr);
    EXPECT_NE(velka::GlobalWindowControllerManager, nullptr);
    EXPECT_NE(velka::GetLayoutPort(), nullptr);
    // Content sniffing knows the HTML element names.
    EXPECT_EQ(velka::ContainsHtmlTag("x <html> y", 10), 1);

    host::DestroyWindow(velka::GlobalMainWindowHandle);
    // Cleared by hand so that the fixture's TearDown does not destroy the window a second time.
    // TearDown still calls ShutDownCore again, which therefore has to accept a core that is
    // already down.
    velka::GlobalMainWindowHandle = nullptr;
    velka::ShutDownCore();
    EXPECT_EQ(velka::GlobalStyleTable, nullptr);
    EXPECT_EQ(velka::GlobalFontCache, nullptr);
    EXPECT_EQ(velka::StyleModule::HintScratch(), nullptr);
    EXPECT_EQ(velka::GlobalUrlFilter, nullptr);
    EXPECT_EQ(velka::XmlTextBuffer::Get(), nullptr);
    EXPECT_EQ(velka::GlobalUrlManager, nullptr);
    EXPECT_EQ(velka::GlobalWindowManager, nullptr);
    EXPECT_EQ(velka::GlobalCoreWindowHost, nullptr);
    EXPECT_EQ(velka::GlobalBrowserWindowsPort, nullptr);
    EXPECT_EQ(velka::GlobalWindowControllerManager, nullptr);
    EXPECT_EQ(velka::GetLayoutPort(), nullptr);
    EXPECT_EQ(velka::ContainsHtmlTag("x <html> y", 10), 0);
}

TEST_F(ModuleStartupTest, StepsRunInTheirStagesAndShutDownInReverse) {
    // SetUp has registered the modules' steps; they are dropped so that only the three below can
    // run.
    velka::ClearStartupSteps();
    // Static, because the steps' functions capture nothing and could not reach a local list, and
    // because they stay registered until TearDown clears them. It is emptied next, as its contents
    // would otherwise last into a repeated run.
    static std::vector<int> order;
    order.clear();
    velka::RegisterStartupStep({velka::StartupStage::kCoreFontCache, [] { order.push_back(1); }, [] { order.push_back(-1); }});
    velka::RegisterStartupStep({velka::StartupStage::kCoreFontCache, [] { order.push_back(2); }, [] { order.push_back(-2); }});
    // Belongs to a stage that is not run here, so 3 must not appear in the order. It also shows
    // that a step may have no shut-down function.
    velka::RegisterStartupStep({velka::StartupStage::kSettings, [] { order.push_back(3); }, nullptr});
    velka::RunStartSteps(velka::StartupStage::kCoreFontCache);
    velka::RunShutDownSteps(velka::StartupStage::kCoreFontCache);
    // The start runs in order of registration, 1 then 2, and the shut-down backwards, so a later
    // step can rely on an earlier one until its own end.
    EXPECT_EQ(order, (std::vector<int>{1, 2, -2, -1}));
}

}  // namespace

namespace {

// Gives an empty string for a file that can't be opened, so a history that was not written fails
// the comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ModuleStartupTest, TheHistoriesAreReadAtTheStartAndWrittenAtTheEnd) {
    std::filesystem::create_directories(DataFolder());
    // An entry in the three-line form: title, address and time. The temporary stream closes at the
    // end of the statement, so the file is complete before Start reads it.
    std::ofstream(DataFolder() + "/global.dat", std::ios::binary) << "Old\nhttp://old.test/\n1600000000\n";
    Start();
    ASSERT_NE(velka::GlobalPageHistory, nullptr);
    EXPECT_EQ(velka::GetGlobalHistoryPort(), velka::GlobalPageHistory);
    EXPECT_EQ(velka::GlobalPageHistory->GetItemCount(), 1);
    ASSERT_NE(velka::GlobalApplicationHooks.add_typed_url, nullptr);
    // Goes through the hook, as the test has no pointer to the typed addresses; the result shows
    // only in the file written at the end.
    velka::GlobalApplicationHooks.add_typed_url(u"http://typed.test/");

    // Both files are compared after this shut-down, since that is when the histories are written.
    host::DestroyWindow(velka::GlobalMainWindowHandle);
    velka::GlobalMainWindowHandle = nullptr;
    velka::ShutDownCore();
    EXPECT_EQ(velka::GlobalPageHistory, nullptr);
    EXPECT_EQ(velka::GetGlobalHistoryPort(), nullptr);
    EXPECT_EQ(velka::GlobalApplicationHooks.add_typed_url, nullptr);
    // The entry read without a fourth line comes back with -1 there, its other lines unchanged.
    EXPECT_EQ(ReadFile(DataFolder() + "/global.dat"), "Old\nhttp://old.test/\n1600000000\n-1\n")
        << "written back in the four-line form";
    EXPECT_EQ(ReadFile(DataFolder() + "/velka.dir"), "1\nhttp://typed.test/\n");
}

}  // namespace
