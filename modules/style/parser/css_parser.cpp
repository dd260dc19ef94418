/*
 * Parses CSS by recursive descent with one token of lookahead, held in token_ and value_. Parse
 * chooses between a sheet, a declaration list and a single value by the first token. The terms of
 * an expression gather in terms_ until RunPropertyValue hands them over to fill declarations_,
 * while finished selectors wait in the sheet as pending rules until the block after them has been
 * read. Syntax errors travel as SyntaxError to the nearest recovery point; a status travels as an
 * int through those points and ends the parse.
 */
#include "style/parser/css_parser.h"

#include <memory>

#include "core/allocation.h"
#include "core/status.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_media_features.h"
#include "style/parser/css_url_address.h"
#include "style/parser/css_value_parser.h"
#include "style/sheets/css_media_types.h"
#include "style/sheets/css_rule.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_vocabulary.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// Nested blocks, brackets and functions deeper than this end the parse: the
// text needs more room than the parser keeps.
constexpr int kMaxNesting = 3000;
// A name longer than its limit is not looked up but counts as unknown, -1. The limits also bound
// the copy that TokenName makes.
constexpr int kLongestPropertyName = 58;
constexpr int kLongestMediaFeatureName = 23;

}  // namespace

CssParser::CssParser(CssStyleSheet* sheet, CssSourceText* source, const UrlHandle* base_url,
                     DocumentTree* document, Mode mode)
    : CssTokenizer(source), sheet_(sheet), document_(document), mode_(mode), base_url_(base_url) {
    // Media bits of zero mean that the sheet sets no limit, and the mask stays 0xFFF.
    if (sheet_ && sheet_->MediaBits()) media_mask_ = sheet_->MediaBits();
    // The restricted mode needs both a sheet and a document, so it is switched off for attribute
    // and value parses.
    if (!sheet_ || !document_) mode_.restricted = false;
}

// Frees what a thrown status may leave behind: a rule not yet passed to the sheet and selectors
// not yet moved into a rule. The declaration list is released and not deleted, because the caller
// may hold a use of it.
CssParser::~CssParser() {
    if (declarations_) declarations_->Release();
    delete current_rule_;
    chain_.DeleteAll();
}

// A start token is handed out once, before any text is read, and leaves the value record as it
// was. Zero means that none is pending.
int CssParser::GetToken(CssTokenValue* value) {
    if (pending_token_) {
        int token = pending_token_;
        pending_token_ = 0;
        return token;
    }
    SetValueRecord(value);
    return NextToken();
}

void CssParser::Advance() { token_ = GetToken(&value_); }

void CssParser::SkipSpace() {
    while (token_ == kCssTokenS) Advance();
}

// Throws before advancing, so recovery starts at the token that did not fit.
void CssParser::Expect(int token) {
    if (token_ != token) throw SyntaxError{};
    Advance();
}

// The limit bounds the recursion of ParseBlock and ParseAny. Level 3000 still passes and level
// 3001 throws a status, which the recovery points for syntax errors do not catch.
void CssParser::EnterNesting() {
    if (++nesting_ > kMaxNesting) ThrowStatus(kParseFailed);
}

int CssParser::Parse() {
    Advance();
    try {
        if (token_ == kCssTokenDeclarationsStart) {
            Advance();
            // A declaration list may come with or without braces around it.
            if (token_ == u'{') {
                Advance();
                ParseDeclarations();
                Expect(u'}');
                Expect(kCssTokenEndOfInput);
            } else {
                ParseDeclarations();
                // RecoverDeclaration may already have stepped past the end of the input, hence the
                // test instead of Expect.
                if (token_ == kCssTokenEndOfInput) Advance();
            }
        } else if (token_ == kCssTokenValueStart) {
            Advance();
            // The list is made before the value is read, so that a syntax error still leaves the
            // caller an empty list and not a null one, which would be reported as lack of memory.
            NewDeclarationList();
            SkipSpace();
            ParseExpr();
            bool important = ParsePrio();
            Expect(kCssTokenEndOfInput);
            RunPropertyValue(value_property_, important);
        } else {
            ParseSheet();
        }
        // Text left over fails the parse but keeps what was built: "color: red } x" stops at the
        // "}", answers kParseFailed and leaves the colour in the list.
        if (token_ != kCssTokenEnd) throw SyntaxError{};
    } catch (SyntaxError&) {
        ThrowStatus(kParseFailed);
    }
    return kStatusOk;
}

