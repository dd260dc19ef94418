#pragma once

#include <string>
#include <string_view>

#include "dom/document/dom_document.h"

namespace velka {

class DocumentThreadListener;
class DomHtmlCollection;
class ScriptThread;
class UrlHandle;

// The document object of an HTML document's scripts: the Document with
// its HTML collections (forms, images, links ...), the elements found by
// name, cookie, referrer, domain, title, body, the colours of the body,
// and writing into the document (write, writeln, open, close). Text written
// after the document was read makes a new document of the same address,
// shown when the writing is closed or, left open, when the script that
// wrote it ends.
class DomHtmlDocument : public DomDocument {
public:
    ~DomHtmlDocument() override;

    bool IsOfType(int32_t type) override { return type == kDomHtmlDocument || DomDocument::IsOfType(type); }

    int GetName(const char16_t* name, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) override;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int EnumerateAtoms(ScriptGlobalContext* runtime) override;

    // The first BODY or FRAMESET element, null when none.
    MarkupElement* Body() const;

    // Writing after the document was read: open starts a new text, write
    // adds to it (opening it when needed), close shows it as the document.
    // 0 or -2.
    void OpenWriting() {
        written_.clear();
        writing_ = true;
    }
    [[nodiscard]] int AppendWriting(const std::u16string& text);
    [[nodiscard]] int CloseWriting();
    bool IsWriting() const { return writing_; }
    // While the writing is open, the script thread that writes is watched:
    // when it ends with the writing still open, the text is shown. No
    // thread (a write from the host) is not watched. 0 or -2.
    [[nodiscard]] int WatchWriter(ScriptThread* writer);
    // The watching listener is gone.
    void ForgetWriterListener(const DocumentThreadListener* listener) {
        if (writer_listener_ == listener) writer_listener_ = nullptr;
    }

private:
    // The collection of the filter kind kept at the index, made on first
    // read; a get result.
    [[nodiscard]] int GetCollection(int kind, uint32_t index, bool names_only, HostValue* out);
    // The document's title: the window's for the page's own document, else
    // the text of its first TITLE element; a get result.
    [[nodiscard]] int GetTitleResult(HostValue* out);
    [[nodiscard]] int SetTitle(const char16_t* text);
    [[nodiscard]] int SetDomain(const char16_t* text);

    std::u16string written_;
    bool writing_ = false;
    DocumentThreadListener* writer_listener_ = nullptr;
};

// What a domain assignment does with the origin's host: nothing (the same
// host in any case), shortens it to the wanted parent domain (a suffix that
// follows a "." of the host), or is refused.
enum class DomainChange { kUnchanged, kShortened, kRefused };
[[nodiscard]] DomainChange CheckDomainAssignment(std::u16string_view host, std::u16string_view wanted);

// The referrer scripts see: empty while referrers are off; an http:
// referrer, or an https: one of the document's own origin, without user
// information; else empty. Throws -2 when out of memory.
[[nodiscard]] std::u16string VisibleReferrer(const UrlHandle& referrer, const UrlHandle& document, bool enabled);

// The methods of the HTMLDocument prototype.
extern const DomValuedMethodRow kHtmlDocumentMethods[];

}  // namespace velka
