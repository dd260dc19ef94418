/*
 * Turns the text of a DOCTYPE declaration into facts about its document in one pass. A tokenizer
 * cuts the text, a small state machine gives each token its role, and the public identifier is
 * examined as soon as it is read. Its verdict is either final or held as a reason that the system
 * identifier can still lift; a reason left at the end selects compatibility mode. The parts point
 * into the caller's text, which must outlive them.
 */
#include "doctree/document/doctype_parser.h"

#include "doctree/text/character_classes.h"
#include "doctree/tokenizer/markup_scanning.h"

namespace velka {

namespace {

// Why a declaration asks for compatibility mode.
enum CompatReason : int {
    kNoReason = 0,
    kHtml4Transitional = 1,
    kHtml4Frameset = 2,
    kKnownQuirkyIdentifier = 3,
};

// Reading states: the name, the keyword after it, the public and system
// identifiers, what may follow them, inside an internal subset; above
// kInSubset nothing more is read.
enum DoctypeState : int {
    kReadName = 0,
    kReadKeyword = 1,
    kReadPublicId = 2,
    kReadSystemId = 3,
    kAfterIds = 4,
    kInSubset = 5,
    kDone = 7,
};

constexpr char kHotMetalPublicId[] = "-//SoftQuad Software//DTD HoTMetaL PRO 6.0::19990601::extensions to HTML 4.0//EN";

bool IsQuote(char16_t c) { return c == '"' || c == '\''; }

// The token matches the first token-length letters of the upper-case word.
bool MatchesKeywordPrefix(const DoctypePart& token, const char* word) {
    // Without this test an empty token would match any word, as the loop would not run. "pub"
    // matches PUBLIC; "PUBLICX" does not, because the word ends first.
    if (token.length == 0) return false;
    for (int i = 0; i < token.length; ++i)
        if (!word[i] || UpperAscii(token.text[i]) != static_cast<unsigned char>(word[i])) return false;
    return true;
}

bool BeginsWith(const DoctypePart& token, char16_t c) { return token.length > 0 && token.text[0] == c; }
bool EndsWith(const DoctypePart& token, char16_t c) { return token.length > 0 && token.text[token.length - 1] == c; }

// Cuts the declaration into tokens: white space and quotes before a token
// are skipped; a token runs to the quote that opened it, else to white
// space; a "[" inside a token makes it run to the next "]" (included).
class DoctypeTokens {
public:
    DoctypeTokens(const char16_t* text, int length) : p_(text), end_(text + length) {}