void CssParser::ParseSgmlList() {
    while (token_ == kCssTokenS || token_ == kCssTokenCdo || token_ == kCssTokenCdc) Advance();
}

// Needs a sheet, since the statements below use sheet_ mostly without testing it. Each round
// either parses a statement or recovers from one, and both move on in the text, so the loop comes
// to the end.
void CssParser::ParseSheet() {
    if (token_ == kCssTokenCharsetSym) ParseCharsetRule();
    ParseSgmlList();
    while (token_ != kCssTokenEndOfInput) {
        if (token_ == kCssTokenCharsetSym) {
            // A charset rule out of place is ignored.
            ParseCharsetRule();
            SkipSpace();
            continue;
        }
        if (!ParseStatement()) RecoverStatement(true);
        ParseSgmlList();
    }
    // Steps from the end of the input to kCssTokenEnd, which Parse checks for.
    Advance();
}

// ParseSheet calls this outside ParseStatement, so a syntax error in here is not recovered from
// but reaches Parse and fails the whole sheet.
void CssParser::ParseCharsetRule() {
    Advance();
    SkipSpace();
    Expect(kCssTokenString);
    SkipSpace();
    Expect(u';');
}

// Answers false for a syntax error, with token_ at the place of the error for RecoverStatement.
// The import flag is cleared before the rule is parsed, so even a ruleset that fails ends the part
// where imports count; imports, namespaces and unknown at-rules leave it as it is.
bool CssParser::ParseStatement() {
    try {
        switch (token_) {
            case kCssTokenImportSym:
                ParseImportRule();
                return true;
            case kCssTokenNamespaceSym:
                ParseNamespaceRule();
                return true;
            case kCssTokenAtKeyword:
                ParseUnknownAtRule();
                return true;
            case kCssTokenMediaSym:
                imports_allowed_ = false;
                ParseMediaRule();
                return true;
            case kCssTokenPageSym:
                imports_allowed_ = false;
                ParsePageRule();
                return true;
            case kCssTokenFontFaceSym:
                imports_allowed_ = false;
                ParseFontFaceRule();
                return true;
            default:
                imports_allowed_ = false;
                ParseRuleset();
                return true;
        }
    } catch (SyntaxError&) {
        return false;
    }
}

// A statement that does not parse is skipped with the tokens after it up to
// the next block, whose declarations are parsed and dropped, or, at the top
// level, up to the next "-->". The text ending first fails the parse.
void CssParser::RecoverStatement(bool top_level) {
    // Drops the selector being built. Selectors of the same group that were complete are already
    // pending in the sheet, which is why DiscardPendingRules follows at both exits below.
    DropPartialSelectors();
    for (;;) {
        if (token_ == kCssTokenEnd) ThrowStatus(kParseFailed);
        if (top_level && token_ == kCssTokenCdc) {
            Advance();
            sheet_->DiscardPendingRules();
            return;
        }
        // ParseDeclarationBlock steps past the "{" before it can fail, so going round again after
        // an error still makes progress.
        if (token_ == u'{') {
            try {
                ParseDeclarationBlock();
            } catch (SyntaxError&) {
                // The block itself failed: go on skipping from here.
                continue;
            }
            sheet_->DiscardPendingRules();
            return;
        }
        Advance();
    }
}

void CssParser::ParseImportRule() {
    Advance();
    SkipSpace();
    if (token_ != kCssTokenString && token_ != kCssTokenUri) throw SyntaxError{};
    // A copy is needed because the next Advance overwrites value_.
    const CssTokenValue target = value_;
    Advance();
    SkipSpace();
    // An import without a media list takes the mask in force at this point.
    int media = media_mask_;
    if (token_ != u';') media = ParseMediaList();
    Expect(u';');
    // Imports after the first rule are read and left out.
    if (!imports_allowed_ || !sheet_) return;
    // The holder frees the text even when adding the import throws a status.
    const auto release = [](char16_t* text) { Deallocate(text); };
    std::unique_ptr<char16_t, decltype(release)> text(CopyTokenText(target), release);
    UrlHandle url;
    ResolveCssUrl(url, base_url_, text.get());
    ThrowIfFailed(sheet_->AddImport(url, media));
}

