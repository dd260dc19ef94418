/*
 * Converts plain text into escaped HTML and can turn URLs into links. A TextToHtmlConverter walks
 * the text once and sends what it makes to an HtmlOutput, which stores it or only counts it.
 * Characters go out as plain text until a colon ends a known scheme; the link code then takes the
 * scheme back from the output and writes the whole link. The 16-bit functions write into a growing
 * buffer, while the 8-bit ones run a counting pass and then a writing pass. The output remembers a
 * failed allocation, which shows at the end as a null result.
 */
#include "url/pages/text_to_html.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/number_text.h"
#include "core/text/uni_case.h"
#include "core/text/uni_string.h"
#include "url/names/url_type.h"
#include "url/records/url_manager.h"

namespace velka {

namespace {

// Where the converter writes. A 16-bit output starts at the capacity given
// and grows, whenever a piece does not fit, to one and a half times what is
// written plus the piece; an output without storage only counts.
template <typename Unit>
class HtmlOutput {
public:
    // Counting only.
    HtmlOutput() = default;
    // The first allocation can fail already; failed_ then turns each later write into nothing and
    // Release into null.
    explicit HtmlOutput(std::size_t capacity) : capacity_(capacity), counting_(false) {
        buffer_ = static_cast<Unit*>(AllocateOrNull(capacity * sizeof(Unit)));
        failed_ = !buffer_;
    }
    ~HtmlOutput() { Deallocate(buffer_); }
    HtmlOutput(const HtmlOutput&) = delete;
    HtmlOutput& operator=(const HtmlOutput&) = delete;

    bool Failed() const { return failed_; }
    std::size_t Length() const { return used_; }

    void Put(const char* ascii) {
        std::size_t n = std::strlen(ascii);
        if (!Room(n)) return;
        if (!counting_)
            for (std::size_t i = 0; i < n; ++i) buffer_[used_ + i] = static_cast<Unit>(ascii[i]);
        used_ += n;
    }
    void PutUnit(Unit unit) {
        if (!Room(1)) return;
        if (!counting_) buffer_[used_] = unit;
        ++used_;
    }
    // The escape character and two upper-case hexadecimal digits of the
    // unit's low byte.
    void PutHex(char escape, unsigned unit) {
        auto byte = static_cast<unsigned char>(unit & 0xFF);
        const char text[] = {escape, HexDigitHigh(byte), HexDigitLow(byte), 0};
        Put(text);
    }
    // Takes back the last n units written.
    void TakeBack(std::size_t n) { used_ -= n < used_ ? n : used_; }

    // The terminated text, now the caller's; null after a failure.
    Unit* Release() {
        if (failed_ || counting_ || !Room(1)) return nullptr;
        buffer_[used_] = 0;
        Unit* text = buffer_;
        buffer_ = nullptr;
        return text;
    }

private:
    // Makes room for n more units and the terminator.
    bool Room(std::size_t n) {
        if (failed_) return false;
        // Strictly less, so that one unit stays free for the terminator: with a capacity of 10 and
        // 8 used, 1 more fits, while 2 more grow the buffer to 15.
        if (counting_ || used_ + n < capacity_) return true;
        std::size_t capacity = (used_ + n) * 3 / 2;
        // For a total of 0 or 1 the division leaves no gain, as 1 * 3 / 2 is 1, so room for the
        // terminator is added by hand.
        if (capacity <= used_ + n) capacity = used_ + n + 1;
        auto* grown = static_cast<Unit*>(AllocateOrNull(capacity * sizeof(Unit)));
        if (!grown) {
            failed_ = true;
            return false;
        }
        if (used_) std::memcpy(grown, buffer_, used_ * sizeof(Unit));
        Deallocate(buffer_);
        buffer_ = grown;
        capacity_ = capacity;
        return true;
    }

