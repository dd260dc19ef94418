#pragma once

#include <cstdint>

#include "core/containers/tree_node.h"
#include "doctree/element/attribute_entry.h"

namespace velka {

class AuthorSheet;
class BoxWalker;
enum class BoxRectangleKind : int;
class ContentPieceList;
struct ElementHit;
struct ElementRectangle;
class ListHead;
class ScriptingHooks;
class WmlHolderPort;
class DocumentTree;
class DomNode;
class DocumentCanvas;
struct ElementEvent;
class FormFieldObject;
class InlineImageRef;
class WmlContext;
class LayoutBox;
class TextBuffer;
class UniString;
class UrlHandle;
struct TokenAttribute;

// The origin of an element (bits 17-19 of the packed word).
enum InsertedByKind : int {
    kInsertedByMarkup = 0,
    // Made up by the tree builder (a BODY the markup did not have).
    kInsertedByBuilder = 1,
    kInsertedByScript = 2,
    // Parsed while an earlier script was still pending.
    kInsertedWhileScriptPending = 3,
    // An anonymous element of layout (table wrappers and the like).
    kInsertedByLayout = 4,
};

// The text of a text node: a heap copy of at most 32766 characters,
// terminated, with its length in the low 15 bits of a word whose bit 15
// marks the text of a CDATA section.
struct ElementTextRecord {
    static constexpr std::uint16_t kCdataBit = 0x8000;

    char16_t* text = nullptr;
    std::uint16_t length_word = 0;

    int Length() const { return length_word & 0x7FFF; }
};

// The node of every document tree: elements, text nodes, comments and
// processing instructions, one fixed size, no virtual table. Every optional
// value lives in the packed attribute array, searched linearly by a small
// key and a namespace index.
//
// Packed word: element type (bits 0-8), namespace index (9-16), inserted-by
// kind (17-19), number of attribute entries (20-27), link target (28),
// registered with its document (29), complete (30), has a CLASS (31).
// Flags word: hint-entry count (0-6), reflow and restyle marks (8-12),
// pseudo-element kind (15-17), style summary bits, interned hint entries
// (29).
//
// The element owns its attribute values that carry the ownership bit, its
// text record and its own hint-entry array; the tree owns its elements
// through the parent links (DeleteElementSubtree). Every element counts
// one use of its namespace entry, and every attribute entry one of its own.
class MarkupElement : public TreeNode {
public:
    static constexpr int kMaxTextLength = 32766;
    static constexpr int kMaxAttrCount = 255;

    static constexpr std::uint32_t kLinkTargetBit = 1u << 28;
    static constexpr std::uint32_t kRegisteredBit = 1u << 29;
    static constexpr std::uint32_t kCompleteBit = 1u << 30;
    static constexpr std::uint32_t kHasClassBit = 1u << 31;

    static constexpr std::uint32_t kReflowDirtyFlag = 0x100;
    static constexpr std::uint32_t kRebuildFlag = 0x200;
    static constexpr std::uint32_t kBoxToldFlag = 0x400;
    static constexpr std::uint32_t kStyleKeptFlag = 0x800;
    static constexpr std::uint32_t kOwnContentFlag = 0x1000;
    static constexpr std::uint32_t kInternedHintsFlag = 0x20000000;

    MarkupElement() = default;
    // Deletes a stored form object, detaches the children (they are not
    // deleted here) and frees the content.
    ~MarkupElement();

    // Every field 0.
    void Clear();

    // An element of a namespace index and type from the tokenizer's
    // attribute list (ended by key 0; null for none) and an inserted-by
    // kind; 0 or -2 (the tree's error state is then set and the element
    // holds the entries written so far).
    [[nodiscard]] int Construct(DocumentTree* tree, int namespace_index, int type, const TokenAttribute* attributes,
                                int inserted_by);
    // A copy of another element's type, namespace, kind and attributes (not
    // its children); event handlers are registered again unless
    // no_registration. 0 or -2.
    [[nodiscard]] int ConstructCopy(DocumentTree* tree, const MarkupElement& source, bool no_registration);
    // A text node of at most 32766 characters; character references are
    // decoded unless no_decode; with collapse white space runs become one
    // space first, with newline every line feed becomes character 11.
    [[nodiscard]] int ConstructText(DocumentTree* tree, const char16_t* text, int length, bool no_decode);
    [[nodiscard]] int ConstructTextEx(DocumentTree* tree, const char16_t* text, int length, bool no_decode,
                                      bool collapse, bool newline);

    // Typed tree links.
    MarkupElement* ParentElement() const { return static_cast<MarkupElement*>(Parent()); }
    MarkupElement* FirstChildElement() const { return static_cast<MarkupElement*>(FirstChild()); }
    MarkupElement* LastChildElement() const { return static_cast<MarkupElement*>(LastChild()); }
    MarkupElement* NextSiblingElement() const { return static_cast<MarkupElement*>(NextSibling()); }
    MarkupElement* PrevSiblingElement() const { return static_cast<MarkupElement*>(PrevSibling()); }

