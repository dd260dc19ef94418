#pragma once

namespace velka {

class MarkupElement;
class UrlHandle;
class WmlContext;

// How the request of a submission is built, which the forms side, lying
// above the document tree, answers and registers. A WML GO is submitted like
// a form: its HREF, its METHOD and its POSTFIELDs (variables substituted).
class FormSubmissionPort {
public:
    virtual ~FormSubmissionPort() = default;
    // The request of a GO against the document's URL: 0 with the URL to
    // load (carrying the posted data), or a negative status.
    [[nodiscard]] virtual int BuildGoRequest(WmlContext* context, MarkupElement* go, const UrlHandle& document_url,
                                             UrlHandle& out) = 0;
};

// The forms side's builder, null until it registers one: a GO that posts or
// carries fields then goes nowhere (its fields cannot be sent as written).
extern FormSubmissionPort* GlobalFormSubmission;

}  // namespace velka