void CssParser::ParseNamespaceRule() {
    Advance();
    SkipSpace();
    // The identifier is optional: with it the rule declares a prefix, without it the default
    // namespace.
    bool prefixed = false;
    CssTokenValue prefix;
    if (token_ == kCssTokenIdent) {
        prefixed = true;
        prefix = value_;
        Advance();
        SkipSpace();
    }
    if (token_ != kCssTokenString && token_ != kCssTokenUri) throw SyntaxError{};
    const CssTokenValue uri = value_;
    Advance();
    SkipSpace();
    Expect(u';');
    // A declared prefix names its namespace in the selectors after it; a
    // default namespace is the one of element names without a prefix.
    const auto release = [](char16_t* text) { Deallocate(text); };
    std::unique_ptr<char16_t, decltype(release)> uri_text(CopyTokenText(uri), release);
    if (!prefixed) {
        sheet_->SetDefaultNamespace(uri_text.get(), uri.length);
        return;
    }
    // The address text is already in its holder, so it is freed if this second copy runs out of
    // memory.
    std::unique_ptr<char16_t, decltype(release)> prefix_text(CopyTokenText(prefix), release);
    ThrowIfFailed(sheet_->AddNamespacePrefix(prefix_text.get(), prefix.length, uri_text.get(), uri.length));
}

void CssParser::ParseUnknownAtRule() {
    Advance();
    SkipSpace();
    // With 0 as the closing token the list stops in front of ";" or "{" without consuming it. The
    // test below then tells "@name words;" from "@name words { ... }"; anything else fails at the
    // "{" that ParseBlock expects.
    ParseAnyList(0);
    if (token_ == u';') {
        Advance();
    } else {
        ParseBlock();
    }
}

void CssParser::ParseMediaRule() {
    Advance();
    SkipSpace();
    // ParseSelector reads this mask for the rules it makes inside the block. It must be assigned
    // after the list is parsed, since ParseMediaQuery resets the field on its way.
    media_mask_ = ParseMediaList();
    Expect(u'{');
    SkipSpace();
    // Only rulesets are parsed in here; another at-rule is a syntax error and is skipped up to its
    // block. If the text ends before the "}", RecoverStatement runs into the end and throws, so
    // the parse fails while rules added before stay.
    while (token_ != u'}') {
        try {
            ParseRuleset();
        } catch (SyntaxError&) {
            // Inside a media block only a declaration block resynchronises.
            RecoverStatement(false);
        }
        SkipSpace();
    }
    Advance();
    media_mask_ = 0xFFF;
}

// The selectors and the rule of a statement that failed half-way.
void CssParser::DropPartialSelectors() {
    term_count_ = 0;
    DropChain();
    delete current_rule_;
    current_rule_ = nullptr;
    // ParseSimpleSelector restores the namespace only when it returns normally, so after an error
    // it is set back here. A negative default means that none was declared.
    if (sheet_) sheet_->SetCurrentNamespace(sheet_->DefaultNamespace() >= 0 ? sheet_->DefaultNamespace()
                                                                           : CssSelector::kAnyNamespace);
}

// A comma means "or", so the bits of the queries are joined.
int CssParser::ParseMediaList() {
    int mask = ParseMediaQuery();
    while (token_ == u',') {
        Advance();
        SkipSpace();
        mask |= ParseMediaQuery();
    }
    return mask;
}