    Unit* buffer_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    bool counting_ = true;
    bool failed_ = false;
};

template <typename Unit>
unsigned UnitValue(Unit unit) {
    // Goes through the unsigned type, so that an 8-bit unit such as 0xE9 becomes 233 even where
    // char is signed.
    return static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(unit));
}

bool IsLineEnd(unsigned c) {
    return c == '\r' || c == '\n';
}

// White space that ends a URL.
bool IsWhiteBelow256(unsigned c) {
    return c < 256 && IsUniWhitespace(static_cast<char16_t>(c));
}

bool EndsUrl(unsigned c) {
    return IsWhiteBelow256(c) || c == '"' || c == '>' || c == ')' || c == ']';
}

bool IsSchemeUnit(unsigned c) {
    return IsAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.';
}

bool IsControl(unsigned c) {
    return c < 0x20 || c == 0x7F;
}

bool IsNonPrintableBelow256(unsigned c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool IsTrailingPunctuation(unsigned c) {
    return c == '!' || c == ',' || c == '.' || c == '?';
}

int LookupSchemeOf(const char16_t* name, int length) {
    return UrlManager::LookupUniScheme(name, length);
}

int LookupSchemeOf(const char* name, int length) {
    return UrlManager::LookupScheme(name, true, length);
}

// One pass over the text; the 16-bit and 8-bit members differ only in the
// escape of a non-printable character outside links.
template <typename Unit>
class TextToHtmlConverter {
public:
    TextToHtmlConverter(const Unit* text, int length, const TextToHtmlOptions& options, HtmlOutput<Unit>& out)
        : text_(text), length_(length), options_(options), out_(out) {}

    void Run() {
        depth_ = CountMarks(0);
        // The start of the run of scheme characters that leads up to i: in "see http:" the space
        // moves it to 4, so at the colon the scheme is the 4 units from there.
        int scheme_start = 0;
        for (int i = 0; i < length_ && !out_.Failed();) {
            unsigned c = At(i);
            if (c == ':' && !options_.no_links) {
                if (int resume = WriteLink(scheme_start, i); resume > 0) {
                    i = resume;
                    scheme_start = i;
                    continue;
                }
            }
            PutPlain(c);
            if (!IsSchemeUnit(c)) scheme_start = i + 1;
            // After the "\r" of a CRLF pair this counts 0, and the "\n" that follows sets the real
            // depth.
            if (IsLineEnd(c)) depth_ = CountMarks(i + 1);
            ++i;
        }
    }

private:
    // A stretch [begin, end) of the text that belongs to a link.
    struct Piece {
        int begin;
        int end;
    };

    unsigned At(int i) const { return UnitValue(text_[i]); }

    int CountMarks(int i) const {
        int n = 0;
        while (i + n < length_ && At(i + n) == '>') ++n;
        return n;
    }

    int SkipLineEnd(int i) const {
        return At(i) == '\r' && i + 1 < length_ && At(i + 1) == '\n' ? i + 2 : i + 1;
    }

    void PutPlain(unsigned c) {
        switch (c) {
            case '"':
                out_.Put("&quot;");
                return;
            case '&':
                out_.Put("&amp;");
                return;
            case '<':
                out_.Put("&lt;");
                return;
            case '>':
                out_.Put("&gt;");
                return;
            default:
                break;
        }
        // White space such as tabs and line ends stays, while other control characters become
        // visible codes: 0x01 is "%01" in 16-bit text and "\01" in 8-bit text.
        if (c > 127 || (IsWhiteBelow256(c) && c != 0x0B) || (c >= 0x20 && c < 0x7F))
            out_.PutUnit(static_cast<Unit>(c));
        else
            out_.PutHex(std::is_same_v<Unit, char> ? '\\' : '%', c);
    }

    // The index where a URL goes on after the line end at i: the line end,
    // the next line's marks when they are as many as the quote depth, and
    // one space after them; 0 when the URL does not go on there.
    int CrossLine(int i) const {
        // With a depth of 1, the line end in "a\r\n> b" is at 1: the pair is skipped to 3, the
        // mark to 4 and the space to 5, the index of "b". 0 is free to mean no, as a line end
        // comes before any index answered.
        int k = SkipLineEnd(i);
        int marks = CountMarks(k);
        if (marks != depth_) return 0;
        k += marks;
        if ((marks > 0 || options_.mail_quoting) && k < length_ && At(k) == ' ') ++k;
        return k < length_ && !EndsUrl(At(k)) ? k : 0;
    }

    bool IsBracketForm(int scheme_start) const {
        // Looks back in the source text for "<URL:", in upper case, with spaces allowed between it
        // and the scheme.
        int b = scheme_start;
        while (b > 0 && At(b - 1) == ' ') --b;
        if (b < 5) return false;
        static constexpr char kPrefix[] = "<URL:";
        for (int k = 0; k < 5; ++k)
            if (At(b - 5 + k) != static_cast<unsigned>(kPrefix[k])) return false;
        return true;
    }

    // The link whose colon is at the index: written, and the index where the
    // conversion goes on answered; 0 when no link starts there.
    int WriteLink(int scheme_start, int colon) {
        // The 0 answers all come before the output is touched, so Run can write the colon as plain
        // text and go on.
        int scheme_length = colon - scheme_start;
        if (scheme_length <= 0 || LookupSchemeOf(text_ + scheme_start, scheme_length) == kUrlTypeUnknown) return 0;
        // The pieces skip line breaks and quote marks inside the URL, so both the address and the
        // shown text come out joined.
        std::vector<Piece> pieces;
        int begin = scheme_start;
        int j = colon + 1;
        if (j >= length_) return 0;
        // A break right after the colon: "http: " followed by "> //x" on the next line gives the
        // pieces "http:" and "//x".
        if (options_.mail_quoting && At(j) == ' ' && j + 1 < length_ && IsLineEnd(At(j + 1))) {
            int k = SkipLineEnd(j + 1);
            while (k < length_ && At(k) == '>') {
                ++k;
                if (k < length_ && At(k) == ' ') ++k;
            }
            if (k >= length_ || EndsUrl(At(k))) return 0;
            pieces.push_back({begin, j});
            begin = j = k;
        }
        if (IsLineEnd(At(j)) || At(j) == ' ') return 0;
        bool bracket = IsBracketForm(scheme_start);
        while (j < length_) {
            unsigned c = At(j);
            int line_end = -1;
            // The bracket form may cross a line end as it stands: "<URL:http:ab" with "c>" on the
            // next line gives the address "http:abc". Elsewhere only mail quoting allows it, and
            // only after a space, which is dropped.
            if (bracket && IsLineEnd(c))
                line_end = j;
            else if (options_.mail_quoting && c == ' ' && j + 1 < length_ && IsLineEnd(At(j + 1)))
                line_end = j + 1;
            if (line_end >= 0) {
                int k = CrossLine(line_end);
                if (!k) break;
                pieces.push_back({begin, j});
                begin = j = k;
                continue;
            }
            if (EndsUrl(c)) break;
            ++j;
        }
        pieces.push_back({begin, j});
        // Punctuation at the end is taken as part of the sentence, so "http:ab." leaves the full
        // stop out. The bracket form marks its own end and keeps it.
        if (!bracket) {
            while (pieces.back().end > pieces.back().begin && IsTrailingPunctuation(At(pieces.back().end - 1))) {
                --pieces.back().end;
                // A last piece that was all punctuation goes, and the trimming carries on in the
                // piece before it.
                if (pieces.back().end == pieces.back().begin && pieces.size() > 1) pieces.pop_back();
            }
        }
        // Run has already written the scheme as plain text. Each scheme character takes one output
        // unit, so its length in the text is also its length in the output.
        out_.TakeBack(static_cast<std::size_t>(scheme_length));
        out_.Put(options_.namespaced ? "<html:a href=\"" : "<a href=\"");
        for (const Piece& piece : pieces)
            for (int k = piece.begin; k < piece.end; ++k) PutAddressUnit(At(k));
        out_.Put("\">");
        for (const Piece& piece : pieces)
            for (int k = piece.begin; k < piece.end; ++k) PutLinkTextUnit(At(k));
        out_.Put(options_.namespaced ? "</html:a>" : "</a>");
        // What was trimmed is read again by Run as plain text.
        return pieces.back().end;
    }

    void PutAddressUnit(unsigned c) {
        // The double quote, which would end the attribute, needs no case: EndsUrl stops the URL
        // before one.
        if (c == '<')
            out_.Put("&lt;");
        else if (c == '&')
            out_.Put("&amp;");
        else if (IsControl(c))
            out_.PutHex('%', c);
        else
            out_.PutUnit(static_cast<Unit>(c));
    }

    void PutLinkTextUnit(unsigned c) {
        if (c == '<')
            out_.Put("&lt;");
        else if (c == '&')
            out_.Put("&amp;");
        else if (c == '"')
            out_.Put("&quot;");
        else if (IsNonPrintableBelow256(c))
            out_.PutHex('%', c);
        else
            out_.PutUnit(static_cast<Unit>(c));
    }

    const Unit* text_;
    int length_;
    const TextToHtmlOptions& options_;
    HtmlOutput<Unit>& out_;
    // The number of ">" that begin the current line.
    int depth_ = 0;
};

template <typename Unit>
int LengthOf(const Unit* text, int length) {
    if (length >= 0) return length;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

char* Convert8(const char* text, int length, const TextToHtmlOptions& options) {
    if (!text) return nullptr;
    length = LengthOf(text, length);
    HtmlOutput<char> measure;
    TextToHtmlConverter<char>(text, length, options, measure).Run();
    // Both passes take the same path, so the count holds for the second; the extra units leave
    // room for the terminator.
    HtmlOutput<char> out(measure.Length() + 20);
    TextToHtmlConverter<char>(text, length, options, out).Run();
    return out.Release();
}

}  // namespace

// The caller frees the result with Deallocate, as TextToHtmlString does; null means a null text or
// a lack of memory.
char16_t* TextToHtmlAlloc(const char16_t* text, int length, const TextToHtmlOptions& options) {
    if (!text) return nullptr;
    length = LengthOf(text, length);
    std::size_t start = static_cast<std::size_t>(length) * 11 / 10;
    HtmlOutput<char16_t> out(start < 10 ? 10 : start);
    TextToHtmlConverter<char16_t>(text, length, options, out).Run();
    return out.Release();
}

char16_t* TextToHtml(const char16_t* text) {
    return TextToHtmlAlloc(text, -1, {});
}

char16_t* TextToHtmlNamespaced(const char16_t* text) {
    return TextToHtmlAlloc(text, -1, {.no_links = true, .namespaced = true});
}

char16_t* TextToHtmlWithLinks(const char16_t* text) {
    return TextToHtmlAlloc(text, -1, {.no_links = false});
}

char16_t* TextToHtmlNamespacedEx(const char16_t* text, int length, bool no_links, bool mail_quoting) {
    return TextToHtmlAlloc(text, length, {.no_links = no_links, .namespaced = true, .mail_quoting = mail_quoting});
}

char16_t* TextToHtmlEx(const char16_t* text, int length, bool no_links) {
    return TextToHtmlAlloc(text, length, {.no_links = no_links});
}

int TextToHtmlString(UniString& out, const char16_t* text, int length, const TextToHtmlOptions& options) {
    // Emptied before the text is read, so the text must not be out's own.
    out.Empty();
    if (!text) return kStatusOk;
    char16_t* html = TextToHtmlAlloc(text, length, options);
    int status = html ? out.SetText(html) : kStatusOutOfMemory;
    Deallocate(html);
    if (status < 0) out.Empty();
    return status < 0 ? kStatusOutOfMemory : kStatusOk;
}

char* TextToHtml8Escape(const char* text) {
    return Convert8(text, -1, {.no_links = true, .namespaced = true});
}

char* TextToHtml8Ex(const char* text, int length, bool no_links) {
    return Convert8(text, length, {.no_links = no_links});
}

std::u16string EscapedForHtml(std::u16string_view text) {
    // A default-made view has null data, for which the converter answers null, and that would look
    // like a lack of memory.
    char16_t* html = TextToHtmlAlloc(text.data() ? text.data() : u"", static_cast<int>(text.size()), {});
    // WriteInternalPage and WriteBlankPage catch this and answer kStatusOutOfMemory.
    if (!html) throw std::bad_alloc();
    std::u16string result(html);
    Deallocate(html);
    return result;
}

}  // namespace velka
