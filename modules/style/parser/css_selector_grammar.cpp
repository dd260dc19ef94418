// The selector productions of the grammar: selector groups become pending
// rules of the sheet, one per selector, built right to left.

#include "core/status.h"
#include "style/parser/css_markup_names.h"
#include "style/parser/css_parser.h"
#include "style/parser/css_term.h"
#include "style/sheets/css_rule.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// An attribute name beyond its limit is kept as text instead of a key; a pseudo name beyond its
// limit counts as unknown and makes the selector invalid.
constexpr int kLongestAttributeName = 14;
constexpr int kLongestPseudoName = 12;
// A namespace prefix is cut to the room of a scratch buffer.
constexpr int kLongestPrefix = 1024;

// Tokens that can begin with a digit or a "." and so may hold a number-like class name. Outside
// quirks mode they still count as specifiers, but ParseSpecifier answers null for them, which
// makes the selector invalid without a syntax error.
int NumberClassToken(int token) {
    switch (token) {
        case kCssTokenNumber: case kCssTokenLengthPx: case kCssTokenLengthCm: case kCssTokenLengthMm:
        case kCssTokenLengthIn: case kCssTokenLengthPt: case kCssTokenLengthPc: case kCssTokenEms:
        case kCssTokenExs: case kCssTokenAngle: case kCssTokenTime: case kCssTokenFreq: case kCssTokenDimen:
            return true;
        default:
            return false;
    }
}

// A made object, or -2 thrown.
template <typename T>
T* Made(T* object) {
    if (!object) ThrowStatus(kStatusOutOfMemory);
    return object;
}

// Some pseudo-element bit must be set and no bit outside that group. A null condition, from a
// selector that has none yet, is not a pseudo-element.
bool IsPseudoElement(const CssCondition* condition) {
    if (!condition || condition->Type() != CssCondition::kPseudo) return false;
    int bits = condition->Value();
    return (bits & kCssPseudoElementBits) && !(bits & ~kCssPseudoElementBits);
}

int ComparisonOf(const char16_t* word, int length) {
    struct Comparison {
        const char16_t* word;
        int type;
    };
    static constexpr Comparison kComparisons[] = {
        {u"eq", CssCondition::kNumberEqual},       {u"gt", CssCondition::kNumberGreater},
        {u"gte", CssCondition::kNumberGreaterOrEqual}, {u"lt", CssCondition::kNumberLess},
        {u"lte", CssCondition::kNumberLessOrEqual},
    };
    for (const Comparison& comparison : kComparisons) {
        int i = 0;
        while (i < length && comparison.word[i] && comparison.word[i] == word[i]) ++i;
        // Both words must end together. "gt" stops in the row of "gte" with its "e" left over, and
        // "gte" stops in the row of "gt" with i at 2 and not 3.
        if (i == length && !comparison.word[i]) return comparison.type;
    }
    return 0;
}

}  // namespace

bool CssParser::IsSpecifierStart() const {
    return token_ == kCssTokenHash || token_ == u'.' || token_ == u'[' || token_ == u':' ||
           NumberClassToken(token_);
}

// After white space this tells a descendant combinator from mere trailing space: "div p" goes on,
// "div {" does not.
bool CssParser::IsSelectorStart() const {
    return token_ == kCssTokenIdent || token_ == u'*' || token_ == u'|' || IsSpecifierStart();
}

CssSelector* CssParser::LastChainSelector() const { return static_cast<CssSelector*>(chain_.Last()); }

void CssParser::DropChain() { chain_.DeleteAll(); }

bool CssParser::ParseSelectorList() {
    bool valid = ParseSelector();
    while (token_ == u',') {
        Advance();
        SkipSpace();
        // ParseSelector stands first in the condition so that it runs even when an earlier
        // selector was invalid; otherwise its tokens would be left unread.
        valid = ParseSelector() && valid;
    }
    return valid;
}