    // Packed word.
    int Type() const { return packed_ & 0x1FF; }
    int NamespaceIndex() const { return (packed_ >> 9) & 0xFF; }
    // The NamespaceType of the element's namespace, 13 reported as 1.
    int GetNamespaceType() const;
    bool IsHtml() const;
    // True for an element of the HTML type of that number.
    bool IsHtmlType(int type) const { return Type() == type && IsHtml(); }
    int InsertedBy() const { return (packed_ >> 17) & 7; }
    void SetInsertedBy(int kind) { packed_ = (packed_ & ~(7u << 17)) | static_cast<std::uint32_t>(kind & 7) << 17; }
    int AttrCount() const { return (packed_ >> 20) & 0xFF; }
    bool HasPackedBit(std::uint32_t bit) const { return packed_ & bit; }
    void SetPackedBit(std::uint32_t bit, bool on) { packed_ = on ? packed_ | bit : packed_ & ~bit; }
    bool IsComplete() const { return HasPackedBit(kCompleteBit); }
    void SetComplete() { SetPackedBit(kCompleteBit, true); }

    // Flags word.
    std::uint32_t Flags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }
    int HintCount() const { return flags_ & 0x7F; }
    int PseudoElementKind() const { return (flags_ >> 15) & 7; }
    void SetPseudoElementKind(int kind) {
        flags_ = (flags_ & ~(7u << 15)) | static_cast<std::uint32_t>(kind & 7) << 15;
    }

    LayoutBox* GetLayoutBox() const { return layout_box_; }
    void SetLayoutBox(LayoutBox* box) { layout_box_ = box; }
    MarkupElement* LinkedElement() const { return linked_element_; }
    // Links the element to a target elsewhere in the tree (mis-nested
    // markup closed out of order); the target is marked as a link target.
    void SetLinkedElement(MarkupElement* target);
    DomNode* ScriptNode() const { return script_node_; }
    void SetScriptNode(DomNode* node) { script_node_ = node; }

    // Text nodes (type 128 in namespace 0).
    bool IsTextNode() const { return Type() == 128 && NamespaceIndex() == 0; }
    const char16_t* Text() const;
    // The number of characters of every text node in the subtree (a text
    // node: its own length).
    int TextLength() const;
    bool IsCdata() const;
    void SetCdata();

    // Text of a subtree (element_text.cpp). GetText writes the texts of the
    // subtree's text nodes in document order, at most capacity - 1
    // characters and a terminator, and answers the characters written (0
    // for a capacity of 0 or less).
    int GetText(char16_t* buffer, int capacity) const;
    // A line feed for BR, the STANDBY text of an OBJECT, the text of a text
    // node; null for anything else.
    const char16_t* GetDisplayText() const;
    // 0 only for a text node with a character other than a space or a
    // control character.
    bool IsWhitespaceText() const;
    // The text of the leading text nodes below the element (within root),
    // with white space trimmed and collapsed, at most 1023 characters, in
    // the attribute scratch buffer; null when there is none.
    const char16_t* GetTitleText(const MarkupElement* root) const;

    // Navigation that looks through the elements layout inserted
    // (element_navigation.cpp). "Actual" elements were written in the
    // markup, implied by the tree builder or made by scripts (inserted-by
    // kinds 0..2); "non-anonymous" ones also those parsed while a script was
    // pending (0..3). Every answer is null at the edge.
    MarkupElement* ParentActual() const;
    MarkupElement* FirstChildActual() const;
    MarkupElement* LastChildActual() const;
    MarkupElement* NextSiblingActual() const;
    MarkupElement* PrevSiblingActual() const;
    MarkupElement* NextActual() const;
    MarkupElement* PrevActual() const;
    // The next actual sibling of the element, else of its nearest actual
    // ancestor that has one.
    MarkupElement* NextSiblingOrAncestorSibling() const;
    MarkupElement* ParentNonAnonymous() const;
    MarkupElement* FirstChildNonAnonymous() const;
    MarkupElement* LastChildNonAnonymous() const;
    MarkupElement* NextSiblingNonAnonymous() const;
    MarkupElement* PrevSiblingNonAnonymous() const;

    // Ancestor searches (ancestor_searches.cpp): the element itself or its
    // nearest actual ancestor of a type range; of type 256 in any namespace
    // (A); an A of an HTML or WML namespace or a WML ANCHOR.
    MarkupElement* FindAncestorOfTypeRange(int low, int high) const;
    MarkupElement* FindEnclosingA() const;
    MarkupElement* FindEnclosingAnchor() const;
    // 1 when an ancestor is a TABLE that is not linked elsewhere.
    bool IsInsideTable() const;
    // 1 when the element or an ancestor of the type, in a namespace of the
    // same type, is not linked elsewhere; with stop the search ends at the
    // first TABLE, OBJECT, APPLET, SELECT or BUTTON.
    bool HasOpenAncestor(int type, int namespace_index, bool stop) const;
    // The OPTION at a zero-based position among a SELECT's options,
    // OPTGROUP contents counted in order; null otherwise.
    MarkupElement* GetOptionByIndex(int index) const;

