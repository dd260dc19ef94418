// The terms of declaration values and media features.

#include <algorithm>

#include "core/status.h"
#include "style/parser/css_hex_color.h"
#include "style/parser/css_parser.h"

namespace velka {

namespace {

// Turns the tokens of an expression into a flat array of CssTerm entries by recursive descent.
// ParseExpr drives the loop: ParseTerm reads one term, handing numbers and functions to the
// specialised parsers, and StoreTerm appends the result. Terms taken from text hold an offset and
// length out of value_, so they are captured before Advance moves to the next token. A parser
// leaves token_ past its term and the space after it, and reports malformed input by throwing
// SyntaxError.
int NumericKind(int token) {
    switch (token) {
        case kCssTokenNumber: return CssTerm::kNumber;
        case kCssTokenPercentage: return CssTerm::kPercentage;
        case kCssTokenLengthPx: return CssTerm::kPx;
        case kCssTokenLengthCm: return CssTerm::kCm;
        case kCssTokenLengthMm: return CssTerm::kMm;
        case kCssTokenLengthIn: return CssTerm::kIn;
        case kCssTokenLengthPt: return CssTerm::kPt;
        case kCssTokenLengthPc: return CssTerm::kPc;
        case kCssTokenEms: return CssTerm::kEms;
        case kCssTokenExs: return CssTerm::kExs;
        case kCssTokenAngle: return CssTerm::kAngle;
        case kCssTokenTime: return CssTerm::kTime;
        case kCssTokenFreq: return CssTerm::kFrequency;
        case kCssTokenDimen: return CssTerm::kOtherDimension;
        default: return CssTerm::kNothing;
    }
}

}  // namespace

CssTerm CssParser::TokenTerm(int kind) const {
    CssTerm term;
    term.kind = kind;
    term.start = value_.start;
    term.length = value_.length;
    term.number = value_.number;
    return term;
}

// Once kMaxTerms entries are held, further terms are dropped silently: parsing goes on, but the
// stored expression is cut short.
void CssParser::StoreTerm(const CssTerm& term) {
    if (term.kind == CssTerm::kNothing || term_count_ >= kMaxTerms) return;
    terms_[term_count_++] = term;
}

// Has to agree with the cases of ParseTerm, since a token missing here ends the expression unless
// a separator precedes it. kCssTokenFunction belongs here because ParseTerm's default case passes
// it to ParseNumericTerm.
bool CssParser::StartsTerm() const {
    switch (token_) {
        case u'-': case u'+': case u'{': case kCssTokenString: case kCssTokenIdent: case kCssTokenUri:
        case kCssTokenUnicodeRange: case kCssTokenAtKeyword: case kCssTokenHash: case kCssTokenFunction:
        case kCssTokenRgbFunction: case kCssTokenAttrFunction: case kCssTokenCounterFunction:
        case kCssTokenCountersFunction: case kCssTokenRectFunction:
            return true;
        default:
            return NumericKind(token_) != CssTerm::kNothing;
    }
}

// Returns 0 without consuming anything when no separator is present, so callers can treat it as
// optional; kSlash and kComma must therefore be nonzero.
int CssParser::ParseSeparator() {
    if (token_ != u'/' && token_ != u',') return 0;
    int separator = token_ == u'/' ? CssTerm::kSlash : CssTerm::kComma;
    Advance();
    SkipSpace();
    return separator;
}

void CssParser::ParseExpr() {
    StoreTerm(ParseTerm());
    for (;;) {
        int separator = ParseSeparator();
        // A separator makes the next term mandatory: a comma followed by a closing parenthesis
        // goes on to ParseTerm, which throws.
        if (!separator && !StartsTerm()) return;
        CssTerm term = ParseTerm();
        // The mark waits until the term has parsed, so a syntax error leaves no dangling
        // separator. A rect has already stored its own entries by then, and they precede the mark.
        if (separator) {
            CssTerm mark;
            mark.kind = separator;
            StoreTerm(mark);
        }
        StoreTerm(term);
    }
}

CssTerm CssParser::ParseTerm() {
    CssTerm term;
    // Cases that break leave token_ on the last token of their term for the shared Advance and
    // SkipSpace below; cases that return have already moved past it.
    switch (token_) {
        case u'-':
            Advance();
            if (token_ == kCssTokenIdent) {
                term = TokenTerm(CssTerm::kDashIdent);
                break;
            }
            if (token_ == kCssTokenSkinFunction) {
                Advance();
                SkipSpace();
                if (token_ != kCssTokenString) throw SyntaxError{};
                term = TokenTerm(CssTerm::kSkin);
                Advance();
                SkipSpace();
                if (token_ != u')') throw SyntaxError{};
                break;
            }
            // No space is skipped after the sign, so it has to touch its number: -5px gives -5,
            // while a space between them throws.
            return ParseNumericTerm(-1.0f);
        case u'+':
            Advance();
            return ParseNumericTerm(1.0f);
        case kCssTokenString:
            term = TokenTerm(CssTerm::kString);
            break;
        case kCssTokenIdent:
            term = TokenTerm(CssTerm::kIdent);
            break;
        case kCssTokenUri:
            term = TokenTerm(CssTerm::kUri);
            break;
        case kCssTokenUnicodeRange:
        case kCssTokenAtKeyword:
            term.kind = CssTerm::kIgnored;
            break;
        case u'{':
            ParseBlock();
            SkipSpace();
            term.kind = CssTerm::kIgnored;
            return term;
        case kCssTokenHash: {
            term.kind = CssTerm::kColor;
            // Here start carries the colour, not a text offset. The limit is 7 rather than 6 so
            // that a seven-digit name keeps a length ReadHexColor refuses; cut to 6, it would pass
            // as a colour. A bad name puts -1 in start and is no syntax error.
            term.start = ReadHexColor(TokenName(value_, 7), std::min(value_.length, 7));
            break;
        }
        case kCssTokenRgbFunction:
            return ParseRgbTerm();
        case kCssTokenAttrFunction:
            Advance();
            SkipSpace();
            if (token_ != kCssTokenIdent) throw SyntaxError{};
            term = TokenTerm(CssTerm::kAttr);
            Advance();
            SkipSpace();
            if (token_ != u')') throw SyntaxError{};
            break;
        case kCssTokenCounterFunction:
            return ParseCounterTerm(CssTerm::kCounter);
        case kCssTokenCountersFunction:
            return ParseCounterTerm(CssTerm::kCounters);
        case kCssTokenRectFunction:
            return ParseRectTerm();
        default:
            return ParseNumericTerm(1.0f);
    }
    Advance();
    SkipSpace();
    return term;
}

CssTerm CssParser::ParseNumericTerm(float sign) {
    if (token_ == kCssTokenFunction) return ParseFunctionTerm();
    int kind = NumericKind(token_);
    if (kind == CssTerm::kNothing) throw SyntaxError{};
    CssTerm term = TokenTerm(kind);
    term.number *= sign;
    Advance();
    SkipSpace();
    return term;
}

// An unknown function: its arguments are read and the whole is dropped.
CssTerm CssParser::ParseFunctionTerm() {
    EnterNesting();
    Advance();
    SkipSpace();
    // At least one argument is required: for f() the closing parenthesis reaches ParseNumericTerm,
    // which throws.
    ParseTerm();
    for (;;) {
        int separator = ParseSeparator();
        if (!separator && !StartsTerm()) break;
        ParseTerm();
    }
    Expect(u')');
    SkipSpace();
    LeaveNesting();
    return CssTerm{};
}

CssTerm CssParser::ParseRgbTerm() {
    Advance();
    SkipSpace();
    int channels[3];
    int kind = 0;
    for (int channel = 0; channel < 3; ++channel) {
        if (channel > 0) ParseSeparator();
        float sign = 1.0f;
        if (token_ == u'-' || token_ == u'+') {
            sign = token_ == u'-' ? -1.0f : 1.0f;
            Advance();
        }
        if (token_ != kCssTokenPercentage && token_ != kCssTokenNumber) throw SyntaxError{};
        // The first channel fixes the unit, so rgb(10%, 20, 30) throws at its second channel.
        if (channel == 0) kind = token_;
        if (token_ != kind) throw SyntaxError{};
        float number = value_.number * sign;
        if (kind == kCssTokenPercentage) {
            // The cast drops the fraction before scaling: 33.4% becomes 33, and 33 * 255 / 100
            // gives 84.
            channels[channel] = static_cast<int>(std::clamp(number, 0.0f, 100.0f)) * 255 / 100;
        } else {
            channels[channel] = static_cast<int>(std::clamp(number, 0.0f, 255.0f));
        }
        Advance();
        SkipSpace();
    }
    Expect(u')');
    SkipSpace();
    CssTerm term;
    term.kind = CssTerm::kColor;
    // Same layout as ReadHexColor, first channel lowest: rgb(255, 0, 128) packs to 0x8000FF.
    term.start = channels[0] | (channels[1] << 8) | (channels[2] << 16);
    return term;
}

// counter(name), counter(name, style), counters(name, string) and
// counters(name, string, style): the text runs from the name to the end of
// the last argument (a string's closing quote included).
CssTerm CssParser::ParseCounterTerm(int kind) {
    Advance();
    SkipSpace();
    if (token_ != kCssTokenIdent) throw SyntaxError{};
    CssTerm term = TokenTerm(kind);
    int end = value_.start + value_.length;
    Advance();
    SkipSpace();
    if (kind == CssTerm::kCounters) {
        ParseSeparator();
        if (token_ != kCssTokenString) throw SyntaxError{};
        end = value_.start + value_.length + 1;
        Advance();
        SkipSpace();
    }
    if (token_ != u')') {
        ParseSeparator();
        if (token_ != kCssTokenIdent) throw SyntaxError{};
        end = value_.start + value_.length;
        Advance();
        SkipSpace();
    }
    Expect(u')');
    SkipSpace();
    // For counters(a, ".") this spans a, the comma, the space and the quoted dot: 6 characters.
    term.length = end - term.start;
    return term;
}

// rect(): a marker, the four terms and the rule's own marker term go into
// the term array.
CssTerm CssParser::ParseRectTerm() {
    EnterNesting();
    Advance();
    SkipSpace();
    CssTerm sides[4];
    for (int side = 0; side < 4; ++side) {
        if (side > 0) ParseSeparator();
        sides[side] = ParseTerm();
    }
    Expect(u')');
    SkipSpace();
    LeaveNesting();
    CssTerm marker;
    marker.kind = CssTerm::kRect;
    StoreTerm(marker);
    for (const CssTerm& side : sides) StoreTerm(side);
    // ParseExpr stores this returned marker as well, so rect(1px, 2px, 3px, 4px) fills six
    // entries: marker, four sides, marker.
    return marker;
}

}  // namespace velka