bool CssParser::ParseSelector() {
    bool valid = true;
    for (;;) {
        // Remembered to see whether the next simple selector really added to the chain. If it did
        // not, the last entry is an older one whose combinator is already set and must stay.
        CssSelector* before = LastChainSelector();
        valid = ParseSimpleSelector() && valid;
        bool spaced = token_ == kCssTokenS;
        SkipSpace();
        int combinator = CssSelector::kDescendant;
        if (token_ == u'+' || token_ == u'>') {
            combinator = token_ == u'+' ? CssSelector::kAdjacentSibling : CssSelector::kChild;
            Advance();
            SkipSpace();
        } else if (!spaced || !IsSelectorStart()) {
            break;
        }
        // The link from this simple selector to the one on its right.
        CssSelector* last = LastChainSelector();
        if (last != before && last) last->SetCombinator(combinator);
    }
    // An invalid selector has been read to its end, so the group can go on after it; a syntax
    // error would have left this method by a throw.
    if (!valid) {
        DropChain();
        return false;
    }
    // Right to left: the subject first, with combinator 0.
    current_rule_ = Made(new (std::nothrow) CssRule(sheet_->IsUser(), sheet_->RuleCounter()));
    // Each selector keeps the combinator that links it to the one on its
    // right, which is the one before it in the rule.
    bool subject = true;
    // The chain is in text order and is emptied from its end. For "div > p em" the rule gets em
    // first with kDescendant, then p with kDescendant, its link to em, then div with kChild, its
    // link to p. The subject's own combinator was not set, so a fixed one is passed.
    while (CssSelector* selector = LastChainSelector()) {
        selector->Unlink();
        current_rule_->AddSelector(selector, subject ? CssSelector::kDescendant : selector->Combinator());
        subject = false;
    }
    // Specificity is worked out once the selectors are all in the rule.
    current_rule_->ComputeSpecificity();
    current_rule_->AddMedia(media_mask_, sheet_->MediaBits());
    // From here the sheet holds the rule. The field is cleared so that neither
    // DropPartialSelectors nor the destructor deletes it as well.
    sheet_->AddPendingRule(current_rule_);
    current_rule_ = nullptr;
    return true;
}

// Reads one element name, with or without a namespace, and the specifiers after it, and appends at
// most one selector to the chain. False means invalid but fully read; a token that cannot start a
// selector throws instead. The current namespace is changed only for the length of the call.
bool CssParser::ParseSimpleSelector() {
    int restore = sheet_->CurrentNamespace();
    bool valid;
    if (token_ == u'|') {
        Advance();
        int no_namespace = sheet_->DefaultNamespace() == CssSelector::kNoNamespace ? 0 : restore;
        valid = ParseNamespacedName(no_namespace);
    } else if (token_ == u'*') {
        Advance();
        if (token_ == u'|') {
            Advance();
            valid = ParseNamespacedName(CssSelector::kAnyNamespace);
        } else {
            Made(new (std::nothrow) CssSelector(CssSelector::kAnyElement))->AppendTo(&chain_);
            LastChainSelector()->SetNamespace(restore);
            valid = ParseSpecifiersOpt(true);
        }
    } else if (token_ == kCssTokenIdent) {
        CssTokenValue name = value_;
        Advance();
        if (token_ == u'|') {
            Advance();
            int index = sheet_->FindNamespacePrefix(TokenName(name, kLongestPrefix));
            // The name is parsed before the index is tested, so the tokens are consumed even when
            // kNoNamespace makes the selector invalid.
            valid = ParseNamespacedName(index) && index != CssSelector::kNoNamespace;
        } else {
            AddElementSelector(name);
            valid = ParseSpecifiersOpt(true);
        }
    } else if (IsSpecifierStart()) {
        // Without an element name, as in ".note", any element is implied. Its selector is made
        // only once the first specifier has proved valid; otherwise nothing joins the chain and
        // the remaining specifiers are just read over.
        CssCondition* condition = ParseSpecifier();
        valid = condition != nullptr;
        if (valid) {
            auto* selector = new (std::nothrow) CssSelector(CssSelector::kAnyElement);
            if (!selector) {
                // Nothing owns the condition yet, so it is freed before the throw.
                delete condition;
                ThrowStatus(kStatusOutOfMemory);
            }
            selector->AppendTo(&chain_);
            selector->SetNamespace(restore);
            selector->AddCondition(condition);
        }
        valid = ParseSpecifiersOpt(valid);
    } else {
        throw SyntaxError{};
    }
    sheet_->SetCurrentNamespace(restore);
    return valid;
}

// The element name after a namespace prefix, in that namespace.
bool CssParser::ParseNamespacedName(int namespace_index) {
    // Set first because AddElementSelector takes the namespace from the sheet and not from an
    // argument.
    sheet_->SetCurrentNamespace(namespace_index);
    if (token_ == u'*') {
        Made(new (std::nothrow) CssSelector(CssSelector::kAnyElement))->AppendTo(&chain_);
        LastChainSelector()->SetNamespace(namespace_index);
    } else if (token_ == kCssTokenIdent) {
        AddElementSelector(value_);
    } else {
        throw SyntaxError{};
    }
    // The name is stepped over only now, since AddElementSelector reads it through value_.
    Advance();
    return ParseSpecifiersOpt(true);
}

