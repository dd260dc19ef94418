#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dom/runtime/script_engine_manager.h"
#include "http_servers.h"
#include "widget_page_fixture.h"

namespace velka {
class MarkupElement;
}

namespace velka::testing {

// Pages with form controls: the shown page's elements by ID and their
// controls' values as the form objects keep them.
class FormPageTest : public WidgetPageTest {
protected:
    // The element of the ID in the shown page.
    MarkupElement* ById(const char16_t* id);
    // The control's value ("<none>" without a form object).
    std::u16string ValueOf(const char16_t* id);
    bool Checked(const char16_t* id);
    // Gives the control a value as a user or a script would.
    void Set(const char16_t* id, const char16_t* value);

    TopLevelDocument* document_ = nullptr;
};

// Form pages sent over HTTP: loading runs while the test does (with the
// namespaces of HTML and WML as start-up makes them), and each test's SetUp
// starts server_ (the scripted server) with its answers.
class FormHttpPageTest : public FormPageTest {
protected:
    // A short page to answer a sent form with.
    static constexpr char kThanksAnswer[] =
        R"({"parts": ["HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\n\r\n<p>thanks</p>"]})";

    // How long a wait bounded by work (processor time, say) goes on by
    // the clock: only a run that stopped working takes this long.
    static constexpr int kStalledRunMs = 600000;

    void SetUp() override;
    void TearDown() override;

    // Shows the page with the server's address for "SERVER".
    TopLevelDocument* ShowForm(std::string page);
    // Clicks the element "go" and answers the request the server received
    // (empty when none came): waits 15 s for it, or, given `working`, for as
    // long as that answers true (a bound on work rather than on the clock).
    std::string ClickAndReceive(const std::function<bool()>& working = nullptr);

    ScriptedServer server_;
};

// Form pages over HTTP whose scripts run, with the script engine and the
// documents' script environments as start-up sets them up.
class FormScriptsPageTest : public FormHttpPageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The element's TITLE ("-" without one): what a page's script reports.
    std::string TitleOf(const char16_t* id);
    // Clicks the element, whose handler runs as the page's scripts run,
    // from the message loop.
    void Click(const char16_t* id);

private:
    std::unique_ptr<ScriptEngineManager> manager_;
};

// The head of a raw request (without the blank line), and its body.
std::string RequestHead(const std::string& raw);
std::string RequestBody(const std::string& raw);

}  // namespace velka::testing
