/*
 * Connects form controls to layout and to the document tree through two static objects. Layout
 * asks the first for the content of a control; the second turns a FORM or a GO element into a
 * request URL. Registering publishes their addresses in global hooks, and unregistering clears a
 * hook only while it still holds the address set here, so a later replacement stays in place.
 */
#include <new>

#include "core/status.h"
#include "doctree/services/form_submission_port.h"
#include "forms/contents/form_control_content.h"
#include "forms/submission/form_submission.h"
#include "platform/dialogs/message_boxes.h"
#include "url/loading/file_error_code.h"

namespace velka {

namespace {

class FormControlMaker final : public FormControlContentMaker {
public:
    BoxContent* MakeFormControlContent(ContentClass content) override {
        // Null when memory runs out, so the caller has to check the result.
        return new (std::nothrow) FormControlContent(content);
    }
};

class FormSubmitter final : public FormSubmissionPort {
public:
    // A GO's URL and fields resolve against the deck's own URL.
    int BuildGoRequest(WmlContext* context, DocumentTree* tree, MarkupElement* go, const UrlHandle& document_url,
                       UrlHandle& out) override {
        // Emptied before the checks, so an early failure leaves no old URL behind.
        out = UrlHandle();
        if (!context || !go) return kStatusFailed;
        FormSubmission submission(go, context);
        return submission.Build(tree, document_url, document_url, out);
    }
    int BuildFormRequest(DocumentTree* tree, MarkupElement* form, MarkupElement* submitter, int click_x,
                         int click_y, const UrlHandle& base, const UrlHandle& document_url,
                         UrlHandle& out) override {
        FormSubmission submission(form, submitter, click_x, click_y);
        const int status = submission.Build(tree, base, document_url, out);
        // The user is told which file could not be read, but the status returned stays the one
        // Build gave.
        if (!submission.UnreadableFile().empty())
            (void)ShowInfoMessageBox(nullptr, nullptr, kFileErrorCodeOther, nullptr,
                                     submission.UnreadableFile().c_str());
        return status;
    }
};

FormControlMaker GlobalFormControlMakerInstance;
FormSubmitter GlobalFormSubmitterInstance;

}  // namespace

void RegisterFormControls() {
    SetFormControlContentMaker(&GlobalFormControlMakerInstance);
    GlobalFormSubmission = &GlobalFormSubmitterInstance;
}

void UnregisterFormControls() {
    if (GetFormControlContentMaker() == &GlobalFormControlMakerInstance) SetFormControlContentMaker(nullptr);
    if (GlobalFormSubmission == &GlobalFormSubmitterInstance) GlobalFormSubmission = nullptr;
}

}  // namespace velka
