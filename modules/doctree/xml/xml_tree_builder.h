#pragma once

#include <expat.h>

#include <string>

namespace velka {

class DocumentTree;
class MarkupElement;

// Builds a document's element tree from XML (XHTML, WML, feeds and any other
// XML) through expat: expat's events become elements at the tree's
// insertion point, where the HTML tree builder would put them, with element
// and attribute names mapped onto the HTML and WML name tables so that an
// XHTML p is the same element as an HTML P.
//
// The text is fed as UTF-16 slices. Hostile documents end in an expat
// error, never in a crash, a hang or a file read: entity expansion is
// bounded by expat's amplification limit, the only external entity ever
// read is the system's own HTML entity declarations (for DOCTYPEs with an
// XHTML public identifier), and elements nested deeper than the tree
// builder's limit stop the parse.
//
// Main thread only.
class XmlTreeBuilder {
public:
    // Elements nested deeper stop the parse with an error.
    static constexpr int kMaxDepth = 500;
    // The file of entity declarations read for XHTML documents, in the
    // styles folder.
    static constexpr char16_t kEntityDtdName[] = u"html40_entities.dtd";

    // A builder for the tree (a WML deck with wml); 0, or -2 when expat
    // cannot be created.
    [[nodiscard]] static int Create(DocumentTree* tree, bool wml, XmlTreeBuilder*& out);
    ~XmlTreeBuilder();
    XmlTreeBuilder(const XmlTreeBuilder&) = delete;
    XmlTreeBuilder& operator=(const XmlTreeBuilder&) = delete;

    // Parses count UTF-16 code units, the last slice when final; false
    // when expat found the document malformed (or the parse was stopped).
    bool Parse(const char16_t* text, int count, bool final);
    // The document ends here (also after an error): the text collected so
    // far joins the tree, unless an entity expansion broke its limit.
    void Finish();

    // After a failed Parse: expat's error code, line and column, and the
    // byte index of the error counted from the document's start.
    int ErrorCode() const;
    int ErrorLine() const;
    int ErrorColumn() const;
    long ErrorByteIndex() const;

    // The element of a start tag: the name (prefix resolved, the local name
    // kept) and expat's attribute list; the parent gives the namespace.
    // Null after a failure (the tree's error state is then set).
    MarkupElement* CreateElement(const char* name, const char** attributes, MarkupElement* parent);

private:
    XmlTreeBuilder(DocumentTree* tree, bool wml) : tree_(tree), wml_(wml) {}
    void InstallHandlers();

    static void XMLCALL OnStartElement(void* user, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEndElement(void* user, const XML_Char* name);
    static void XMLCALL OnCharacterData(void* user, const XML_Char* text, int length);
    static void XMLCALL OnStartDoctype(void* user, const XML_Char* name, const XML_Char* system_id,
                                       const XML_Char* public_id, int has_internal_subset);
    static void XMLCALL OnEndDoctype(void* user);
    static void XMLCALL OnComment(void* user, const XML_Char* text);
    static void XMLCALL OnStartCdata(void* user);
    static void XMLCALL OnEndCdata(void* user);
    static void XMLCALL OnProcessingInstruction(void* user, const XML_Char* target, const XML_Char* data);
    static int XMLCALL OnExternalEntityRef(XML_Parser parser, const XML_Char* context, const XML_Char* base,
                                           const XML_Char* system_id, const XML_Char* public_id);
    static void XMLCALL OnDefault(void* user, const XML_Char* text, int length);

    void StartElement(const char* name, const char** attributes);
    void EndElement();
    // The collected character data as text nodes of the insertion element
    // (marked CDATA with cdata); the buffer is emptied. A deck's text (not
    // its CDATA) first takes the values of the WML variables it names.
    void FlushText(bool cdata);
    // Substitutes the WML variables of the holder's context into the
    // collected text, unescaped; false when out of memory.
    bool SubstituteWmlVariables();
    // Inserts a parsed node at the insertion element, or, when refused
    // there, one level higher each time; false when it could not be placed
    // (the node is then deleted).
    bool Insert(MarkupElement* node);
    // A STYLE's text (its text children, taken out of the tree, and the
    // collected character data) becomes its source, and its sheet is
    // built as for an HTML STYLE.
    void TakeStyleSource(MarkupElement* style);
    // Hands a complete SCRIPT to the document's script side.
    void StartParsedScript(MarkupElement* script);
    void InsertComment(const char* text);
    void InsertStyleSheetLink(const char* data);
    void ReadEntityDeclarations(XML_Parser parser, const char* context);
    void AppendText(const char* text, int length);
    void Fail();

    DocumentTree* tree_;
    bool wml_;
    XML_Parser parser_ = nullptr;
    // Character data collected until an element starts or ends, a comment
    // or CDATA boundary comes, or the DOCTYPE ends.
    std::u16string text_;
    bool in_doctype_ = false;
    // Set while the entity declarations are read.
    bool reading_dtd_ = false;
    int depth_ = 0;
};

}  // namespace velka