// Answers the media bits for which the query holds. For "not", prefix is 0xFFF and the exclusive
// or inverts the type: type bits of 0x004 give 0xFFB. When a feature does not hold, the answer is
// prefix itself: 0 for a plain query, and 0xFFF for a negated one, which is then true everywhere.
int CssParser::ParseMediaQuery() {
    int prefix = 0;
    if (token_ == kCssTokenMediaOnly || token_ == kCssTokenMediaNot) {
        prefix = token_ == kCssTokenMediaNot ? 0xFFF : 0;
        Advance();
        SkipSpace();
    }
    if (token_ != kCssTokenIdent) throw SyntaxError{};
    CssTokenValue type = value_;
    Advance();
    SkipSpace();
    const char16_t* name = type.length <= 10 ? TokenName(type, 10) : nullptr;
    int type_bits = name ? ParseMediaTypes(name, type.length, sheet_ && sheet_->IsCaseSensitive()) : kCssMediaUnknown;
    bool holds = true;
    while (token_ == kCssTokenMediaAnd) {
        Advance();
        SkipSpace();
        // Called in a statement of its own, so that the feature's tokens are consumed even when an
        // earlier feature has already failed.
        bool feature = ParseMediaFeature();
        holds = holds && feature;
        SkipSpace();
    }
    media_mask_ = 0xFFF;
    return holds ? ((prefix ^ type_bits) & 0x1FFF) : prefix;
}

// A media feature holds when it does for the view and the screen as they
// are while the sheet is read.
bool CssParser::ParseMediaFeature() {
    // Outside the try, so a missing "(" is an error of the whole query and not just a feature that
    // fails.
    Expect(u'(');
    bool holds = false;
    try {
        SkipSpace();
        if (token_ != kCssTokenIdent) throw SyntaxError{};
        const CssTokenValue name = value_;
        Advance();
        SkipSpace();
        // A feature without a value, as in "(color)", leaves holds at false.
        if (token_ == u':') {
            Advance();
            SkipSpace();
            ParseExpr();
            const int feature = name.length <= kLongestMediaFeatureName
                                    ? LookupCssMediaFeature(TokenName(name, kLongestMediaFeatureName), name.length)
                                    : -1;
            holds = EvaluateMediaFeature(feature, terms_, term_count_, MediaFeatureSizesOf(document_));
            // The terms are used up here; left in place they would stand in front of the next
            // expression.
            term_count_ = 0;
        }
        Expect(u')');
    } catch (SyntaxError&) {
        // "(" error ")": skip to the closing parenthesis.
        while (token_ != u')') {
            // The end of the text has to be tested, or a missing ")" would keep this loop running.
            if (token_ == kCssTokenEnd) ThrowStatus(kParseFailed);
            Advance();
        }
        Advance();
        term_count_ = 0;
        holds = false;
    }
    return holds;
}

void CssParser::ParsePageRule() {
    Advance();
    SkipSpace();
    char16_t* name = nullptr;
    CssTokenValue name_value;
    bool named = false;
    if (token_ == kCssTokenIdent) {
        name_value = value_;
        named = true;
        Advance();
        if (token_ == kCssTokenS) SkipSpace();
    }
    int pseudo = 0;
    bool has_pseudo = false;
    if (token_ == u':') {
        Advance();
        if (token_ != kCssTokenIdent) throw SyntaxError{};
        has_pseudo = true;
        // 0 stands for an unknown pseudo-class, including names longer than 12 characters.
        pseudo = value_.length <= 12 ? LookupCssPseudo(TokenName(value_, 12), value_.length) : 0;
        Advance();
        SkipSpace();
    }
    if (token_ != u'{') throw SyntaxError{};
    ParseDeclarationBlock();
    // The block is parsed before the rule is given up, so that its tokens are consumed and parsing
    // goes on after the "}".
    if (has_pseudo && !pseudo) return;
    if (named) {
        name = CopyTokenText(name_value);
    }
    // The name goes with the rule; it is freed here by hand only when there is no rule to take it.
    auto* rule = new (std::nothrow) CssPageRule(sheet_->IsUser(), name);
    if (!rule) {
        Deallocate(name);
        ThrowStatus(kStatusOutOfMemory);
    }
    // The rule is not in the sheet yet, so a status thrown in here has to delete it before it
    // travels on.
    try {
        if (pseudo) {
            auto* selector = new (std::nothrow) CssSelector(CssSelector::kAnyElement);
            if (!selector) ThrowStatus(kStatusOutOfMemory);
            rule->AddSelector(selector, CssSelector::kDescendant);
            CssCondition* condition = CssCondition::NewPseudo(pseudo);
            if (!condition) ThrowStatus(kStatusOutOfMemory);
            selector->AddCondition(condition);
        }
        rule->SetDeclarations(declarations_, false);
    } catch (int) {
        delete rule;
        throw;
    }
    sheet_->AddPageRule(rule);
}