    // Element queries (element_*_queries.cpp): small typed answers over the
    // attribute store; none changes the element except SetText and
    // FinishSelect.
    //
    // The text of an A's HREF, null for anything else.
    const char16_t* GetAnchorUrlName() const;
    // NAME of an A, null otherwise.
    const char16_t* GetAnchorName() const;
    // The URL of the element's resource: BACKGROUND of TH, TD, BODY and
    // TABLE, SRC of IMG and INPUT, DATA of OBJECT (generated content asks
    // its element, always following redirects); with follow_redirect the
    // URL a load was redirected to. The empty URL otherwise.
    void GetResourceUrl(UrlHandle& out, bool follow_redirect) const;
    // The text of the entry flagged as the element's ID, or the value part
    // of an ID stored by name; null (length 0) without one.
    const char16_t* GetId(int& length) const;

    // TYPE as a list-type code; without one UL and MENU answer disc, OL
    // decimal, LI its parent's, others 1.
    int GetListType() const;
    // The rectangle (left, top, right, bottom) of an AREA's shape over an
    // image at x, y of width and height, scaled by the image's scale; with
    // out stored there, else drawn on the device in the colour. 1 when the
    // AREA has a shape, else 0.
    int DrawAreaShape(DocumentCanvas* device, int x, int y, int width, int height, int color, int* out,
                      const MarkupElement* image) const;
    // Entries of a FRAMESET's ROWS and COLS (0 for other elements).
    int GetFramesetRowSize(int index, int& value, int& unit) const;
    int GetFramesetColSize(int index, int& value, int& unit) const;
    int CountFramesetRows() const;
    int CountFramesetCols() const;
    // ROWSPAN, 1 without one.
    int GetRowSpan() const;
    // BGCOLOR of TH, TD (else their TR's) or TABLE; -1 when none.
    int GetCellBgColor() const;

    // The number of the form the element belongs to, -1 when none.
    int GetFormNumber() const;
    // The FORM or ISINDEX of the element's form number, searched back from
    // the element; null when none.
    MarkupElement* FindFormElement() const;
    // The next form control of the form number (-1: any form) after the
    // element in document order, OPTION and IMG included when asked.
    MarkupElement* NextFormControl(int form_number, bool with_option, bool with_img) const;
    // The element itself or its first descendant that is an HTML INPUT,
    // SELECT, BUTTON, ISINDEX, TEXTAREA or OPTGROUP.
    MarkupElement* FindFirstFormControl() const;
    // 1 when the control's value goes with its form (a radio button loses
    // it while another of its group, in the document, is checked).
    bool IsSubmittable(const DocumentTree* document) const;
    // SIZE; 20 for text and password INPUTs whose SIZE is below 1.
    int GetInputSize() const;
    int GetRows() const;
    int GetCols() const;
    bool IsMultipleSelect() const;
    // Stores the indexes of the selected OPTIONs ("0" when none is) as the
    // SELECT's VALUE; without MULTIPLE only the first. An allocation failure
    // sets the tree's error state.
    void FinishSelect(DocumentTree* tree);

    // The element whose NAME (A, MAP) or ID equals the name: the element,
    // then its children from the last, depth first.
    MarkupElement* FindByNameOrId(const char16_t* name) const;
    // The element or a descendant (document order) with that ID.
    MarkupElement* FindById(const char16_t* id) const;
    MarkupElement* FindDescendantOfType(int type) const;
    MarkupElement* FindTitleElement() const;
    // 1 when the subtree has text that is not blank, or an HR, IMG, INPUT,
    // SELECT, KEYGEN or TEXTAREA.
    bool HasVisibleContent() const;
    bool HasAncestorOfType(int type) const;
    // LANG, else xml:lang, of the element or its nearest ancestor with one.
    const char16_t* GetLanguage() const;
    // Replaces a text node's text with a copy: 0, or -2 with the old text
    // kept.
    [[nodiscard]] int SetText(const char16_t* text, int length);

