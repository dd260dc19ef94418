#include "form_page_fixture.h"

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/form_field_object.h"
#include "netbase/chain/deferred_delete_list.h"
#include "network/chain/pending_socket_list.h"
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
    CreateServerManager();
    StartHttpLoading();
}

void FormHttpPageTest::TearDown() {
    // The windows and their loads go first, then the servers and their
    // connections, before the URL manager's host records.
    delete GlobalWindowManager;
    GlobalWindowManager = nullptr;
    StopHttpLoading();
    DeleteServerManager();
    RunUntil([] { return GlobalPendingSocketList->IsEmpty(); }, 2000);
    GlobalDeferredDeleteList->ProcessPass();
    FormPageTest::TearDown();
}

}  // namespace velka::testing