    bool Next(DoctypePart& token) {
        char16_t quote = 0;
        while (p_ < end_ && (IsMarkupSpace(*p_) || IsQuote(*p_))) {
            // The last quote skipped decides what closes the token, so one opened by an apostrophe
            // may hold double quotes and white space.
            if (IsQuote(*p_)) quote = *p_;
            ++p_;
        }
        // Text that ends right after a quote still gives one empty token, with a pointer that is
        // not null; the following call finds no quote and ends the reading.
        if (p_ >= end_ && !quote) return false;
        const char16_t* start = p_;
        bool to_bracket = false;
        for (; p_ < end_; ++p_) {
            const char16_t c = *p_;
            // Inside brackets neither white space nor quotes end the token, so an internal subset
            // stays in one piece; without a "]" it takes the rest of the text.
            if (to_bracket) {
                if (c == ']') {
                    ++p_;
                    break;
                }
            } else if (quote ? c == quote : IsMarkupSpace(c)) {
                break;
            } else if (c == '[') {
                to_bracket = true;
            }
        }
        token.text = start;
        token.length = static_cast<int>(p_ - start);
        // The closing quote must be passed here, or the next call would take it for an opening one
        // and read an unquoted token up to some later quote.
        if (quote && p_ < end_ && *p_ == quote) ++p_;
        return true;
    }

private:
    const char16_t* p_;
    const char16_t* end_;
};

// The position of "HTML" in the identifier, letters folded; -1 when absent.
int FindHtml(const DoctypePart& id) {
    const char16_t* end = id.text + id.length;
    for (int i = 0; i + 4 <= id.length; ++i)
        if (StartsWithFolded(id.text + i, end, "HTML")) return i;
    return -1;
}

// Reads the public identifier: the XHTML flag, the version's verdict, the
// transitional or frameset variant. Answers the compatibility reason.
int ReadPublicId(const DoctypePart& id, DoctypeFacts& facts) {
    int reason = kNoReason;
    const int at = FindHtml(id);
    if (at >= 0) {
        // An identifier that begins with HTML is treated as if a space came before it.
        const char16_t before = at > 0 ? id.text[at - 1] : u' ';
        if (before == 'X' || before == 'x') {
            facts.xhtml = true;
        } else if (at > 0 && !IsMarkupSpace(before)) {
            return id.Equals(kHotMetalPublicId) ? kKnownQuirkyIdentifier : kNoReason;
        }
        const char16_t* p = id.text + at + 4;
        const char16_t* end = id.text + id.length;
        while (p < end && IsMarkupSpace(*p)) ++p;
        int major = 0;
        // Only the comparison with 4 matters, so digits are ignored once major reaches 1000, which
        // keeps a long run of them from overflowing.
        for (; p < end && IsAsciiDigit(*p); ++p)
            if (major < 1000) major = major * 10 + (*p - '0');
        while (p < end && (IsAsciiDigit(*p) || *p == '.')) ++p;
        // "DTD HTML 3.2 Final" gives major 3 and "DTD HTML//EN" gives 0, as no digit follows; both
        // select compatibility at once, and no system identifier undoes that. "HTML 4.01
        // Transitional" gives 4, skips ".01" and goes on to the variant.
        if (!facts.xhtml && major < 4) {
            facts.match_mode = 0;
        } else {
            while (p < end && !IsAsciiLetter(*p)) ++p;
            const bool transitional = StartsWithFolded(p, end, "TRANSITIONAL");
            const bool frameset = StartsWithFolded(p, end, "FRAMESET");
            if (facts.xhtml) {
                // XHTML variants set only the flag; they give no compatibility reason.
                facts.transitional = transitional || frameset;
            } else if (transitional) {
                reason = kHtml4Transitional;
            } else if (frameset) {
                reason = kHtml4Frameset;
            }
        }
    }
    if (id.Equals(kHotMetalPublicId)) reason = kKnownQuirkyIdentifier;
    return reason;
}

bool IsMobileProfile(const DoctypeFacts& facts) {
    const DoctypePart& name = facts.name;
    const DoctypePart& id = facts.public_id;
    if (!name.IsGiven() || !id.IsGiven()) return false;
    // The length test turns the prefix match into a match of the whole name in either letter case,
    // while the XHTML profiles below accept only lower-case "html".
    if (name.length == 4 && MatchesKeywordPrefix(name, "HTML") && id.Equals("-//W3C//DTD Compact HTML 1.0 Draft//EN"))
        return true;
    if (name.Equals("html"))
        return id.Equals("-//WAPFORUM//DTD XHTML Mobile 1.0//EN") || id.Equals("-//WAPFORUM//DTD XHTML Mobile 1.1//EN") ||
               id.Equals("-//WAPFORUM//DTD WML 2.0//EN");
    return name.Equals("wml") && id.Equals("-//WAPFORUM//DTD WML 1.3//EN");
}

}  // namespace

// Compares exactly, case included. A part that was not given equals nothing, not even an empty
// string, and the last test rejects a part that is only the beginning of the literal.
bool DoctypePart::Equals(const char* ascii) const {
    if (!text) return false;
    int i = 0;
    for (; i < length; ++i)
        if (!ascii[i] || text[i] != static_cast<unsigned char>(ascii[i])) return false;
    return ascii[i] == 0;
}

DoctypeFacts ParseDoctypeText(const char16_t* text, int length) {
    DoctypeFacts facts;
    if (!text || length <= 0) return facts;
    int state = kReadName;
    int reason = kNoReason;
    DoctypeTokens tokens(text, length);
    DoctypePart token;
    while (state <= kInSubset && tokens.Next(token)) {
        switch (state) {
        case kReadName:
            facts.name = token;
            state = kReadKeyword;
            break;
        // A token that is no keyword and no subset leaves the state alone, so unknown words are
        // passed over until one fits.
        case kReadKeyword:
            if (MatchesKeywordPrefix(token, "PUBLIC")) {
                state = kReadPublicId;
            } else if (MatchesKeywordPrefix(token, "SYSTEM")) {
                state = kReadSystemId;
            } else if (BeginsWith(token, '[')) {
                state = EndsWith(token, ']') ? kDone : kInSubset;
            }
            break;
        case kReadPublicId:
            facts.public_id = token;
            reason = ReadPublicId(token, facts);
            state = kReadSystemId;
            break;
        case kReadSystemId:
            facts.system_id = token;
            if (token.length > 0) {
                // A system identifier lifts the HTML 4 reasons: "HTML 4.01 Transitional" alone
                // ends in mode 0, but with a system identifier it keeps mode 1 and sets the
                // transitional flag. The quirky public identifier stays in force, and the draft
                // XHTML system identifier brings a reason of its own.
                if (reason == kHtml4Transitional || reason == kHtml4Frameset) facts.transitional = true;
                if (reason != kKnownQuirkyIdentifier)
                    reason = token.Equals(kDraftXhtmlTransitionalSystemId) ? kKnownQuirkyIdentifier : kNoReason;
            }
            state = kAfterIds;
            break;
        case kAfterIds:
            if (BeginsWith(token, '[')) state = EndsWith(token, ']') ? kDone : kInSubset;
            break;
        default:
            if (BeginsWith(token, ']') || EndsWith(token, ']')) state = kDone;
            break;
        }
    }
    if (reason != kNoReason) facts.match_mode = 0;
    facts.mobile_profile = IsMobileProfile(facts);
    return facts;
}

}  // namespace velka