    // Reflow and restyle marks (element_marking.cpp). MarkDirty marks the
    // element and its ancestors for reflow up to the first one already
    // marked (with box, its layout box is told too); reaching the root
    // posts the document's deferred reflow.
    void MarkDirty(DocumentTree* document, bool box, bool own_content);
    // Marks the element's box for rebuilding, its parent for reflow, and
    // the same for the next following_siblings element siblings.
    void MarkForRestyle(DocumentTree* document, int following_siblings);
    // After a style change: rebuilds the boxes of the subtree that no longer
    // fit the new display or float, and reflows the others.
    void CheckRestyle(DocumentTree* document, bool display_changed, bool float_changed, bool table);
    // Gives the element and its ancestors up to the first with a box a
    // placeholder box; 0, or -2.
    [[nodiscard]] int EnsurePlaceholderBoxes();
    // Mark dirty (with the box flag) the elements of the subtree whose box
    // depends on its container's size, or asks to be laid out again.
    void MarkSubtreeForReflow(DocumentTree* document);
    void MarkDirtyWhereBoxAsks(DocumentTree* document);
    // Marks dirty (no box flag) the nearest elements whose replaced or table
    // content asks for it.
    void MarkReplacedContentDirty(DocumentTree* document);
    // Clears the measured state of the first box content in each branch.
    void ClearContentFlag();
    // Marks for restyle every element of the subtree that a rule of the
    // sheet may match for the media bits (the document's match mode decides
    // how ID and class names compare); a marked element's descendants are
    // passed over, as its rebuild restyles them.
    void RestyleMatchingElements(DocumentTree* document, AuthorSheet* sheet, int media_bits);
    // Passes a notification to the box of every element of the subtree in
    // document order; the checked form stops at the first -2.
    void NotifyLayoutBoxes(int notification, std::intptr_t argument);
    [[nodiscard]] int NotifyLayoutBoxesChecked(int notification, std::intptr_t argument);

    // Element internals (element_internals.cpp, element_wml.cpp).
    // The tag name: the stored name of an unknown element, else the name of
    // the type in its namespace's table (in the attribute scratch buffer);
    // null for text, comments and the like.
    const char16_t* GetTagName() const;
    // TYPE of an INPUT or BUTTON: 1 text by default, 4 submit for a BUTTON;
    // a stored 9 answers 10.
    int GetInputType() const;
    void GetScrollPosition(int& x, int& y) const;
    [[nodiscard]] int SetScrollPosition(int x, int y);
    // The form object: the layout box's, or without a box the stored one.
    FormFieldObject* GetFormFieldObject() const;
    FormFieldObject* GetStoredFormFieldObject() const;
    // Stores a form object the element owns from now on; 0 or -2.
    [[nodiscard]] int SetFormFieldObject(FormFieldObject* object);
    void DeleteStoredFormFieldObject();
    // Hands the stored form object to the caller (null when none).
    FormFieldObject* TakeStoredFormFieldObject();
    // The inline image of internal key 228, or 229 with second.
    InlineImageRef* GetImageHolder(bool second) const;
    // Internal key 227: a copy of the SRC URL; 0 or -2.
    [[nodiscard]] int StoreInternalUrl();
    const UrlHandle* GetInternalUrl() const;
    // The VALUE of the first PARAM named FILENAME, MOVIE or SRC (TYPE) among
    // the actual descendants, not inside nested OBJECT or APPLET elements;
    // FindTypeParam also fills code_type with the first CODETYPE parameter
    // while it is null.
    const char16_t* FindEmbedSource() const;
    const char16_t* FindTypeParam(const char16_t*& code_type) const;
    // 1 when the text passes the input's WML FORMAT mask.
    int CheckWmlFormat(const char16_t* text) const;
    // 1 when the WML SELECT around the option selects it at the position
    // its form control gives it.
    bool IsWmlOptionSelected(int position) const;
    // The text a WML input starts with: its variable's value when that
    // passes the format, else VALUE when it passes; null otherwise.
    const char16_t* GetWmlInitialValue(const WmlContext* context) const;
    // Stores a control's text in its WML variable when it passes its
    // format: 1; else the context's invalid-input flag is set, the control
    // gets its initial value back and the answer is 0.
    int StoreWmlControlValue(FormFieldObject* widget, WmlContext* context) const;

    // The WML NAME (VALUE) of the element, else its HTML NAME (VALUE);
    // null when it has neither (element_wml.cpp).
    const char16_t* GetWmlName() const;
    const char16_t* GetWmlValue() const;

    // Markup serialization (markup_serialization.cpp). Writes the element
    // with its subtree (outer), or only its children, as markup: tag names
    // as GetTagName answers them, attribute names lower-cased, attribute
    // values and texts escaped so that parsing the markup gives the same
    // tree; with text_only only the texts and a line feed for each BR.
    // Elements that layout inserted write only their children. 0, or -2
    // when the buffer could not grow (what was written stays).
    [[nodiscard]] int SerializeMarkup(TextBuffer& buffer, bool text_only, bool outer) const;

    // Default actions (element_default_actions.cpp). The browser's own
    // reaction to an event dispatched to the element, from the element up
    // through its ancestors until one acts: links are followed, forms
    // submitted and reset, keys passed to the input router, labels focus
    // their controls, WML tasks run. Nonzero when the event was acted on
    // (for keys the input router's answer); an out-of-memory failure of a
    // follow, submission or WML task is reported to the window and
    // answered.
    int HandleEvent(const ElementEvent& event);
    // TARGET of an A, null for other elements.
    const char16_t* GetAnchorTarget() const;
    // TARGET of the nearest BASE before the element in document order, null
    // when there is none.
    const char16_t* GetDefaultTarget() const;
    // The next (previous) A or AREA after (before) the element in document
    // order inside the subtree whose SHAPE is not "default"; null at the
    // subtree's end.
    MarkupElement* NextLinkInSubtree(bool forward, const MarkupElement* subtree_root) const;
    // The URL the element leads to: with a WML context the URL its task
    // resolves to (variables substituted), when that is not empty; else
    // the HREF of an HTML A; else the empty URL. GetWmlHrefText answers its
    // text (in a buffer the next URL text replaces), null for none.
    void ResolveWmlHref(UrlHandle& out, WmlContext* context);
    const char16_t* GetWmlHrefText(WmlContext* context);