void CssParser::ParseFontFaceRule() {
    Advance();
    SkipSpace();
    if (token_ != u'{') throw SyntaxError{};
    ParseDeclarationBlock();
}

// ParseSelectorList leaves one pending rule in the sheet for each valid selector, and the block's
// list then goes to them together. One invalid selector drops the whole group: in "p, q:unknown {
// ... }" the rule for p is discarded too. The block is read in either case, to get past it.
void CssParser::ParseRuleset() {
    bool valid = ParseSelectorList();
    if (token_ != u'{') throw SyntaxError{};
    ParseDeclarationBlock();
    if (valid) {
        sheet_->AddRules(declarations_);
    } else {
        sheet_->DiscardPendingRules();
    }
}

void CssParser::ParseDeclarationBlock() {
    Expect(u'{');
    ParseDeclarations();
    Expect(u'}');
}

void CssParser::NewDeclarationList() {
    // The new list is made first, so that a throw leaves declarations_ pointing at the old one.
    CssDeclarationList* list = CssDeclarationList::CreateOrThrow();
    if (declarations_) declarations_->Release();
    declarations_ = list;
}

void CssParser::ParseDeclarations() {
    SkipSpace();
    NewDeclarationList();
    ParseDeclaration();
    while (token_ == u';') {
        Advance();
        SkipSpace();
        ParseDeclaration();
    }
}

void CssParser::ParseDeclaration() {
    // An empty declaration is allowed, as in "a: b;;" or before the closing brace.
    if (token_ == u';' || token_ == u'}' || token_ == kCssTokenEndOfInput) return;
    try {
        bool dashed = token_ == u'-';
        if (dashed) Advance();
        if (token_ != kCssTokenIdent) throw SyntaxError{};
        // An unknown property is no syntax error: -1 goes on with the parsed value, so the value
        // must still be well formed.
        int property = ParseProperty(dashed);
        Expect(u':');
        SkipSpace();
        ParseExpr();
        bool important = ParsePrio();
        // Checked before the value is applied, so that a declaration with stray tokens after its
        // value changes nothing in the list.
        if (token_ != u';' && token_ != u'}' && token_ != kCssTokenEndOfInput) throw SyntaxError{};
        RunPropertyValue(property, important);
    } catch (SyntaxError&) {
        RecoverDeclaration();
    }
}

// A declaration that does not parse is skipped up to the next ";" or "}",
// which then ends it normally; the end of the input ends it too.
void CssParser::RecoverDeclaration() {
    // Terms read before the error must not become part of the next value. For "width 1px; color:
    // red" the missing ":" leads here, the loop stops at the ";" and ParseDeclarations goes on
    // with the colour.
    term_count_ = 0;
    for (;;) {
        if (token_ == u';' || token_ == u'}') return;
        if (token_ == kCssTokenEndOfInput) {
            Advance();
            return;
        }
        if (token_ == kCssTokenEnd) ThrowStatus(kParseFailed);
        Advance();
    }
}

int CssParser::ParseProperty(bool dashed) {
    CssTokenValue name = value_;
    Advance();
    SkipSpace();
    if (name.length > kLongestPropertyName) return -1;
    const char16_t* text = TokenName(name, kLongestPropertyName);
    // The "-" was a token of its own, so the alias lookup gets the name without it.
    return dashed ? LookupCssPropertyAlias(text, name.length) : LookupCssProperty(text, name.length);
}

bool CssParser::ParsePrio() {
    if (token_ != kCssTokenImportantSym) return false;
    Advance();
    SkipSpace();
    return true;
}

