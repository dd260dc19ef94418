// The launcher driven by keys on a form page, as a new user tries it: the
// arrow key reaches the text field, Enter opens it (the page hears the
// focus), the typed text goes in and Enter submits, so the action's page
// shows with the typed text in its query.

#include <fstream>
#include <string>

#include "launcher_run.h"
#include "platform_fixture.h"

namespace {

using FormKeysLauncherTest = PlatformTest;

TEST_F(FormKeysLauncherTest, ArrowEnterTypeEnterShowsTheActionsPage) {
    // Each page reports through a script error, whose box the headless
    // launcher prints with the page's address as its caption.
    std::ofstream(root_ + "/form.html")
        << "<title>form</title><form action=result.html>"
           "<input name=q onfocus=\"throw new Error('EVENT ' + event.type)\"></form>";
    std::ofstream(root_ + "/result.html")
        << "<title>result</title><script>throw new Error('RESULT')</script>";
    int status = -1;
    const std::string output =
        RunCommand(std::string(VELKA_LAUNCHER_PATH) +
                       " --headless --exit-after 60000 --key DOWN --key ENTER --type hello"
                       " --key ENTER --screenshot '" +
                       root_ + "/out.png' --root '" + root_ + "/device' '" + root_ + "/form.html' 2>&1",
                   status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("message: EVENT focus"), std::string::npos) << output;
    EXPECT_NE(output.find("result.html?q=hello\": \"Error:"), std::string::npos) << output;
    EXPECT_NE(output.find("message: RESULT"), std::string::npos) << output;
}

}  // namespace