    // Script-facing reads (dom_attribute_access.cpp, dom_text_access.cpp).
    // Names are compared with case in XML documents (xml), else without.
    // The attributes HTML implies for an element (SHAPE "rect" of an A,
    // TYPE "text" of an INPUT, ...) count as present unless no_defaults.
    int DomHasAttribute(const char16_t* name, int namespace_index, bool no_defaults, bool xml) const;
    // The script-visible attributes (keys 10 to 199 and unknown names) and
    // the implied ones not present.
    int DomCountAttributes() const;
    // The name (into name; table names lower-cased in XML documents) and
    // namespace index of the n-th of them in stored order, then the implied
    // ones; null past the end.
    const char16_t* DomGetAttributeAt(int index, UniString& name, int& namespace_index, bool xml) const;
    // The namespace index of a named attribute, -1 when absent.
    int DomGetAttributeNamespace(const char16_t* name, int namespace_index, bool xml) const;
    // The value text of a named attribute (HTML attributes as
    // DomGetReflectedAttribute answers them, others into result), the
    // implied text when absent, null when neither.
    const char16_t* DomGetAttribute(const char16_t* name, int namespace_index, bool xml, UniString& result) const;
    // The text of an HTML attribute by key (numbers in decimal, a
    // percentage with "%"), else the implied text; null when neither.
    const char16_t* DomGetReflectedAttribute(int key) const;
    // 1 when present and its text is not "false".
    int DomGetBooleanAttribute(int key) const;
    // The decimal value of a numeric attribute; without one the value HTML
    // implies (MAXLENGTH -1, START, ROWSPAN, COLSPAN and SPAN 1, else 0).
    // An IMG's WIDTH or HEIGHT of 0 answers its laid-out size (after the
    // pending layout, visited links hidden); without the attribute, the
    // size of its decoded image (0 while it is not known).
    int DomGetImageSize(DocumentTree* tree, int key);
    // The namespace table index of a URI and prefix (without a prefix the
    // unprefixed twin of a prefixed entry), -2 when not found.
    static int DomLookupNamespace(const char16_t* uri, const char16_t* prefix);
    // 1 with the URI and prefix of a table entry, 0 for index 0 and empty
    // entries.
    static int DomGetNamespaceStrings(int index, const char16_t*& uri, const char16_t*& prefix);
    // Appends the text of the node: a text node its text, comments and
    // processing instructions their CONTENT, a SCRIPT its source unless it
    // has a SRC, other elements the texts below them (an OPTION's with its
    // white space collapsed). 0 or -2.
    [[nodiscard]] int DomGetTextContent(TextBuffer& buffer) const;
    // The text of a text node, null for other nodes.
    const char16_t* GetTextContent() const { return IsTextNode() ? Text() : nullptr; }

    // Script-facing changes (dom_attribute_changes.cpp). tree is the
    // document tree of the element's document, null for an element outside
    // any document (then a setter only stores the text). Values are
    // converted as the parser converts a start tag's attributes, the element
    // is restyled and the change's reactions run (re-registered links,
    // rebuilt or enabled sheets, META processed again, scripts started
    // again, form values). VALUE of a file INPUT is refused (0, nothing
    // stored). 0 or a negative status.
    [[nodiscard]] int DomSetAttribute(DocumentTree* tree, const char16_t* name, int namespace_index,
                                      const char16_t* text);
    [[nodiscard]] int DomSetReflectedAttribute(DocumentTree* tree, int key, const char16_t* text);
    [[nodiscard]] int DomSetNumericAttribute(DocumentTree* tree, int key, int number);
    [[nodiscard]] int DomSetBooleanAttribute(DocumentTree* tree, int key, bool value);
    [[nodiscard]] int DomRemoveAttribute(DocumentTree* tree, const char16_t* name, int namespace_index);
    // Stores an owned copy of a text under an HTML key; 0 or -2.
    [[nodiscard]] int StoreAttrText(int key, const char16_t* text, bool id);

