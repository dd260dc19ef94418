// The launcher driven by keys on a form page, as a new user tries it: the
// arrow key reaches the text field, Enter opens it (the page hears the
// focus), the typed text goes in and Enter submits, so the action's page
// shows with the typed text in its query; TAB leaves a field for the next
// one, and the page hears the blur, and the change only after an edit; TAB
// from a field onto a link gives the keys back to the page, so that Enter
// follows the link.

#include <fstream>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "platform_fixture.h"

namespace {

class FormKeysLauncherTest : public PlatformTest {
protected:
    // Runs the launcher on the page with the keys: what it printed.
    std::string Run(const std::string& keys, const std::string& page) {
        int status = -1;
        const std::string output =
            RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --headless --exit-after 60000 " + keys +
                           " --screenshot '" + root_ + "/out.png' --root '" + root_ + "/device' '" + root_ + "/" +
                           page + "' 2>&1",
                       status);
        EXPECT_EQ(status, 0) << output;
        return output;
    }
};

TEST_F(FormKeysLauncherTest, ArrowEnterTypeEnterShowsTheActionsPage) {
    // Each page reports through a script error, whose box the headless
    // launcher prints with the page's address as its caption.
    std::ofstream(root_ + "/form.html")
        << "<title>form</title><form action=result.html>"
           "<input name=q onfocus=\"throw new Error('EVENT ' + event.type)\"></form>";
    std::ofstream(root_ + "/result.html")
        << "<title>result</title><script>throw new Error('RESULT')</script>";
    const std::string output = Run("--key DOWN --key ENTER --type hello --key ENTER", "form.html");
    EXPECT_NE(output.find("message: EVENT focus"), std::string::npos) << output;
    EXPECT_NE(output.find("result.html?q=hello\": \"Error:"), std::string::npos) << output;
    EXPECT_NE(output.find("message: RESULT"), std::string::npos) << output;
}

// The fields' events are written into a third field of the form, which
// Enter in the second field submits with the typed values.
TEST_F(FormKeysLauncherTest, TabLeavesTheFieldWithBlurAndChangeOnlyAfterAnEdit) {
    const std::string log = "\"document.getElementById('log').value += event.type + '-' + this.name + '.'\"";
    std::ofstream(root_ + "/fields.html")
        << "<title>fields</title><form action=result.html>"
           "<input name=first onfocus=" << log << " onblur=" << log << " onchange=" << log << "><br>"
           "<input name=second onfocus=" << log << "><br><input name=log id=log></form>";
    std::ofstream(root_ + "/result.html") << "<title>result</title><script>throw new Error('RESULT')</script>";
    struct Case {
        const char* keys;
        const char* query;
    } cases[] = {
        // The change comes before the blur; TAB typed nothing.
        {"--key TAB --type abc --key TAB --type de --key ENTER",
         "result.html?first=abc&second=de&log=focus-first.change-first.blur-first.focus-second.\""},
        // No edit, no change.
        {"--key TAB --key TAB --key ENTER", "result.html?first=&second=&log=focus-first.blur-first.focus-second.\""},
        // TAB from the last field goes round to the first.
        {"--key TAB --key TAB --key TAB --key TAB --type x --key ENTER",
         "result.html?first=x&second=&log=focus-first.blur-first.focus-second.focus-first.\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string output = Run(c.keys, "fields.html");
        EXPECT_NE(output.find(c.query), std::string::npos) << output;
    }
}

// With the highlight on the link the field has given up the keyboard: a
// typed letter stays out of it and Enter follows the link rather than
// submitting the form.
TEST_F(FormKeysLauncherTest, TabFromAFieldOntoALinkGivesTheKeysBackToThePage) {
    std::ofstream(root_ + "/field_link.html")
        << "<title>field</title><form action=result.html><input name=q tabindex=1></form>"
           "<p><a href=link.html tabindex=2>the link</a></p>";
    std::ofstream(root_ + "/result.html") << "<title>result</title><script>throw new Error('RESULT')</script>";
    std::ofstream(root_ + "/link.html") << "<title>link</title><script>throw new Error('LINK')</script>";
    const std::string output = Run("--key TAB --type ab --key TAB --type z --key ENTER", "field_link.html");
    EXPECT_NE(output.find("message: LINK"), std::string::npos) << output;
    EXPECT_EQ(output.find("message: RESULT"), std::string::npos) << output;
}

}  // namespace
