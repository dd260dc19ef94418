/*
 * Builds the document tree from the token stream by recursion, with one Activation for each
 * element whose content is being read. An activation uses a token, ignores it, makes an implied
 * element for it, or hands it back and ends so that its parent reads the token again. The global
 * pushback holds one such token, and the source slice with its cursor is shared by all levels.
 * Result codes climb through AfterChild, which decides at each level whether to read on or unwind
 * further. Before a stop the insertion element is saved in the tree, and a resume element leads a
 * later run down the same path.
 */
#include "doctree/builder/html_tree_builder.h"

#include <new>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/markup_element.h"
#include "doctree/element/script_elements.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attribute_value_parser.h"

namespace velka {

namespace {

// Handle answers kReadOn while the activation reads on (the token was used
// or ignored); the rule steps answer kProceed when the token goes on to the
// next step.
constexpr int kReadOn = -100000;
constexpr int kProceed = -100001;

// Without a preference store every preference counts as switched on.
bool Preference(IntegerPref pref) {
    return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(pref) != 0;
}

// The code holds the type in its masked bits and marks such as end tag, implied or self-closed
// beside it, so types are compared through Type() and not through the raw code.
struct Token {
    int code = 0;
    const char16_t* text = nullptr;
    int length = 0;
    int flags = 0;

    int Type() const { return code & kTokenTypeMask; }
    bool IsEndTag() const { return code & kEndTagBit; }
    bool IsTag() const { return Type() >= kElementUnknown; }
    // Text, comments and other tokens that are not tags count as HTML and so pass through the HTML
    // rules.
    int NamespaceIndex() const { return IsTag() ? NamespaceOfTagFlags(flags) : kNsHtml; }
    bool IsHtml() const { return EffectiveNamespaceType(NamespaceIndex()) == kNamespaceHtml; }
    bool IsBlankText() const { return Type() == kTokenText && velka::IsBlankText(text, length); }
};

// Relies on H1 to H6 being numbered without a gap.
bool IsHeading(int type) { return type >= kTagH1 && type <= kTagH6; }

bool IsOneOf(int type, std::initializer_list<int> types) {
    for (int candidate : types)
        if (type == candidate) return true;
    return false;
}

bool IsTablePart(int type) { return IsOneOf(type, {kTagTbody, kTagThead, kTagTfoot}); }

// The HTML type of an element, -1 for other namespaces.
int HtmlType(const MarkupElement* element) { return element->IsHtml() ? element->Type() : -1; }

// The element itself counts here, unlike in HasAncestorOfType, which starts at the parent.
bool HasTableAncestor(const MarkupElement* element) {
    for (const MarkupElement* node = element; node; node = node->ParentElement())
        if (node->IsHtmlType(kTagTable)) return true;
    return false;
}

bool HasAncestorOfType(const MarkupElement* element, int type) {
    for (const MarkupElement* node = element->ParentElement(); node; node = node->ParentElement())
        if (node->IsHtmlType(type)) return true;
    return false;
}

// HTML and unknown namespaces agree with everything; only two different indexes of other types
// disagree.
bool NamespacesAgree(int first, int second) {
    if (first == second) return true;
    const int a = NamespaceTypeOf(first);
    const int b = NamespaceTypeOf(second);
    return a == kNamespaceHtml || a == kNamespaceUnknown || b == kNamespaceHtml || b == kNamespaceUnknown;
}

// Both names must end together: a token "foo" does not match a stored "FOOBAR", because the stored
// name still has a character at index 3.
bool SameUnknownName(const MarkupElement* element, const Token& token) {
    const char16_t* name = reinterpret_cast<const char16_t*>(element->GetAttr(kAttrTagName, kValueText, 0, kNsHtml));
    if (!name) return false;
    int i = 0;
    for (; i < token.length && name[i]; ++i)
        if (UpperAscii(name[i]) != UpperAscii(token.text[i])) return false;
    return i == token.length && !name[i];
}

// The element an end tag closes when it stands open at element.
bool EndTagMatches(const MarkupElement* element, const Token& token) {
    // An element with a linked element was already closed out of order and must not be closed a
    // second time.
    if (element->LinkedElement() || element->InsertedBy() == kInsertedByLayout) return false;
    if (!NamespacesAgree(element->NamespaceIndex(), token.NamespaceIndex())) return false;
    const int type = token.Type();
    if (type == kElementUnknown) return element->Type() == kElementUnknown && SameUnknownName(element, token);
    // Any heading end tag closes any open heading, so an H2 end tag ends an open H1.
    if (IsHeading(type) && element->IsHtml()) return IsHeading(element->Type());
    return element->Type() == type;
}

// Elements where the search of an end tag stops unless the end tag is one
// the builder made up.
bool StopsEndTagSearch(const MarkupElement* element, int token_type) {
    if (!element->IsHtml() || element->InsertedBy() == kInsertedByLayout) return false;
    switch (element->Type()) {
    case kTagTable: case kTagObject: return true;
    case kTagSelect:
        if (element->PseudoElementKind() != 0) return false;
        // The end tag of a cell or table may pass a SELECT that stands inside a table, so a SELECT
        // left open does not keep the table from closing.
        return !(IsOneOf(token_type, {kTagTd, kTagTh, kTagTable}) && HasTableAncestor(element));
    default: return false;
    }
}

// One switch on the type, and the namespace only for a type that bounds:
// the ancestor walks that ask this for every open element stay cheap on
// deep markup.
bool IsFormattingBoundary(const MarkupElement* element) {
    switch (element->Type()) {
    case kTagTable: case kTagObject: case kTagApplet: case kTagSelect: case kTagButton: return element->IsHtml();
    default: return false;
    }
}

bool IsPreservingType(int type) { return IsOneOf(type, {kTagPre, kTagListing, kTagPlaintext, kTagXmp}); }

// How the content of an element is read.
enum class ContentMode { kMarkup, kRawText, kSkipped, kPieces, kPlainText };

// Fallback elements such as IFRAME or NOSCRIPT are skipped while the feature they stand in for is
// on, and read as ordinary markup while it is off. Elements outside HTML have the type -1 here and
// end in the default case.
ContentMode ContentModeOf(const MarkupElement* element, const DocumentTree* tree) {
    switch (HtmlType(element)) {
    case kTagXmp: case kTagTitle: case kTagTextarea: return ContentMode::kRawText;
    case kTagXml: return ContentMode::kSkipped;
    case kTagStyle: case kTagScript: return ContentMode::kPieces;
    case kTagIframe: return Preference(kPrefIFrames) ? ContentMode::kSkipped : ContentMode::kMarkup;
    case kTagNoembed:
        return tree->IsGeneratedPage() || !Preference(kPrefPlugins) ? ContentMode::kMarkup : ContentMode::kSkipped;
    case kTagNoframes: return Preference(kPrefFrames) ? ContentMode::kSkipped : ContentMode::kMarkup;
    case kTagNoscript:
        return !Preference(kPrefScripting) || tree->IsScriptingOff() ? ContentMode::kMarkup : ContentMode::kSkipped;
    case kTagPlaintext: return ContentMode::kPlainText;
    default: return ContentMode::kMarkup;
    }
}

// An empty attribute list: the readers stop at the entry whose key is zero.
const TokenAttribute kNoAttributes[1] = {};

// Reads the content of one open element. It lives on the stack for one ParseHtmlContent call, so
// nothing in it survives a suspension; what must last is kept in the tree, the slice or the token
// pushback.
class Activation {
public:
    Activation(MarkupElement* element, DocumentTree* tree, SourceSlice& slice, int depth, bool preserve)
        : element_(element), tree_(tree), slice_(slice), depth_(depth), preserve_(preserve),
          type_(HtmlType(element)) {}