void CssParser::RunPropertyValue(int property, bool important) {
    int result = ParseCssPropertyValue(this, declarations_, base_url_, property, important);
    term_count_ = 0;
    // 2 is the one result that ends the parse; after any other the next declaration follows.
    if (result == 2) ThrowStatus(kStatusOutOfMemory);
}

// Reads over the block of an unknown at-rule and builds nothing from it. At-keywords and ";" are
// stepped over here because ParseAny refuses them; the end of the input is refused there too,
// which ends an unclosed block with a syntax error.
void CssParser::ParseBlock() {
    EnterNesting();
    Expect(u'{');
    SkipSpace();
    while (token_ != u'}') {
        switch (token_) {
            case u'{':
                ParseBlock();
                break;
            case kCssTokenImportSym: case kCssTokenPageSym: case kCssTokenMediaSym: case kCssTokenFontFaceSym:
            case kCssTokenCharsetSym: case kCssTokenNamespaceSym: case kCssTokenAtKeyword: case u';':
                Advance();
                break;
            default:
                ParseAny();
                break;
        }
        SkipSpace();
    }
    Advance();
    LeaveNesting();
}

// With a closing token, meeting another bracket, a ";" or the end first is a syntax error, as in
// "( a ]". With 0 these tokens simply end the list and are left for the caller.
void CssParser::ParseAnyList(int closing) {
    while (token_ != closing) {
        switch (token_) {
            case u';': case u'{': case u'}': case u')': case u']': case kCssTokenEndOfInput: case kCssTokenEnd:
                if (closing) throw SyntaxError{};
                return;
            default:
                ParseAny();
                SkipSpace();
                break;
        }
    }
}

// Either consumes at least one token or throws, so the loops that call it cannot stand still.
void CssParser::ParseAny() {
    switch (token_) {
        case u'(': case u'[': case kCssTokenFunction: case kCssTokenRgbFunction: case kCssTokenAttrFunction:
        case kCssTokenCounterFunction: case kCssTokenCountersFunction: case kCssTokenRectFunction:
        case kCssTokenLangFunction: case kCssTokenSkinFunction: {
            // Brackets and the arguments of functions nest.
            int closing = token_ == u'[' ? u']' : u')';
            EnterNesting();
            Advance();
            SkipSpace();
            ParseAnyList(closing);
            // ParseAnyList returned normally, so the current token is the closing one.
            Advance();
            LeaveNesting();
            return;
        }
        case kCssTokenIdent: case kCssTokenNumber: case kCssTokenImportantSym: case kCssTokenEms:
        case kCssTokenExs: case kCssTokenLengthPx: case kCssTokenLengthCm: case kCssTokenLengthMm:
        case kCssTokenLengthIn: case kCssTokenLengthPt: case kCssTokenLengthPc: case kCssTokenAngle:
        case kCssTokenTime: case kCssTokenFreq: case kCssTokenPercentage: case kCssTokenDimen:
        case kCssTokenString: case kCssTokenUri: case kCssTokenHash: case kCssTokenUnicodeRange:
        case kCssTokenIncludes: case kCssTokenDashMatch: case kCssTokenMediaAnd: case kCssTokenMediaNot:
        case kCssTokenMediaOnly: case kCssTokenOther: case u':': case u'.': case u',': case u'/': case u'+':
        case u'-': case u'>': case u'*': case u'$': case u'=': case u'|':
            Advance();
            return;
        default:
            throw SyntaxError{};
    }
}

// The caller owns the copy and must free it or pass it on. Null is not answered: lack of memory is
// thrown.
char16_t* CssParser::CopyTokenText(const CssTokenValue& value) const {
    char16_t* text = Source()->CopyTextAlloc(value.start, value.length);
    if (!text) ThrowStatus(kStatusOutOfMemory);
    return text;
}

// Unlike CopyTokenText the result is not freed by callers, who use it at once. A longer name is
// cut to the limit, so most callers test the length first to keep a cut name from matching a
// shorter word.
const char16_t* CssParser::TokenName(const CssTokenValue& value, int limit) {
    const char16_t* name = Source()->CopyName(value.start, value.length < limit ? value.length : limit);
    if (!name) ThrowStatus(kStatusOutOfMemory);
    return name;
}

}  // namespace velka