    // Script-facing nodes (dom_nodes.cpp). Made nodes are complete and
    // made by script; a failed construction deletes the node. 0, -1
    // without a tree (DomCreateElement), or -2.
    [[nodiscard]] static int DomCreateElement(DocumentTree* tree, const char16_t* name, int namespace_index,
                                              MarkupElement*& out);
    [[nodiscard]] static int DomCreateTextOrComment(DocumentTree* tree, const char16_t* text, bool comment,
                                                    bool cdata, MarkupElement*& out);
    [[nodiscard]] static int DomCreateProcessingInstruction(DocumentTree* tree, const char16_t* target,
                                                            const char16_t* content, MarkupElement*& out);
    [[nodiscard]] int DomCloneElement(DocumentTree* tree, bool deep, MarkupElement*& out) const;
    // Inserts a node (and its subtree, all marked made by script) before a
    // child, or last; inside the document the script side hears of it and
    // SCRIPT, STYLE, TITLE and LINK elements react. -1 for a node that
    // would contain its new parent.
    [[nodiscard]] int DomInsertChild(DocumentTree* tree, MarkupElement* node, MarkupElement* before);
    // Takes the element out of its parent: boxes deleted, the document's
    // pointers into it dropped (it stays for the script, which frees it
    // with DomFreeElement), the body picked again, the parent's content
    // reaction run.
    [[nodiscard]] int DomRemoveFromParent(DocumentTree* tree);
    [[nodiscard]] int DomRemoveChildren(DocumentTree* tree);
    // Deletes a detached subtree unless a script still holds one of its
    // elements.
    void DomFreeElement(DocumentTree* tree);
    [[nodiscard]] int DomSetTextContent(DocumentTree* tree, const char16_t* text);
    // Parses markup as the element's new content (ParseMarkupInto), then
    // runs the reactions of what was made.
    [[nodiscard]] int DomSetInnerMarkup(DocumentTree* tree, const char16_t* markup);

    // Script-facing form values (dom_form_values.cpp). The value: after the
    // pending layout of a dirty element, the form object's, else the stored
    // value text, else VALUE of an INPUT or the text of a TEXTAREA; a file
    // INPUT shows only its file name. Setting gives the form object the
    // text, else stores it; a file INPUT refuses (0, nothing set). 0 or -2.
    [[nodiscard]] int DomGetFormValue(DocumentTree* tree, TextBuffer& out);
    [[nodiscard]] int DomSetFormValue(DocumentTree* tree, const char16_t* text);
    // Checked state: the form object's, else the stored value text (not
    // empty: checked), else CHECKED; setting tells the form object "true"
    // or "false", else stores "true" or an empty text.
    int DomGetChecked() const;
    [[nodiscard]] int DomSetChecked(bool checked);
    // A SELECT's selected index: the form object's; without one the index
    // of the first OPTION child with SELECTED, 0 when none has it, -1
    // without children. Setting selects only that option, else stores the
    // index as value text.
    int DomGetSelectedIndex() const;
    [[nodiscard]] int DomSetSelectedIndex(int index);
    // Options of the SELECT's form object (0 without one).
    int DomIsOptionSelected(int index) const;
    [[nodiscard]] int DomSetOptionSelected(int index, bool selected);
    // After a pending layout the form object takes its default action; 0
    // without one.
    [[nodiscard]] int DomFormFieldObjectAction(DocumentTree* tree);

    // Script environments of framed documents (dom_frame_access.cpp): that
    // of the document the element's frame shows, made when missing; that of
    // the document the element's frame box shows. Null when there is none.
    ScriptingHooks* DomGetFrameEnvironment(DocumentTree* tree);
    ScriptingHooks* DomGetContentEnvironment(DocumentTree* tree);

    // Script-facing layout measures (dom_layout_access.cpp). Visited links
    // are matched as unvisited while the document's pending layout runs and
    // the boxes are measured, so that no measure tells which links were
    // visited. The offset parent: null for the document element and BODY,
    // else the element the offsets are measured against (BODY for the
    // root).
    MarkupElement* DomGetOffsetParent(DocumentTree* tree);
    // The width or height of the element's border box after the pending
    // layout; 0 without a box.
    int DomGetLaidOutSize(DocumentTree* tree, bool width);
    // Kind 0 the border box, 1 the client area, 2 the scrolled area, as
    // left, top, width and height: 1 when measured, 0 without a box, -2.
    [[nodiscard]] int DomGetOffsets(DocumentTree* tree, int kind, int& left, int& top, int& width, int& height);
    // The bounds of the element's box against those of its nearest
    // positioned container (found) or of BODY: 1 when measured, 0, -2.
    [[nodiscard]] int DomGetScrollMetrics(DocumentTree* tree, int& x, int& y, bool& found);
    // Kind 2 scrolls the element's scroll container: 1 when it scrolled, 0
    // when there is none, -2.
    [[nodiscard]] int DomSetScroll(DocumentTree* tree, int kind, int x, int y);
    // The content replacement of scripts: the present children go, the
    // markup is parsed in their place (what it makes counts as made by the
    // script), the area the element covered is drawn again and its box told.
    // 0; -1 without a tree or while the page's own parsing goes on inside
    // the element; -2.
    [[nodiscard]] int ParseMarkupInto(DocumentTree* tree, const char16_t* markup, int length);