void CssParser::AddElementSelector(const CssTokenValue& name) {
    int namespace_index = sheet_->CurrentNamespace();
    int type = CssSelector::kNamedElement;
    // A short name outside XML is looked up as a known element type. Names in XML sheets, in no
    // namespace or longer than 10 characters stay kNamedElement and are matched by their text.
    if (!mode_.xml && namespace_index != CssSelector::kNoNamespace && name.length <= 10)
        type = CssElementTypeOfName(TokenName(name, 10), name.length, namespace_index);
    auto* selector = Made(new (std::nothrow) CssSelector(type));
    // The selector joins the chain before its name is copied, so that it is freed with the chain
    // if the copy runs out of memory.
    selector->AppendTo(&chain_);
    selector->SetNamespace(namespace_index);
    if (type == CssSelector::kNamedElement) selector->SetName(CopyTokenText(name));
}

bool CssParser::ParseSpecifiersOpt(bool valid) {
    while (IsSpecifierStart()) valid = AddSpecifier(valid, ParseSpecifier());
    return valid;
}

// Takes over the condition: it goes into the last selector or is deleted. Once valid is false the
// chain is left alone, which matters because the first null condition removes the last selector; a
// second removal would take the one before it.
bool CssParser::AddSpecifier(bool valid, CssCondition* condition) {
    if (!valid) {
        delete condition;
        return false;
    }
    CssSelector* selector = LastChainSelector();
    if (!condition) {
        if (selector) selector->Unlink();
        delete selector;
        return false;
    }
    // Nothing may follow a pseudo-element. The selector itself stays in the chain and goes when
    // ParseSelector drops the chain.
    if (IsPseudoElement(selector->FirstCondition())) {
        delete condition;
        return false;
    }
    selector->AddCondition(condition);
    return true;
}

// Answers null for a specifier that is well formed but not accepted, with its tokens consumed, so
// that the rest of the selector can still be read.
CssCondition* CssParser::ParseSpecifier() {
    if (token_ == u'[') return ParseAttributeSelector();
    if (token_ == u':') return ParsePseudo();
    CssCondition* condition = nullptr;
    if (token_ == kCssTokenHash) {
        char16_t* name = CopyTokenText(value_);
        // In standards mode an ID may not begin with a digit: "#1a" makes the selector invalid,
        // while quirks mode keeps it as the ID "1a".
        if (name[0] >= u'0' && name[0] <= u'9' && !mode_.quirks) {
            Deallocate(name);
        } else {
            condition = new (std::nothrow) CssCondition(CssCondition::kId, 0, name);
            if (!condition) Deallocate(name);
            Made(condition);
        }
        Advance();
        return condition;
    }
    if (token_ == u'.') {
        Advance();
        // A "." without a name is a syntax error and not merely an invalid specifier, so recovery
        // skips the whole statement.
        if (token_ != kCssTokenIdent) throw SyntaxError{};
        char16_t* name = CopyTokenText(value_);
        condition = new (std::nothrow) CssCondition(CssCondition::kClass, 0, name);
        if (!condition) Deallocate(name);
        Made(condition);
        Advance();
        return condition;
    }
    // A number-like class name: ".5em" arrives as a number token.
    if (mode_.quirks) {
        char16_t* text = CopyTokenText(value_);
        // The name is copied again from one character further on: ".5em" gives the class "5em". A
        // token that starts with a digit gives no condition.
        if (text[0] == u'.') {
            char16_t* name = Source()->CopyTextAlloc(value_.start + 1, value_.length - 1);
            Deallocate(text);
            if (!name) ThrowStatus(kStatusOutOfMemory);
            condition = new (std::nothrow) CssCondition(CssCondition::kClass, 0, name);
            if (!condition) Deallocate(name);
            Made(condition);
        } else {
            Deallocate(text);
        }
    }
    Advance();
    return condition;
}