    int Run(MarkupElement* resume);

private:
    int ReadMarkup();
    int ReadRawText();
    int ReadSkipped(bool pieces);
    int ReadPlainText();
    // A complete SCRIPT goes to the script side; kBuilderSliceEnded when
    // the parser must wait for it.
    int StartParsedScript();
    // Scans the content of a raw-text element to its own end tag; waiting
    // saves the insertion point.
    int ScanToEndTag(const char16_t*& text, int& length);

    int Handle(const Token& token);
    int HandleStart(const Token& token);
    int HandleTypeRules(const Token& token);
    int HandleContentRules(const Token& token);
    int HandleEnd(const Token& token);
    int CreateAndInsert(const Token& token, const TokenAttribute* attributes);
    int InsertNode(MarkupElement* node, const Token& token);
    int MakeImplied(int type);
    int RunChild(MarkupElement* child, MarkupElement* resume);
    int AfterChild(MarkupElement* child, int result);
    int Resume(MarkupElement* resume);
    int WrapLastChildInBody();
    int ImpliedEndTag(MarkupElement* target, const Token& token);
    int ParagraphRule(int target, const Token& token);
    int CloseSelf();
    void HandBack(const Token& token);
    void SaveInsertion() { tree_->SetInsertionElement(element_); }
    bool ChildPreserve(const MarkupElement* child) const;
    int MergeBodyAttributes();
    bool IsRoot() const { return element_->Type() == kElementRoot && !element_->ParentElement(); }
    // Every child so far is a comment or a processing instruction.
    bool OnlyPrologBefore() const {
        for (const MarkupElement* child = element_->FirstChildElement(); child; child = child->NextSiblingElement())
            if (child->Type() != kElementComment && child->Type() != kElementProcessingInstruction) return false;
        return true;
    }
    bool IsDocumentHtml() const { return type_ == kTagHtml && element_ == tree_->GetDocumentElement(); }