    // The text list of a SCRIPT, STYLE or LINK (internal key 201): its
    // source text in pieces; null for other elements.
    ContentPieceList* ContentPieces() const;
    // Empties the text list of a STYLE and fills it again from the
    // element's text children; 0, or -2 (the pieces made so far stay).
    [[nodiscard]] int RefreshStyleText();
    // Drops the children's counter entries and deletes the children that a
    // style sheet generated (internal key 233, the elements of imported
    // sheets), their own children first.
    void DropGeneratedChildren(DocumentTree* tree);
    // Builds the style sheet of a STYLE or LINK from its text list (the
    // LINK's HREF, or the document's base URL, as its URL) after removing
    // an older one; when sheets apply it joins the document's author sheets
    // and is kept under internal key 204, else it is dropped again. 0; -1
    // for another element, an empty text or no style side; -2 when out of
    // memory.
    [[nodiscard]] int BuildStyleSheet(DocumentTree* tree, bool mark_changed);
    // Builds the sheets of the complete STYLE elements of the subtree that
    // have none yet (their sheets waited while sheets did not apply). 0, or
    // -2 when out of memory.
    [[nodiscard]] int ParseStyleElements(DocumentTree* tree);

    // Cascades, walks and rectangles of the element's box through the
    // layout side (element_geometry.cpp): 0 (no box, no layout side) as
    // LayoutBoxQueries answers them.
    [[nodiscard]] int BuildAncestorCascade(DocumentTree* tree, ListHead* levels, MarkupElement* stop);
    int RunWalker(BoxWalker* walker);
    int TestPoint(DocumentTree* tree, int x, int y, int mode, ElementHit& hit);
    int GetBoxRectangle(DocumentTree* tree, BoxRectangleKind kind, ElementRectangle& out);

    // Subtree removal (element_removal.cpp). Before an element leaves the
    // tree every pointer to it goes. FixLinksOnRemove re-points the links of
    // the ancestors below stop that lead into the subtree, tells the
    // document that the element leaves and unlinks it (the parse point
    // moves out of it). Clean frees the element's hint entries and style
    // marks and deletes its layout box; unless registrations are kept it is
    // unregistered from the document, which forgets it; while the document
    // is being destroyed only its stored form object goes. CleanSubtree
    // cleans the whole subtree and answers 1 when no element of it is held
    // by a script (it may be deleted). DeleteSubtree unlinks, cleans and
    // deletes the subtree. UnregisterFromDocument removes the element's
    // style sheets and link records and the document's and view's pointers.
    void FixLinksOnRemove(DocumentTree* tree, const MarkupElement* stop);
    void Clean(DocumentTree* tree, bool keep_registrations);
    int CleanSubtree(DocumentTree* tree, bool keep_registrations);
    void DeleteSubtree(DocumentTree* tree);
    void UnregisterFromDocument(DocumentTree* tree);

    // WML element bindings (wml_element_bindings.cpp): tells the WML context
    // of the holder (made when missing) what the element contributes to the
    // current card: which card is current (it becomes current_card, the
    // parser driver's current-card element), the tasks of DO, ANCHOR and
    // ONEVENT elements and of OPTIONs, the card events, the TIMER and the
    // ACCESS check of the deck. 0, or -2 when the context cannot be made or
    // a registration runs out of memory.
    [[nodiscard]] int RegisterWmlBindings(WmlHolderPort* holder, MarkupElement*& current_card);

    // Attribute store. A lookup matches an entry of the key whose namespace
    // index is the asked one or has the same NamespaceType (13 and 1 differ
    // here).
    AttributeEntry* Attributes() const { return IsTextNode() ? nullptr : static_cast<AttributeEntry*>(content_); }
    // The value of the first matching entry when its type is the asked one,
    // else the default.
    std::intptr_t GetAttr(int key, int value_type, std::intptr_t default_value, int namespace_index) const;
    // 1 when a matching entry exists whatever its type; 0 for key 216.
    bool HasAttr(int key, int namespace_index) const;
    // Stores a value: replaces a matching entry (for key 216 the stored
    // name must equal the one at the start of the value block), else fills
    // the first of the trailing empty entries, else grows the array by two.
    // 0, or -2 when the array could not grow (an owned value stays the
    // caller's).
    [[nodiscard]] int SetAttr(int key, int value_type, std::intptr_t value, bool owned, int namespace_index, bool id);
    // Writes one entry in place (nothing freed) and counts its namespace use.
    void SetAttrEntry(int index, int key, int value_type, std::intptr_t value, int namespace_index, bool owned,
                      bool id);
    // Releases the entry's owned value, clears the value and drops its
    // namespace use.
    void FreeAttrValue(int index);
    // The script-facing lookup by key or by name (namespace index -2: any);
    // the entry index or -1.
    int FindAttrIndex(int key, const char16_t* name, int namespace_index, bool case_sensitive) const;
    // The attribute as text: in the attribute itself, in a scratch buffer of
    // the memory manager, or (declaration lists) in out. Null when absent or
    // without a text form.
    const char16_t* GetAttrText(int key, int namespace_index, bool percent, UniString* out) const;
    const char16_t* GetAttrByName(const char16_t* name, int namespace_index, bool percent, UniString* out) const;
    // The entry's name (the stored name for key 216, else the table name of
    // its namespace type) in a scratch buffer or the attribute; null when
    // the key has no name.
    const char16_t* GetAttrName(int index) const;
    const char16_t* GetAttrValueText(int index, UniString* out) const;
    // Entries with keys 10..199 or 216.
    int CountRealAttrs() const;

