#pragma once

#include <string>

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

// Form pages sent over HTTP: loading runs while the test does, and each
// test's SetUp starts server_ (the scripted server) with its answers.
class FormHttpPageTest : public FormPageTest {
protected:
    // A short page to answer a sent form with.
    static constexpr char kThanksAnswer[] =
        R"({"parts": ["HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\n\r\n<p>thanks</p>"]})";

    void SetUp() override;
    void TearDown() override;

    ScriptedServer server_;
};

}  // namespace velka::testing
