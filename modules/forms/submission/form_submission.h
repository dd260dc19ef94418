#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "url/records/url_handle.h"

namespace velka {

class CharsetEncoder;
class DocumentTree;
class MarkupElement;
class UploadMultipart;
class WmlContext;

// Turns a FORM, an ISINDEX or a WML GO into the request that submits it:
// the successful controls in document order (an image submitter's click
// point last) or the GO's POSTFIELDs, names and values in the submission
// charset, as a query of a GET URL, as an application/x-www-form-urlencoded
// or multipart/form-data POST body, or as the body of a mail to a mailto:
// action.
class FormSubmission {
public:
    // The submitter is the submit button or image input that was used
    // (null for none); the click point is the image's.
    FormSubmission(MarkupElement* form, MarkupElement* submitter, int click_x, int click_y);
    // A GO: its HREF, METHOD, ENCTYPE and ACCEPT-CHARSET, and its
    // POSTFIELDs, with the variables of the context substituted.
    FormSubmission(MarkupElement* go, WmlContext* context);
    ~FormSubmission();
    FormSubmission(const FormSubmission&) = delete;
    FormSubmission& operator=(const FormSubmission&) = delete;

    // The URL to load against the base (the document's own URL names the
    // server's charset): 0, or a negative status (-2 when memory ran out,
    // -7 with nothing to load when a chosen file could not be read).
    [[nodiscard]] int Build(DocumentTree* tree, const UrlHandle& base, const UrlHandle& document_url,
                            UrlHandle& out);

    // Only the collection: the charset, the pairs and the multipart body.
    // 0, or -2 when memory ran out.
    [[nodiscard]] int Prepare(DocumentTree* tree, const UrlHandle& document_url);

    // What the collection made: the URL-encoded pairs, and the multipart
    // body of a multipart POST (null otherwise).
    const std::string& Data() const { return data_; }
    UploadMultipart* Body() const { return body_.get(); }
    const std::string& CharsetName() const { return charset_; }
    // The first chosen file that could not be read (missing, unreadable or
    // a folder) as the user named it; empty when every file was read.
    const std::u16string& UnreadableFile() const { return unreadable_file_; }

private:
    void ChooseCharset(DocumentTree* tree, const UrlHandle& document_url);
    void Collect();
    void AddControl(MarkupElement* control);
    void AddPair(std::string_view name, std::string_view value);
    void AddSelect(MarkupElement* select, const std::string& name, const std::u16string& indices);
    void AddFiles(const std::string& name, const std::u16string& files, const std::string& value);
    // A KEYGEN's pair: the request text of a new key of the chosen size,
    // nothing when no key was made.
    void AddKeyRequest(MarkupElement* keygen, const std::string& name, const std::u16string& value);
    void CollectIsindex();
    void CollectPostfields();
    std::string Encode(const std::u16string& text);
    // The form's attribute of the key (a GO's also by its name), empty
    // without one.
    std::u16string FormAttr(int key, const char16_t* name) const;
    // The text with the GO's variables substituted (URL-escaped where the
    // reference asks none for escape).
    std::u16string Substituted(const std::u16string& text, bool escape) const;
    // The URL text before the data is added: the action (a GO's HREF).
    std::u16string ActionText() const;

    MarkupElement* form_;
    WmlContext* wml_ = nullptr;
    MarkupElement* submitter_;
    int click_x_;
    int click_y_;
    bool post_ = false;
    bool differs_ = false;
    std::string charset_;
    std::unique_ptr<CharsetEncoder> encoder_;
    std::string data_;
    std::unique_ptr<UploadMultipart> body_;
    std::u16string unreadable_file_;
};

// The charset a form is submitted in: of ACCEPT-CHARSET's names ("," and
// " " separate them) UTF-8 when it is one, else the first; else, and when
// that names no known charset, the document's (the server's when the
// document says only windows-1252 or iso-8859-1). Canonical names.
std::string ChooseSubmitCharset(const char16_t* accept_charset, const char* document_charset,
                                const char* server_charset);
// The document's charset as a submission counts it: the server's when the
// document says only windows-1252 or iso-8859-1 (or nothing). A submission
// in another charset names it in its content type.
std::string DocumentSubmitCharset(const char* document_charset, const char* server_charset);

// Appends the bytes URL-encoded: a space becomes "+", ASCII letters, digits
// and "-", "." and "_" stay, every other byte becomes "%" and two
// upper-case hexadecimal digits.
void AppendUrlEncoded(std::string& out, std::string_view bytes);

// An ISINDEX query from the text: white space at the start dropped, each
// run of it one "+", a trailing "+" taken off; other bytes as they are.
std::string IsindexQuery(std::string_view text);

// Overwrites a string's bytes before it is freed (form data may hold
// passwords).
void WipeString(std::string& text);

}  // namespace velka
