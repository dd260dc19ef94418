// The main window's connection notices: a failed connection is reported
// with the language file's text, its status number in place of "%d".

#include "platform/host/message_box.h"
#include "started_program_fixture.h"

namespace {

using MainWindowTest = StartedProgramTest;

TEST_F(MainWindowTest, AFailedConnectionIsReportedWithItsStatus) {
    Start();
    std::vector<host::MessageBoxRequest> shown;
    host::SetMessageBoxAnswerer([&shown](const host::MessageBoxRequest& request) {
        shown.push_back(request);
        return host::kIdOk;
    });
    for (unsigned status : {0x21u, 0x24u, 0x20u}) host::SendMessage(velka::GlobalMainWindowHandle, velka::WM_CONNECTION_NOTICE, status, 0);
    host::SetMessageBoxAnswerer(nullptr);
    ASSERT_EQ(shown.size(), 2u) << "forgetting the address reports nothing";
    EXPECT_EQ(shown[0].text, u"Could not connect to the Internet (error 33).");
    EXPECT_EQ(shown[1].text, u"Could not connect to the Internet (error 36).");
    EXPECT_EQ(shown[0].caption, u"Velka");
}

}  // namespace