CssCondition* CssParser::ParseAttributeSelector() {
    Advance();
    SkipSpace();
    bool size_marker = token_ == u'$';
    if (size_marker) Advance();
    if (token_ != kCssTokenIdent) throw SyntaxError{};
    CssTokenValue name = value_;
    Advance();
    SkipSpace();
    // By default the attribute is matched by its name as text; outside XML a name within the limit
    // may get a key instead.
    int key = CssCondition::kKeyByName;
    if (!mode_.xml && name.length <= kLongestAttributeName)
        key = CssAttrKeyOfName(TokenName(name, kLongestAttributeName), name.length);

    int type = CssCondition::kAttrExists;
    CssTokenValue compared;
    bool numeric = false;
    if (token_ == u'=' || token_ == kCssTokenIncludes || token_ == kCssTokenDashMatch) {
        type = token_ == u'=' ? CssCondition::kAttrEquals
               : token_ == kCssTokenIncludes ? CssCondition::kAttrIncludes
                                             : CssCondition::kAttrDashMatch;
        Advance();
        SkipSpace();
        if (token_ != kCssTokenIdent && token_ != kCssTokenString) throw SyntaxError{};
        compared = value_;
        Advance();
        SkipSpace();
    } else if (token_ == u'-') {
        Advance();
        if (token_ != kCssTokenIdent) throw SyntaxError{};
        // An unknown comparison word gives 0, which is acted on only after the "]" has been read,
        // so it makes the selector invalid without a syntax error.
        type = value_.length <= 3 ? ComparisonOf(TokenName(value_, 3), value_.length) : 0;
        Advance();
        SkipSpace();
        if (token_ != kCssTokenNumber) throw SyntaxError{};
        compared = value_;
        numeric = true;
        Advance();
        SkipSpace();
    }
    Expect(u']');

    if (numeric) {
        if (!type) return nullptr;
        std::int32_t number = TruncatedNumber(compared.number);
        // Attributes of XML sheets have no keys, so the condition carries the name as text beside
        // the number.
        if (mode_.xml) {
            if (size_marker) return nullptr;
            char16_t* text = CopyTokenText(name);
            auto* condition = new (std::nothrow) CssNamedNumberCondition(type, text, number);
            if (!condition) Deallocate(text);
            return Made(condition);
        }
        if (size_marker) {
            // Seven characters are enough to hold "width" and "height". The full length is
            // compared first, so a longer name that was cut cannot match.
            const char16_t* text = TokenName(name, 7);
            auto is = [&](const char16_t* word, int length) {
                if (name.length != length) return false;
                for (int i = 0; i < length; ++i)
                    if ((text[i] | 0x20) != word[i]) return false;
                return true;
            };
            if (is(u"width", 5)) {
                key = CssCondition::kKeyImageWidth;
            } else if (is(u"height", 6)) {
                key = CssCondition::kKeyImageHeight;
            } else {
                return nullptr;
            }
        } else if (key == CssCondition::kKeyByName) {
            // Outside XML a number can be compared only for an attribute that has a key.
            return nullptr;
        }
        return Made(new (std::nothrow) CssCondition(type, key, number));
    }
    // The "$" marker has a meaning only together with a numeric comparison.
    if (size_marker) return nullptr;
    char16_t* text;
    // Without a key the text must carry the attribute name, followed by the compared value if
    // there is one. With a key only the value is needed, and a mere test for existence has no
    // text.
    if (key == CssCondition::kKeyByName) {
        text = type == CssCondition::kAttrExists
                   ? Source()->CopyTextAlloc(name.start, name.length)
                   : Source()->CopyTwoTexts(name.start, name.length, compared.start, compared.length);
        if (!text) ThrowStatus(kStatusOutOfMemory);
    } else {
        text = type == CssCondition::kAttrExists ? nullptr : CopyTokenText(compared);
    }
    auto* condition = new (std::nothrow) CssCondition(type, key, text);
    if (!condition) Deallocate(text);
    return Made(condition);
}

CssCondition* CssParser::ParsePseudo() {
    Advance();
    // A second ":" is optional, so "::first-line" is read like ":first-line".
    if (token_ == u':') Advance();
    if (token_ == kCssTokenLangFunction) {
        Advance();
        SkipSpace();
        if (token_ != kCssTokenIdent) throw SyntaxError{};
        CssTokenValue language = value_;
        Advance();
        SkipSpace();
        // The function token already took in the "(", so just the closing one is expected. The
        // language is copied after this check, which leaves nothing to free when it throws.
        Expect(u')');
        char16_t* text = CopyTokenText(language);
        auto* condition = new (std::nothrow) CssCondition(CssCondition::kPseudo, kCssPseudoLang, text);
        if (!condition) Deallocate(text);
        return Made(condition);
    }
    if (token_ != kCssTokenIdent) throw SyntaxError{};
    int bits = value_.length <= kLongestPseudoName
                   ? LookupCssPseudo(TokenName(value_, kLongestPseudoName), value_.length)
                   : 0;
    Advance();
    // An unknown name answers null, which makes the selector invalid and with it the whole group,
    // but the block after it is still read normally.
    return bits ? Made(CssCondition::NewPseudo(bits)) : nullptr;
}

}  // namespace velka