    MarkupElement* element_;
    DocumentTree* tree_;
    // Held by reference, so a child activation moves the cursor for its parents as well.
    SourceSlice& slice_;
    int depth_;
    // Whether whitespace in text is kept, as inside PRE; handed down through ChildPreserve.
    bool preserve_;
    // The HTML type, or -1 for other namespaces, so that comparisons with HTML tags fail without a
    // separate namespace test.
    int type_;
};

void Activation::HandBack(const Token& token) {
    if (token.code & (kPushbackOnlyBit | kImpliedEndTagBit)) {
        // An implied end tag is made for a token already handed back (a DIV
        // that ends a P across an open Q). The record holds one token: the
        // source token stays, and each activation it ends reads it again and
        // asks for the end tag anew, until the element it ends is reached.
        if (GlobalTokenPushback.IsHeld() && !GlobalTokenPushback.IsImplied()) return;
        GlobalTokenPushback.PushImplied(token.code);
    } else {
        // The attributes are not part of this call; HandleStart takes them from
        // GlobalHtmlTokenAttributes again when the token comes back.
        GlobalTokenPushback.Push(token.code, token.text, token.length, token.flags);
    }
}

// A TABLE inside a PRE starts with whitespace collapsing again, and so does an element outside
// HTML; other children inherit the setting or switch it on themselves.
bool Activation::ChildPreserve(const MarkupElement* child) const {
    const int type = HtmlType(child);
    if (type < 0 || type == kTagTable) return false;
    return preserve_ || IsPreservingType(type);
}

// Reads until the element ends or the parser must stop. When the resume element lies deeper, the
// path down to it is finished first; kReadOn from there means that this element goes on with its
// own content. A resume element equal to this one needs no descent.
int Activation::Run(MarkupElement* resume) {
    if (depth_ > kBuilderMaxDepth) return kBuilderTooDeep;
    if (resume && resume != element_) {
        const int result = Resume(resume);
        if (result != kReadOn) return result;
    }
    switch (element_->IsHtml() ? ContentModeOf(element_, tree_) : ContentMode::kMarkup) {
    case ContentMode::kRawText: return ReadRawText();
    case ContentMode::kSkipped: return ReadSkipped(false);
    case ContentMode::kPieces: return ReadSkipped(true);
    case ContentMode::kPlainText: return ReadPlainText();
    case ContentMode::kMarkup: break;
    }
    return ReadMarkup();
}

// Finds the child on the path to the resume element, searching backwards from the last child, and
// runs a new activation for it. Its result is treated exactly as if the child had just been
// inserted.
int Activation::Resume(MarkupElement* resume) {
    MarkupElement* child = element_->LastChildElement();
    while (child && !child->IsAncestorOf(resume)) child = child->PrevSiblingElement();
    if (!child || child != element_->LastChildElement()) {
        // Only children made by scripts may follow the path to the resume
        // element; otherwise the element was removed, and reading goes on here.
        for (MarkupElement* after = child ? child->NextSiblingElement() : element_->FirstChildElement(); after;
             after = after->NextSiblingElement())
            if (after->InsertedBy() != kInsertedByScript) return kReadOn;
        if (!child) return kReadOn;
    }
    return AfterChild(child, RunChild(child, resume));
}

int Activation::RunChild(MarkupElement* child, MarkupElement* resume) {
    return ParseHtmlContent(child, tree_, slice_, depth_ + 1, ChildPreserve(child), resume);
}

// Turns the result of a child into the next step of this element. Codes without a case of their
// own, such as kBuilderEnded and kBuilderRefused, mean that the child is finished and this element
// reads on, starting with a token the child may have handed back.
int Activation::AfterChild(MarkupElement* child, int result) {
    switch (result) {
    case kBuilderOutOfMemory: return kBuilderOutOfMemory;
    // The request for a BODY climbs until it reaches the document's HTML element, which wraps the
    // child it came from.
    case kBuilderNeedsBody: return IsDocumentHtml() ? WrapLastChildInBody() : kBuilderNeedsBody;
    case kBuilderBodyMade:
        if (!IsRoot()) return kBuilderBodyMade;
        // The new BODY changed the ancestors of the open elements, so every activation below the
        // root is given up and the root walks down again to the insertion element saved before the
        // climb.
        return Resume(tree_->InsertionElement());
    case kBuilderSuspended: case kBuilderSliceEnded: return result;
    // Unwinds from the depth limit until a level at or above kBuilderResumeDepth, which reads on.
    // Stopping only one level up would run into the limit again at the next nested tag.
    case kBuilderTooDeep: return depth_ > kBuilderResumeDepth ? kBuilderTooDeep : kReadOn;
    default: break;
    }
    // Reached only when the SELECT has ended, since suspensions and stops returned above.
    if (child->IsHtmlType(kTagSelect)) {
        child->FinishSelect(tree_);
        if (tree_->ErrorState()) return kBuilderOutOfMemory;
    }
    // An end tag read in a descendant may have closed this element already. It stayed open only
    // for that child, so it ends now.
    return element_->LinkedElement() ? kBuilderEnded : kReadOn;
}

// Puts a BODY around the last child of HTML: HEAD, DIV becomes HEAD, BODY with the DIV inside. The
// last child is noted before the insertion, because afterwards the BODY itself is the last.
int Activation::WrapLastChildInBody() {
    MarkupElement* last = element_->LastChildElement();
    auto* body = new (std::nothrow) MarkupElement;
    if (!body) return ReportBuildFailure(tree_);
    if (body->Construct(tree_, kNsHtml, kTagBody, nullptr, kInsertedByBuilder) < 0) {
        DeleteElementSubtree(body);
        return kBuilderOutOfMemory;
    }
    const int inserted = tree_->InsertParsedNode(element_, body);
    if (inserted < 0 || inserted == 1) {
        DeleteElementSubtree(body);
        return kBuilderOutOfMemory;
    }
    if (last) {
        // The child has to leave HTML before it can be appended to the BODY.
        last->Unlink();
        last->AppendTo(body);
    }
    return kBuilderBodyMade;
}

// Takes tokens one at a time until Handle gives something other than kReadOn.
// GlobalHtmlTokenAttributes is shared by all levels and refilled by reading, so a token's
// attributes must be used before the next token is read.
int Activation::ReadMarkup() {
    for (;;) {
        if (tree_->ErrorState()) return kBuilderOutOfMemory;
        Token token;
        // The flags go in with the namespace of the open element, or 0 when that is of the XML
        // type, and come back with those of the token.
        token.flags = WithNamespace(0, NamespaceTypeOf(element_->NamespaceIndex()) == kNamespaceXml
                                           ? 0
                                           : element_->NamespaceIndex());
        token.code = HtmlTokenizer::NextTag(GlobalTokenPushback, slice_, token.text, token.length,
                                            GlobalHtmlTokenAttributes, token.flags, false, tree_);
        if (token.code == kTokenWait) {
            if (!HasNoContent(element_)) SaveInsertion();
            return kBuilderSuspended;
        }
        if (token.code == kTokenEndOfSlice) {
            // With more data to come the end of the slice is a pause, and the insertion point is
            // kept; without it the source is finished and the element simply ends.
            if (slice_.more_data && !HasNoContent(element_)) {
                SaveInsertion();
                return kBuilderSliceEnded;
            }
            return kBuilderEnded;
        }
        const int result = Handle(token);
        if (result != kReadOn) return result;
    }
}

// The element is marked complete before the tree hears of the closing. A negative status of the
// tree replaces kBuilderEnded and passes up.
int Activation::CloseSelf() {
    element_->SetComplete();
    const int status = tree_->ElementClosed(element_);
    return status < 0 ? status : kBuilderEnded;
}

int Activation::ScanToEndTag(const char16_t*& text, int& length) {
    const int code = RawTextScanner::FindEndTag(GlobalTokenPushback, tree_, type_ | kEndTagBit, slice_, text, length,
                                                WithNamespace(0, element_->NamespaceIndex()));
    if (code == kTokenWait) SaveInsertion();
    return code;
}

int Activation::ReadRawText() {
    // Kept so that the text can be read a second time if no end tag turns up.
    const char16_t* start = slice_.cursor;
    const char16_t* text = nullptr;
    int length = 0;
    const int code = ScanToEndTag(text, length);
    if (code == kTokenWait) return kBuilderSuspended;
    if (code == kTokenEndOfSlice) {
        // The document ended without the end tag: the element ends empty and
        // its text is read again as markup of the parent.
        slice_.cursor = start;
        return kBuilderEnded;
    }
    // Long text is cut into several sibling nodes, since one node holds at most kMaxTextLength
    // units: two and a half times that length gives three nodes. Empty content gives none.
    while (length > 0) {
        const int piece = length > MarkupElement::kMaxTextLength ? MarkupElement::kMaxTextLength : length;
        auto* node = new (std::nothrow) MarkupElement;
        if (!node) return ReportBuildFailure(tree_);
        // Passes true for XMP where CreateAndInsert passes its no_decode, and false where it
        // passes the negated keep_space, so whitespace stays in all three raw-text elements.
        if (node->ConstructTextEx(tree_, text, piece, type_ == kTagXmp, false, false) < 0) {
            DeleteElementSubtree(node);
            return kBuilderOutOfMemory;
        }
        const int inserted = tree_->InsertParsedNode(element_, node);
        if (inserted < 0) return kBuilderOutOfMemory;
        text += piece;
        length -= piece;
    }
    return CloseSelf();
}

// Passes over the content without making nodes. With pieces, as for STYLE and SCRIPT, the text is
// added to the element's list of content pieces, which the sheet or script side can use once the
// element is closed.
int Activation::ReadSkipped(bool pieces) {
    const char16_t* text = nullptr;
    int length = 0;
    const int code = ScanToEndTag(text, length);
    if (code == kTokenWait) return kBuilderSuspended;
    // A STYLE whose sheet was built already is not read again.
    const bool has_sheet = element_->GetAttr(kAttrStyleSheet, kValueStyleSheet, 0, kNsHtml) != 0;
    // Comes before the test for the end of the slice, so text the scan reported is kept even when
    // the end tag never came.
    if (pieces && length > 0 && !has_sheet) {
        auto* list = reinterpret_cast<ContentPieceList*>(
            element_->GetAttr(kAttrContentPieces, kValueContentPieces, 0, kNsHtml));
        if (list) {
            ContentPiece* piece = ContentPiece::Create(text, length);
            if (!piece) return ReportBuildFailure(tree_);
            piece->AppendTo(list);
        }
    }
    // Without an end tag the element ends but is not marked complete, and no sheet or script is
    // started from it.
    if (code == kTokenEndOfSlice) {
        if (type_ == kTagNoscript) tree_->SetUnclosedNoscript();
        return kBuilderEnded;
    }
    // The sheet is completed before CloseSelf reports the element as closed.
    if (type_ == kTagStyle && !has_sheet && tree_->StyleElementComplete(element_) == kStatusOutOfMemory)
        return ReportBuildFailure(tree_);
    const int closed = CloseSelf();
    // Only a SCRIPT whose closing succeeded is started.
    return closed < 0 || type_ != kTagScript || !element_->IsHtml() ? closed : StartParsedScript();
}

int Activation::StartParsedScript() {
    if (!Preference(kPrefScripting)) {
        // With scripting off the tracker still hears that the script is finished, though nothing
        // is run.
        return tree_->ScriptTracker()->ScriptFinished(element_) == kStatusOutOfMemory ? ReportBuildFailure(tree_)
                                                                                       : kBuilderEnded;
    }
    if (IsInertScript(element_, tree_)) return kBuilderEnded;
    const int result = StartScript(element_, tree_, tree_->SourcePosition(slice_.cursor));
    if (result < 0) return kBuilderOutOfMemory;
    // Reading goes straight on only if the script neither has to be waited for nor has left
    // generated text.
    if (result != kScriptWait && !tree_->ScriptTracker()->HasGeneratedText()) return kBuilderEnded;
    // The parser stops behind the script until the script side lets it go
    // on, in the script's parent; what the script wrote is read first.
    tree_->SetInsertionElement(element_->ParentElement());
    return kBuilderSliceEnded;
}

// PLAINTEXT has no end tag: everything up to the end of the source is its text, and tags in it are
// not recognised. While more data is expected, InsertNode saves the insertion point after each
// text node and stops.
int Activation::ReadPlainText() {
    for (;;) {
        if (tree_->ErrorState()) return kBuilderOutOfMemory;
        Token token;
        token.code = ScanPlainText(GlobalTokenPushback, slice_, token.text, token.length);
        if (token.code == kTokenWait) {
            SaveInsertion();
            return kBuilderSuspended;
        }
        if (token.code == kTokenEndOfSlice) {
            if (slice_.more_data) {
                SaveInsertion();
                return kBuilderSliceEnded;
            }
            return kBuilderEnded;
        }
        const int result = CreateAndInsert(token, nullptr);
        if (result != kReadOn) return result;
    }
}

// Filters the tokens that count nowhere or only at the start of the document, then parts start and
// end tags.
int Activation::Handle(const Token& token) {
    if (token.code == kTokenDoctype) {
        // A doctype counts only at the root, with nothing but comments and processing instructions
        // before it; elsewhere it is dropped.
        if (IsRoot() && OnlyPrologBefore()) tree_->ParseDoctype(token.text, token.length);
        return kReadOn;
    }
    // Drops a byte order mark, either as the single unit 0xFEFF or as the three UTF-8 bytes EF BB
    // BF that were each widened to a unit.
    if (IsRoot() && token.code == kTokenText &&
        ((token.length == 1 && token.text[0] == 0xFEFF) ||
         (token.length == 3 && token.text[0] == 0xEF && token.text[1] == 0xBB && token.text[2] == 0xBF)))
        return kReadOn;
    // With scripting off both NOSCRIPT tags vanish, and their content is read as if it stood
    // directly in the open element.
    if (token.IsTag() && token.Type() == kTagNoscript && token.IsHtml() && !Preference(kPrefScripting)) return kReadOn;
    return token.IsEndTag() ? HandleEnd(token) : HandleStart(token);
}

// Decides on a start tag, text or other node in a fixed order: the tree's own check, foreign
// markup, open anchors, layout elements, then the rules by token type and by open element. A token
// that passes them all is inserted here.
int Activation::HandleStart(const Token& token) {
    const int type = token.Type();
    const TokenAttribute* attributes = token.IsTag() || type == kTokenComment || type == kTokenProcessingInstruction
                                           ? GlobalHtmlTokenAttributes
                                           : nullptr;
    if (token.IsTag() && token.IsHtml() && !(token.code & kPushbackOnlyBit)) {
        bool skip = false;
        // The answer 1 means that the token does not belong here, so it goes back to the parent;
        // skip then only chooses the result code. With any other answer skip drops the token.
        if (tree_->CheckElementBeforeInsert(element_, type, attributes, skip) == 1) {
            HandBack(token);
            return skip ? kBuilderRefused : kBuilderEnded;
        }
        if (skip) return kReadOn;
    }
    if (!token.IsHtml()) return CreateAndInsert(token, attributes);
    // A named anchor without href does not enclose block content. In an A holding a B, a DIV is
    // handed back, the A is closed by an implied end tag, and the DIV is read again. Only the
    // nearest A is looked at, and a complete one is left alone, which keeps this from repeating.
    if (tree_->InsideAnchor() && !IsInlineElementType(type)) {
        for (MarkupElement* node = element_; node; node = node->ParentElement()) {
            if (HtmlType(node) != kTagA) continue;
            if (!node->HasAttr(kAttrHref, kNsHtml) && !node->IsComplete()) {
                HandBack(token);
                Token end;
                end.code = kTagA | kEndTagBit | kImpliedEndTagBit;
                return HandleEnd(end);
            }
            break;
        }
    }
    // Elements inserted by layout skip the rules below and take what comes, apart from blank text
    // while there is no BODY.
    if (element_->InsertedBy() == kInsertedByLayout) {
        if (token.IsBlankText() && !tree_->BodyElement()) return kReadOn;
        return CreateAndInsert(token, attributes);
    }
    int result = HandleTypeRules(token);
    if (result != kProceed) return result;
    // An open element from another namespace has no content rules, so the token goes straight to
    // insertion.
    if (type_ >= 0 || IsRoot()) {
        result = HandleContentRules(token);
        if (result != kProceed) return result;
    }
    return CreateAndInsert(token, attributes);
}

// Rules that depend on the token, whatever element is open. They end open elements by handing the
// token back, so that the same rule runs again one level up until the token fits.
int Activation::HandleTypeRules(const Token& token) {
    const int type = token.Type();
    // Table parts outside their place end the element inside a table and
    // are ignored elsewhere.
    auto outside_table = [&]() {
        if (!HasTableAncestor(element_)) return kReadOn;
        HandBack(token);
        return static_cast<int>(kBuilderEnded);
    };
    switch (type) {
    case kTagHtml: return IsRoot() ? kProceed : kReadOn;
    // For a TD directly in a TABLE, the TABLE makes a TBODY, the TBODY reads the token again and
    // makes a TR, and the TR takes it. A TD inside an open TD ends that one first and then lands
    // in the same row.
    case kTagTd: case kTagTh:
        if (type_ == kTagTable) {
            HandBack(token);
            return MakeImplied(kTagTbody);
        }
        if (IsTablePart(type_)) {
            HandBack(token);
            return MakeImplied(kTagTr);
        }
        return type_ == kTagTr ? kProceed : outside_table();
    case kTagTr:
        if (type_ == kTagTable) {
            HandBack(token);
            return MakeImplied(kTagTbody);
        }
        return IsTablePart(type_) ? kProceed : outside_table();
    case kTagTbody: case kTagTfoot: case kTagThead: case kTagCaption: case kTagColgroup:
        return type_ == kTagTable ? kProceed : outside_table();
    case kTagTable:
        // A TABLE directly inside a TABLE ends the outer one and becomes its sibling. A cell or a
        // CAPTION from the source in between allows nesting; a CAPTION the builder made for stray
        // content does not.
        for (const MarkupElement* node = element_; node; node = node->ParentElement()) {
            const int node_type = HtmlType(node);
            if (node_type == kTagTable) {
                HandBack(token);
                return kBuilderEnded;
            }
            if (node_type == kTagTd || node_type == kTagTh ||
                (node_type == kTagCaption && node->InsertedBy() != kInsertedByBuilder))
                break;
        }
        return kProceed;
    case kTagInput: case kTagSelect: case kTagTextarea:
        for (const MarkupElement* node = element_; node; node = node->ParentElement()) {
            // Form controls inside a BUTTON are dropped. This test must precede the boundary test,
            // because BUTTON is a boundary itself.
            if (HtmlType(node) == kTagButton) return kReadOn;
            if (IsFormattingBoundary(node)) break;
        }
        return kProceed;
    case kTagLi: case kTagDt: case kTagDd: {
        const bool item = type == kTagLi;
        // A new LI ends the nearest open P or LI, as DT and DD end a P, DT or DD. In a nested list
        // the inner UL stops the search, so the outer LI stays open. If a P is ended first, the
        // token comes back and then finds the LI behind it.
        for (MarkupElement* node = element_; node && !node->LinkedElement(); node = node->ParentElement()) {
            const int node_type = HtmlType(node);
            if (node_type == kTagP || (item ? node_type == kTagLi : (node_type == kTagDt || node_type == kTagDd)))
                return ImpliedEndTag(node, token);
            if (IsOneOf(node_type, {kTagDir, kTagUl, kTagOl, kTagMenu, kTagTable, kTagObject, kTagSelect}) ||
                (!item && node_type == kTagDl))
                break;
        }
        return kProceed;
    }
    // Anchors do not nest: a new A ends the open one.
    case kTagA: return ParagraphRule(kTagA, token);
    case kTagOptgroup: return ParagraphRule(kTagOptgroup, token);
    // A P holds none of these elements, so an open P is ended before one is inserted.
    case kTagButton: case kTagP: case kTagUl: case kTagOl: case kTagDl: case kTagH1: case kTagH2: case kTagH3:
    case kTagH4: case kTagH5: case kTagH6: case kTagPre: case kTagDir: case kTagDiv: case kTagMenu: case kTagForm:
    case kTagCenter: case kTagAddress: case kTagListing: case kTagFieldset: case kTagBlockquote:
        return ParagraphRule(kTagP, token);
    case kTagBody:
        // A second BODY tag makes no element; it only adds attributes to the first.
        if (tree_->BodyElement()) return MergeBodyAttributes();
        if (!IsRoot() && type_ != kTagHtml) {
            HandBack(token);
            return kBuilderEnded;
        }
        return kProceed;
    default: return kProceed;
    }
}

// Ends an open element of the target type before the token is inserted. If it is the open element
// itself, handing back is enough; an ancestor needs an implied end tag.
int Activation::ParagraphRule(int target, const Token& token) {
    if (type_ == target) {
        HandBack(token);
        return kBuilderEnded;
    }
    // The open element bounds the search like its ancestors: an end tag
    // could not close past it, and the handed-back token would come back
    // here for ever.
    if (IsFormattingBoundary(element_)) return kProceed;
    for (MarkupElement* node = element_->ParentElement(); node; node = node->ParentElement()) {
        if (IsFormattingBoundary(node)) break;
        if (node->IsHtmlType(target) && !node->LinkedElement() && node->InsertedBy() != kInsertedByLayout)
            return ImpliedEndTag(node, token);
    }
    return kProceed;
}

// The source token is handed back first, because HandleEnd may hand back the end tag and HandBack
// must then find the source token held. The end tag carries kPushbackOnlyBit but not
// kImpliedEndTagBit, so StopsEndTagSearch still bounds its search.
int Activation::ImpliedEndTag(MarkupElement* target, const Token& token) {
    HandBack(token);
    if (target == element_) return kBuilderEnded;
    Token end;
    end.code = target->Type() | kEndTagBit | kPushbackOnlyBit;
    end.flags = WithNamespace(0, target->NamespaceIndex());
    return HandleEnd(end);
}

int Activation::MergeBodyAttributes() {
    MarkupElement* body = tree_->BodyElement();
    for (const TokenAttribute* token = GlobalHtmlTokenAttributes; token->key; ++token) {
        // Attributes already on the BODY win over those of later tags, and unknown names are
        // passed over.
        if (body->HasAttr(token->key, token->namespace_index) || token->key == kAttrUnknownName) continue;
        ParsedAttribute parsed;
        if (ConvertTokenAttribute(body, tree_, *token, parsed, !tree_->IsXml()) == kStatusOutOfMemory)
            return ReportBuildFailure(tree_);
        if (parsed.value_type == kValueNone) continue;
        if (body->SetAttr(parsed.key, parsed.value_type, parsed.value, parsed.owned, parsed.namespace_index,
                          parsed.id) < 0) {
            // An owned value goes over to the element only when SetAttr succeeds; after a failure
            // it must be released here.
            if (parsed.owned) ReleaseAttributeValue(parsed.value_type, parsed.value);
            return ReportBuildFailure(tree_);
        }
    }
    return kReadOn;
}

// Rules that depend on the open element: what it takes, what it ignores, what ends it and what
// needs an implied element first. Each implied element is made after the token was handed back, so
// the activation of the new element reads that token first.
int Activation::HandleContentRules(const Token& token) {
    const int type = token.Type();
    const bool tag = token.IsTag();
    const bool blank = token.IsBlankText();
    const bool markup_node = type == kTokenComment || type == kTokenProcessingInstruction;
    // Text or markup that fits nowhere in the table, such as a word directly in a TR, goes into a
    // CAPTION made for it in the open element.
    auto stray_into_caption = [&]() {
        HandBack(token);
        return MakeImplied(kTagCaption);
    };
    auto end_element = [&]() {
        HandBack(token);
        return static_cast<int>(kBuilderEnded);
    };
    // Controls and table tags end the element, so an unclosed SELECT does not swallow the rest of
    // a form or table; other misplaced tokens are dropped. OPTION passes true because a following
    // OPTION or OPTGROUP ends it too.
    auto select_rule = [&](bool option) {
        if (tag && IsOneOf(type, {kTagInput, kTagSelect, kTagTextarea, kTagTable, kTagTbody, kTagThead, kTagTfoot,
                                  kTagTr, kTagTd, kTagTh}))
            return end_element();
        if (option && tag && (type == kTagOption || type == kTagOptgroup)) return end_element();
        return kReadOn;
    };
    if (IsRoot()) {
        if ((tag && type == kTagHtml) || markup_node || type == kTokenCdata || type == kTokenDeclaration) return kProceed;
        if (blank) return kReadOn;
        HandBack(token);
        // Anything else at the root, even plain text, gets an HTML element around it.
        return MakeImplied(kTagHtml);
    }
    switch (type_) {
    case kTagHead:
        if (markup_node || (tag && IsOneOf(type, {kTagTitle, kTagIsindex, kTagBase, kTagMeta, kTagStyle, kTagScript,
                                                   kTagLink})))
            return kProceed;
        // The first token that does not belong in HEAD ends it, and the HTML element reads that
        // token next.
        return blank ? kReadOn : end_element();
    case kTagHtml:
        // Blank text between HEAD and BODY is dropped; all else goes on to the BODY rule below.
        if (blank) return kReadOn;
        break;
    case kTagTable:
        if (markup_node || (tag && IsOneOf(type, {kTagCaption, kTagTr, kTagTbody, kTagThead, kTagTfoot, kTagCol,
                                                   kTagColgroup, kTagScript, kTagStyle, kTagLink, kTagMeta})))
            return kProceed;
        if (blank || (tag && type == kTagNoscript && tree_->IsScriptingOff())) return kReadOn;
        return stray_into_caption();
    case kTagTbody: case kTagThead: case kTagTfoot:
        if (type == kTokenComment || (tag && (type == kTagTr || type == kTagScript))) return kProceed;
        return blank ? kReadOn : stray_into_caption();
    case kTagTr:
        if (type == kTokenComment || (tag && IsOneOf(type, {kTagTd, kTagTh, kTagScript}))) return kProceed;
        return blank ? kReadOn : stray_into_caption();
    case kTagColgroup:
        if (tag && (type == kTagCol || type == kTagScript)) return kProceed;
        return blank ? kReadOn : end_element();
    case kTagSelect:
        if (tag && IsOneOf(type, {kTagOption, kTagOptgroup, kTagScript})) return kProceed;
        return select_rule(false);
    case kTagOptgroup:
        if (tag && type == kTagOption) return kProceed;
        return select_rule(false);
    case kTagOption:
        if (type == kTokenText) return kProceed;
        return select_rule(true);
    case kTagFrameset:
        if (tag && IsOneOf(type, {kTagFrame, kTagFrameset, kTagNoframes})) return kProceed;
        // A FRAMESET drops everything else and stays open.
        return kReadOn;
    default: break;
    }
    // Body content before any BODY climbs to the HTML element, which makes
    // one.
    MarkupElement* document = tree_->GetDocumentElement();
    if (!tree_->BodyElement() && IsContentElementType(type, tree_) && document && document->IsHtml() &&
        document->IsAncestorOf(element_)) {
        HandBack(token);
        if (element_ == document) return MakeImplied(kTagBody);
        // The root comes back to this element once the BODY exists, so the insertion point is
        // saved before the climb starts.
        SaveInsertion();
        return kBuilderNeedsBody;
    }
    return kProceed;
}

// Closes the element an end tag names. The open element is closed directly; for an ancestor,
// either each level between ends by handing the tag back, or, with inline markup, the ancestor is
// marked as closed while its descendants stay open.
int Activation::HandleEnd(const Token& token) {
    const int type = token.Type();
    if (token.IsHtml()) {
        switch (type) {
        case kTagForm:
            // The current form is given up even when no open FORM matches the tag.
            tree_->SetCurrentForm(nullptr);
            tree_->SetFormEnded(true);
            break;
        case kTagTr:
            // Ignored inside a cell: the cell stays open until its own end tag or a following
            // table tag ends it.
            if ((type_ == kTagTd || type_ == kTagTh) && element_->InsertedBy() != kInsertedByLayout) return kReadOn;
            break;
        // BODY and HTML stay open, so content behind their end tags still lands in the open
        // element.
        case kTagBody: case kTagHtml: return kReadOn;
        case kTagBr: {
            Token start;
            // An end tag of BR is read as a BR without attributes.
            start.code = kTagBr;
            return CreateAndInsert(start, kNoAttributes);
        }
        default: break;
        }
    }
    MarkupElement* target = nullptr;
    for (MarkupElement* node = element_; node && node->Type() != kElementRoot; node = node->ParentElement()) {
        if (EndTagMatches(node, token)) {
            target = node;
            break;
        }
        // Only an end tag with kImpliedEndTagBit searches past a TABLE, OBJECT or SELECT.
        if (!(token.code & kImpliedEndTagBit) && StopsEndTagSearch(node, type)) break;
    }
    // A stray end tag that matches nothing open is dropped.
    if (!target) return kReadOn;
    if (target == element_) return CloseSelf();
    const bool inline_element = IsInlineElementType(element_->Type());
    const bool inline_token = IsInlineElementType(type);
    // Structural elements, and blocks closed from within blocks, unwind level by level: with a TD
    // end tag read inside a DIV, the DIV ends, and the TD reads the tag again and closes itself.
    if (element_->InsertedBy() == kInsertedByLayout ||
        IsOneOf(type, {kTagSelect, kTagTable, kTagTd, kTagTh, kTagTr, kTagThead, kTagTbody, kTagTfoot, kTagOptgroup,
                       kTagButton}) ||
        (!inline_element && !inline_token)) {
        HandBack(token);
        return kBuilderEnded;
    }
    // Inline markup closed out of order: the closed element ends together
    // with the open one.
    if (type == kElementUnknown) return kReadOn;
    auto* leaf = static_cast<MarkupElement*>(element_->LastLeaf());
    target->SetLinkedElement(leaf);
    if (!inline_token)
        for (MarkupElement* node = element_->ParentElement(); node && node != target; node = node->ParentElement())
            if (!node->LinkedElement() && !IsInlineElementType(node->Type())) node->SetLinkedElement(leaf);
    target->SetComplete();
    const int status = tree_->ElementClosed(target);
    return status < 0 ? status : kReadOn;
}

int Activation::CreateAndInsert(const Token& token, const TokenAttribute* attributes) {
    auto* node = new (std::nothrow) MarkupElement;
    if (!node) return ReportBuildFailure(tree_);
    const int type = token.Type();
    int status;
    if (type == kTokenText || type == kTokenCdata) {
        // An OPTION collapses whitespace even inside a preserving element, while a TEXTAREA keeps
        // it anywhere.
        const bool keep_space = (preserve_ || type_ == kTagTextarea) && type_ != kTagOption;
        const bool no_decode = type == kTokenCdata || type_ == kTagPlaintext;
        status = node->ConstructTextEx(tree_, token.text, token.length, no_decode, !keep_space, false);
        if (status >= 0 && type == kTokenCdata) node->SetCdata();
    } else if (type == kTokenDeclaration) {
        status = node->Construct(tree_, kNsHtml, kElementDeclaration, nullptr, kInsertedByMarkup);
    } else {
        status = node->Construct(tree_, token.NamespaceIndex(), type, attributes, kInsertedByMarkup);
    }
    if (status < 0) {
        // A node that failed to construct is in no tree yet, so it is deleted here.
        DeleteElementSubtree(node);
        return kBuilderOutOfMemory;
    }
    return InsertNode(node, token);
}

// Puts a finished node into the open element and, if it can have content, reads that content
// before returning. The caller gives up the node with this call, whatever the result.
int Activation::InsertNode(MarkupElement* node, const Token& token) {
    const int inserted = tree_->InsertParsedNode(element_, node);
    if (inserted < 0) {
        // A failure may come after the node was linked in; then the tree owns it and it must not
        // be deleted here.
        if (!node->Parent()) DeleteElementSubtree(node);
        return kBuilderOutOfMemory;
    }
    // The element refuses the node. The token goes back, and the parent tries it with a node of
    // its own.
    if (inserted == 1) {
        DeleteElementSubtree(node);
        HandBack(token);
        return kBuilderRefused;
    }
    if (inserted == 2) return kBuilderSliceEnded;
    if (type_ == kTagPlaintext && node->IsTextNode()) {
        if (slice_.more_data) {
            SaveInsertion();
            return kBuilderSliceEnded;
        }
        return kReadOn;
    }
    // A self-closed tag is complete at once and gets no activation.
    if (token.code & kSelfClosedBit) {
        node->SetComplete();
        const int status = tree_->ElementClosed(node);
        return status < 0 ? status : kReadOn;
    }
    if (inserted == 5 || HasNoContent(node)) return kReadOn;
    // The recursion step: the child reads from the shared slice until it ends, and its result
    // decides whether this element reads on.
    return AfterChild(node, RunChild(node, nullptr));
}

// Makes an element the source left out. The token that calls for it must be handed back before the
// call, so that the new element reads it first.
int Activation::MakeImplied(int type) {
    auto* node = new (std::nothrow) MarkupElement;
    if (!node) return ReportBuildFailure(tree_);
    if (node->Construct(tree_, kNsHtml, type, nullptr, kInsertedByBuilder) < 0) {
        DeleteElementSubtree(node);
        return kBuilderOutOfMemory;
    }
    // The cursor and the held code are noted to tell afterwards whether the new element used
    // anything.
    const char16_t* cursor = slice_.cursor;
    const int held = GlobalTokenPushback.IsHeld() ? GlobalTokenPushback.Code() : 0;
    Token none;
    const int result = InsertNode(node, none);
    // An implied element that took nothing would be made again for the same
    // token for ever: the token is dropped instead.
    if ((result == kReadOn || result == kBuilderEnded) && slice_.cursor == cursor && GlobalTokenPushback.IsHeld() &&
        GlobalTokenPushback.Code() == held)
        GlobalTokenPushback.Take();
    return result;
}

}  // namespace

// True for nodes that never get an activation, so reading goes on in their parent right after
// insertion.
bool HasNoContent(const MarkupElement* element) {
    const int type = element->Type();
    if ((type >= kElementText && type <= 133) || type == kElementDeclaration) return true;
    if (!element->IsHtml()) return false;
    switch (type) {
    case kTagHr: case kTagBr: case kTagImg: case kTagWbr: case kTagCol: case kTagArea: case kTagMeta: case kTagBase:
    case kTagLink: case kTagInput: case kTagFrame: case kTagParam: case kTagKeygen: case kTagIsindex:
    case kTagBgsound: case kTagBasefont:
        return true;
    // Table parts, options and legends take content only inside their container; outside it they
    // are inserted empty, and what follows goes to the parent.
    case kTagTd: case kTagTh: case kTagTr: case kTagTbody: case kTagTfoot: case kTagThead: case kTagCaption:
        return !HasAncestorOfType(element, kTagTable);
    case kTagOption: case kTagOptgroup: return !HasAncestorOfType(element, kTagSelect);
    case kTagLegend: return !HasAncestorOfType(element, kTagFieldset);
    default: return false;
    }
}

int ParseHtmlContent(MarkupElement* element, DocumentTree* tree, SourceSlice& slice, int depth, bool preserve,
                     MarkupElement* resume) {
    if (!element || !tree) return kBuilderOutOfMemory;
    Activation activation(element, tree, slice, depth, preserve);
    const int result = activation.Run(resume);
    // kReadOn has a meaning only between the steps of an activation, so callers see kBuilderEnded
    // instead.
    return result == kReadOn ? kBuilderEnded : result;
}

// Starts at an element that may already stand deep in the tree, so the depth is counted from its
// ancestors and the recursion limit still holds: a BODY under HTML under the root starts at 2.
int ParseHtmlInto(MarkupElement* element, DocumentTree* tree, SourceSlice& slice, MarkupElement* resume) {
    if (!element) return kBuilderOutOfMemory;
    int depth = 0;
    bool preserve = false;
    for (const MarkupElement* up = element; up->ParentElement(); up = up->ParentElement()) {
        ++depth;
        preserve = preserve || (up->IsHtml() && IsPreservingType(up->Type()));
    }
    return ParseHtmlContent(element, tree, slice, depth, preserve, resume);
}

}  // namespace velka