    // Hint entries of the style side (8 bytes each).
    void* HintEntries() const { return hint_entries_; }
    // Takes an array of count entries (interned in the hint-entry cache or
    // owned, a heap block) after freeing the present one.
    void SetHintEntries(void* entries, int count, bool interned);
    void FreeHintEntries();
    // Frees only an interned or missing array.
    void ResetHintEntries();

private:
    // Script-facing change steps: the refusal check before a set (keeps
    // the previous image URL), the conversion and store, the removal by
    // moving the last entry into the place, and the reactions.
    bool DomRefusesAttribute(int key);
    [[nodiscard]] int DomStoreAttribute(DocumentTree* tree, int key, int namespace_index, const char16_t* name,
                          const char16_t* text);
    [[nodiscard]] int DomRemoveAttributeEntry(DocumentTree* tree, int key, int namespace_index, const char16_t* name);
    [[nodiscard]] int DomAttributeChanged(DocumentTree* tree, int key, bool removed);
    // A new SRC of an image: the loaded mark goes and the document loads
    // the image (the element's error event when it cannot start).
    [[nodiscard]] int DomReloadImage(DocumentTree* tree);
    // The reactions to a subtree a script inserted or removed, and the
    // content reaction of the nearest TITLE, STYLE or SCRIPT.
    [[nodiscard]] int DomSubtreeReactions(DocumentTree* tree, bool inserted);
    // Runs the document's pending layout (only for a dirty element when
    // asked): 0, or -2.
    [[nodiscard]] int DomRunPendingLayout(DocumentTree* tree, bool dirty_only);
    // Gives the form object the value, else stores it as value text.
    [[nodiscard]] int StoreFormValue(const char16_t* text);
    // The value of the form object of the element's box waits in the
    // element (its box is going): 0 or -2.
    [[nodiscard]] int KeepFormValue();
    [[nodiscard]] int DomContentChanged(DocumentTree* tree, bool inserted);

    bool EntryMatches(const AttributeEntry& entry, int key, int namespace_index) const;
    int FindEntry(int key, int namespace_index) const;
    void SetAttrCount(int count) {
        packed_ = (packed_ & ~(0xFFu << 20)) | static_cast<std::uint32_t>(count & 0xFF) << 20;
    }
    void SetTypeAndNamespace(int type, int namespace_index);
    // The form, control and object numbers and the value records of an HTML
    // element, into the entries reserved for them.
    [[nodiscard]] int WriteInternalValues(DocumentTree* tree, int type, const TokenAttribute* attributes,
                                          int inserted_by, int& written, int capacity);
    [[nodiscard]] int AllocateAttributes(DocumentTree* tree, int count);
    [[nodiscard]] int GrowAttributes();
    // The text record of a text node with room for length characters (the
    // buffer answered), then its final length; StoreText does both with a
    // copy. Out of memory: null, or -2, with the tree's error state set.
    char16_t* AllocateText(DocumentTree* tree, int length);
    void FinishText(int length, std::uint16_t cdata_bit);
    [[nodiscard]] int StoreText(DocumentTree* tree, const char16_t* text, int length, std::uint16_t cdata_bit);
    void FreeContent();
    static void FreeTextRecord(ElementTextRecord* record);
    const char16_t* ValueText(const AttributeEntry& entry, bool percent, UniString* out) const;

    LayoutBox* layout_box_ = nullptr;
    MarkupElement* linked_element_ = nullptr;
    std::uint32_t packed_ = 0;
    std::uint32_t flags_ = 0;
    DomNode* script_node_ = nullptr;
    void* content_ = nullptr;
    void* hint_entries_ = nullptr;
};

// Unlinks an element with its subtree and deletes it, deepest last child
// first (no recursion, so deep trees cannot exhaust the stack). A subtree in
// which some element still has a script node is only unlinked: the script
// side keeps it. 1 when deleted, 0 when kept.
int DeleteElementSubtree(MarkupElement* element);

// 1 and the entry at index of a FRAMESET's ROWS or COLS text (value, and
// unit 0 relative "*", 1 percent, 2 pixels); 0 when there is none.
int GetFramesetSize(const char16_t* list, int index, int& value, int& unit);

// 1 for INPUT, BUTTON, SELECT and TEXTAREA.
bool IsFormFieldType(const MarkupElement* element);
// An HTML INPUT of type file.
bool IsFileInput(const MarkupElement* element);
// An HTML element of the type; false for null.
[[nodiscard]] inline bool IsHtmlElementOf(const MarkupElement* element, int type) {
    return element && element->IsHtmlType(type);
}

// The types the tree builder treats as inline.
bool IsInlineElementType(int type);
// 0 for types that never count as page content (unknown elements count
// only in XML documents).
bool IsContentElementType(int type, const DocumentTree* tree);

}  // namespace velka
