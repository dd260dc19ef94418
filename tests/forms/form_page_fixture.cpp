/*
 * Drives form pages for the tests: finds controls by ID, reads and sets their values through their
 * form objects, and clicks them with events given to the document. ShowForm keeps the shown page
 * in document_, which the lookups and clicks then use, so a page must be shown first. Over HTTP, a
 * click on "go" is followed by a wait until the scripted server lists a request. Each fixture's
 * SetUp builds on its base's.
 */
#include "form_page_fixture.h"

#include "doctree/document/parser_driver.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/services/form_field_object.h"
#include "doctree/namespaces/namespace_table.h"
#include "dom/environment/document_scripting.h"
#include "network/chain/server_manager.h"
#include "network/http/http_loading.h"

namespace velka::testing {

MarkupElement* FormPageTest::ById(const char16_t* id) {
    return document_->GetParserDriver()->FindElementById(id);
}

std::u16string FormPageTest::ValueOf(const char16_t* id) {
    MarkupElement* element = ById(id);
    FormFieldObject* object = element ? element->GetFormFieldObject() : nullptr;
    if (!object) return u"<none>";
    // The first call, without a buffer, gives the length; the extra character leaves room for a
    // terminator, and the resize to the second call's count drops it again.
    std::u16string text(static_cast<std::size_t>(object->GetValueText(nullptr, false)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(object->GetValueText(text.data(), false)));
    return text;
}

bool FormPageTest::Checked(const char16_t* id) {
    MarkupElement* element = ById(id);
    FormFieldObject* object = element ? element->GetFormFieldObject() : nullptr;
    return object && object->IsChecked();
}

void FormPageTest::Set(const char16_t* id, const char16_t* value) {
    MarkupElement* element = ById(id);
    ASSERT_NE(element, nullptr) << Narrow(id);
    FormFieldObject* object = element->GetFormFieldObject();
    ASSERT_NE(object, nullptr) << Narrow(id);
    ASSERT_EQ(object->SetValueText(value), 0) << Narrow(id);
}

void FormHttpPageTest::SetUp() {
    FormPageTest::SetUp();
    ASSERT_EQ(NamespaceTable::Create(GlobalNamespaceTable), 0);
    CreateServerManager();
    StartHttpLoading();
}

// Windows close and loading stops while the namespace table still exists; the pointer is cleared
// so that it does not outlive the table.
void FormHttpPageTest::TearDown() {
    CloseWindowsAndStopHttpLoading();
    FormPageTest::TearDown();
    delete GlobalNamespaceTable;
    GlobalNamespaceTable = nullptr;
}

TopLevelDocument* FormHttpPageTest::ShowForm(std::string page) {
    const std::string base = "http://127.0.0.1:" + std::to_string(server_.Port());
    for (std::size_t at; (at = page.find("SERVER")) != std::string::npos;) page.replace(at, 6, base);
    document_ = Show(EscapeForDataUrl(page), 0);
    return document_;
}

std::string FormHttpPageTest::ClickAndReceive(const std::function<bool()>& working) {
    static constexpr int kNoNumbers[4] = {};
    EXPECT_EQ(document_->HandleEvent(kEventClick, ById(u"go"), nullptr, kNoNumbers, 0), 0);
    const auto came = [this] { return !server_.Requests().empty(); };
    if (working)
        (void)RunUntil([&] { return came() || !working(); }, kStalledRunMs);
    else
        (void)RunUntil(came, 15000);
    // The server's list decides, not the wait's result, so a wait ended by `working` turning false
    // still passes if a request is there.
    EXPECT_TRUE(came()) << "no request came";
    const auto requests = server_.Requests();
    return requests.empty() ? std::string() : requests.back().raw;
}

void FormScriptsPageTest::SetUp() {
    FormHttpPageTest::SetUp();
    manager_ = std::make_unique<ScriptEngineManager>();
    ASSERT_EQ(EnsureScriptEngine(), 0);
    RegisterDocumentScripting();
}

// The reverse of SetUp: pages go first, while the script engine their scripts run in still exists.
void FormScriptsPageTest::TearDown() {
    FormHttpPageTest::TearDown();
    UnregisterDocumentScripting();
    manager_.reset();
}

std::string FormScriptsPageTest::TitleOf(const char16_t* id) {
    MarkupElement* element = ById(id);
    const char16_t* title = element ? element->GetAttrText(kAttrTitle, element->NamespaceIndex(), false, nullptr)
                                    : nullptr;
    return title ? Narrow(title) : "-";
}

void FormScriptsPageTest::Click(const char16_t* id) {
    static constexpr int kNoNumbers[4] = {};
    ASSERT_NE(ById(id), nullptr) << Narrow(id);
    EXPECT_EQ(document_->HandleEvent(kEventClick, ById(id), nullptr, kNoNumbers, 0), 0) << Narrow(id);
}

std::string RequestHead(const std::string& raw) {
    return raw.substr(0, raw.find("\r\n\r\n"));
}

// Skips the four characters of the blank line's separator. Without a separator the body is empty,
// while RequestHead gives the whole text.
std::string RequestBody(const std::string& raw) {
    const std::size_t end = raw.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : raw.substr(end + 4);
}

}  // namespace velka::testing
