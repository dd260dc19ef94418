#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;
class UrlHandle;
class WmlContext;

// How the request of a submission is built, which the forms side, lying
// above the document tree, answers and registers. A WML GO is submitted like
// a form: its HREF, its METHOD and its POSTFIELDs (variables substituted).
class FormSubmissionPort {
public:
    virtual ~FormSubmissionPort() = default;
    // The request of a GO against the document's URL, in the charset of the
    // document's tree (null for none): 0 with the URL to load (carrying the
    // posted data), or a negative status.
    [[nodiscard]] virtual int BuildGoRequest(WmlContext* context, DocumentTree* tree, MarkupElement* go,
                                             const UrlHandle& document_url, UrlHandle& out) = 0;
    // The request that submits a FORM or ISINDEX of the tree, sent by the
    // submitter (null for none) clicked at the point (an image's): 0 with
    // the URL to load (carrying the query or the posted body), or a
    // negative status. The base resolves the action; the document's URL
    // names the server's charset.
    [[nodiscard]] virtual int BuildFormRequest(DocumentTree* tree, MarkupElement* form, MarkupElement* submitter,
                                               int click_x, int click_y, const UrlHandle& base,
                                               const UrlHandle& document_url, UrlHandle& out) = 0;
};

// The forms side's builder, null until it registers one: a GO that posts or
// carries fields then goes nowhere (its fields cannot be sent as written),
// and a form is not submitted.
extern FormSubmissionPort* GlobalFormSubmission;

}  // namespace velka
