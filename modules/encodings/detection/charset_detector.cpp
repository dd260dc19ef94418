/*
 * Guesses a document's charset from bytes fed in pieces. The constructor picks a language family
 * from the setting or the host's country domain; PeekData then runs each byte through small state
 * machines, some for every document and some for that family alone. Their states and counters live
 * in members, so a character may be split between two pieces. A signature or escape sequence sets
 * decided_, which stops the feeding and outranks the counters. Decide weighs the counters without
 * changing them, so it can be asked between pieces, and falls back to UTF-8 when enough valid
 * sequences were seen.
 */
#include "encodings/detection/charset_detector.h"

#include <cstring>

#include "core/text/ascii.h"
#include "encodings/converters/control_bytes.h"
#include "encodings/input/encoding_settings.h"

namespace velka {

namespace {

// The low eight bits of flags_ belong to the current Cyrillic word and are cleared after it; the
// confirmations sit above them and, once set, stay.
constexpr std::uint32_t kWordBits = 0xFF;
constexpr std::uint32_t kBig5Confirmed = 0x100;
constexpr std::uint32_t kEucConfirmed = 0x200;
constexpr std::uint32_t kShiftJisConfirmed = 0x400;
// A run of more than this many valid characters of one kind confirms it.
constexpr int kConfirmingRun = 4;
// Scores are set to this value, not lowered by it, and may climb again: it takes 101 later
// successes to get above zero.
constexpr int kDisqualified = -100;

bool In(std::uint8_t byte, int first, int last) {
    return byte >= first && byte <= last;
}

bool IsEucByte(std::uint8_t byte) {
    return In(byte, 0xA1, 0xFE);
}

// A trail byte of GBK beside the EUC range.
bool IsGbkTrail(std::uint8_t byte) {
    return In(byte, 0x40, 0x7E) || In(byte, 0x80, 0xFE);
}

// The prefix must be given in capitals, as only the text is folded. A text shorter than the prefix
// fails at its terminating null, so nothing beyond it is read.
bool StartsWithCapitals(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        char c = *text;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != *prefix) return false;
    }
    return true;
}

// Byte-order marks; a 0x100 byte stands for any byte but 0.
constexpr int kNonZero = 0x100;
// The bytes are kept as ints so that the wildcard 0x100 lies outside the values a real byte can
// have.
struct SignaturePattern {
    int bytes[5];
    int length;
    const char* charset;
};
constexpr SignaturePattern kSignatures[] = {
    {{0xFE, 0xFF}, 2, "utf-16be"},
    {{0xFF, 0xFE, kNonZero}, 3, "utf-16le"},
    {{0xFF, 0xFE, 0x00, kNonZero}, 4, "utf-16le"},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, "utf-32le"},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, "utf-32be"},
    {{0xEF, 0xBB, 0xBF}, 3, "utf-8"},
    {{'+', '/', 'v', '8', '-'}, 5, "utf-7"},
};

bool PatternByteMatches(int pattern, std::uint8_t byte) {
    return pattern == kNonZero ? byte != 0 : pattern == byte;
}

}  // namespace

// The family in a setting outranks the host name, but the domain is still read afterwards, because
// it also tunes the Chinese weights.
CharsetDetector::CharsetDetector(const char* host_name, const char* encoding_setting) {
    const char* setting = encoding_setting ? encoding_setting : ForcedEncodingPreference();
    if (setting) {
        if (StartsWithCapitals(setting, "AUTODETECT-JP")) {
            family_ = kJapanese;
        } else if (StartsWithCapitals(setting, "AUTODETECT-ZH")) {
            family_ = kChinese;
        } else if (StartsWithCapitals(setting, "AUTODETECT-RU")) {
            family_ = kCyrillic;
        } else if (StartsWithCapitals(setting, "AUTODETECT-KO")) {
            family_ = kKorean;
        }
    }
    const std::size_t length = host_name ? std::strlen(host_name) : 0;
    if (length <= 3) return;
    const char* domain = host_name + length - 3;
    if (family_ == kNoFamily) {
        struct DomainFamily {
            const char* domain;
            Family family;
        };
        constexpr DomainFamily kDomains[] = {
            {".jp", kJapanese}, {".cn", kChinese},  {".hk", kChinese},  {".tw", kChinese},
            {".kp", kKorean},   {".kr", kKorean},   {".by", kCyrillic}, {".kg", kCyrillic},
            {".kz", kCyrillic}, {".ru", kCyrillic}, {".tj", kCyrillic}, {".ua", kCyrillic},
        };
        for (const DomainFamily& entry : kDomains) {
            if (std::strcmp(domain, entry.domain) == 0) family_ = entry.family;
        }
    }
    if (family_ != kChinese) return;
    if (std::strcmp(domain, ".cn") == 0) {
        // The more a domain speaks against Big5, the deeper one bad trail byte throws its count:
        // under .cn it takes 5001 further matches to be positive again, under .hk or .tw 101.
        big5_reset_value_ = -5000;
    } else if (std::strcmp(domain, ".hk") == 0 || std::strcmp(domain, ".tw") == 0) {
        euc_error_weight_ = 100;
        big5_reset_value_ = -100;
    }
}

// Call it with consecutive pieces in document order, since each byte is judged by the state the
// previous one left.
void CharsetDetector::PeekData(const void* data, int length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (int at = 0; at < length && !decided_; ++at) {
        const std::uint8_t byte = bytes[at];
        if (!signature_done_) PeekSignature(byte);
        PeekEscape(byte);
        PeekUtf8(byte);
        switch (family_) {
            case kJapanese:
                PeekShiftJis(byte);
                PeekEuc(byte);
                break;
            case kChinese:
                PeekBig5(byte);
                PeekHz(byte);
                PeekEuc(byte);
                break;
            case kKorean:
                PeekEuc(byte);
                break;
            case kCyrillic:
                PeekCyrillic(byte);
                break;
            case kNoFamily:
                break;
        }
    }
}

// Keeps the bytes seen so far and compares them with every pattern at least that long. A complete
// match decides; a partial one waits for the next byte. FF FE 00 fits both four-byte patterns, and
// the fourth byte picks UTF-32 if zero and UTF-16 if not. The buffer cannot overflow: at five
// bytes no longer pattern is left to wait for, so the search ends.
void CharsetDetector::PeekSignature(std::uint8_t byte) {
    signature_[signature_length_++] = byte;
    bool prefix = false;
    for (const SignaturePattern& pattern : kSignatures) {
        if (pattern.length < signature_length_) continue;
        bool matches = true;
        for (int at = 0; at < signature_length_ && matches; ++at)
            matches = PatternByteMatches(pattern.bytes[at], signature_[at]);
        if (!matches) continue;
        if (pattern.length == signature_length_) {
            decided_ = pattern.charset;
            signature_done_ = true;
            return;
        }
        prefix = true;
    }
    if (!prefix) signature_done_ = true;
}

// Gives the document one chance: the first ESC is followed to its end, and an unknown sequence, or
// a byte of 0x80 or more at any point, ends the search for good.
void CharsetDetector::PeekEscape(std::uint8_t byte) {
    constexpr int kDone = 6;
    if (escape_state_ == kDone) return;
    if (byte >= 0x80) {
        escape_state_ = kDone;
        return;
    }
    switch (escape_state_) {
        case 0:
            if (byte == kEscape) escape_state_ = 1;
            return;
        case 1:
            escape_state_ = byte == '(' ? 2 : byte == '$' ? 3 : kDone;
            return;
        case 2:
            if (byte == 'B' || byte == 'J') decided_ = "iso-2022-jp";
            break;
        case 3:
            if (byte == '@' || byte == 'B') decided_ = "iso-2022-jp";
            if (byte == ')' || byte == '*') {
                escape_state_ = byte == ')' ? 4 : 5;
                return;
            }
            break;
        case 4:
            if (byte == 'A' || byte == 'G') decided_ = "iso-2022-cn";
            if (byte == 'C') decided_ = "iso-2022-kr";
            break;
        case 5:
            if (byte == 'H') decided_ = "iso-2022-cn";
            break;
    }
    escape_state_ = kDone;
}

// Counts whole sequences, not bytes: E2 82 AC expects two more bytes, then one, then adds 1 to the
// valid ones. A sequence still open when the data ends counts neither way.
void CharsetDetector::PeekUtf8(std::uint8_t byte) {
    if (utf8_expected_ > 0) {
        if (In(byte, 0x80, 0xBF)) {
            if (--utf8_expected_ == 0) ++utf8_valid_;
            return;
        }
        // The byte that broke the sequence is not examined again.
        utf8_expected_ = 0;
        ++utf8_invalid_;
        return;
    }
    if (byte < 0x80) return;
    if (In(byte, 0xC0, 0xDF)) {
        utf8_expected_ = 1;
    } else if (In(byte, 0xE0, 0xEF)) {
        utf8_expected_ = 2;
    } else if (In(byte, 0xF0, 0xF7)) {
        utf8_expected_ = 3;
    } else if (In(byte, 0xF8, 0xFB)) {
        utf8_expected_ = 4;
    } else if (In(byte, 0xFC, 0xFD)) {
        utf8_expected_ = 5;
    } else {
        // A continuation byte without a lead, or FE or FF, comes here. A single such error rules
        // out UTF-8, as Utf8Clean asks for none.
        ++utf8_invalid_;
    }
}

void CharsetDetector::PeekBig5(std::uint8_t byte) {
    if (!big5_lead_) {
        if (IsEucByte(byte)) {
            big5_lead_ = true;
        } else {
            big5_run_ = 0;
        }
        return;
    }
    big5_lead_ = false;
    // These trail bytes are the evidence for Big5, since an EUC pair has both bytes in A1-FE. A
    // trail within A1-FE fits both charsets and changes neither the run nor the count.
    if (In(byte, 0x40, 0x7E)) {
        ++big5_count_;
        if (++big5_run_ > kConfirmingRun) flags_ |= kBig5Confirmed;
    } else if (!IsEucByte(byte)) {
        big5_run_ = 0;
        big5_count_ = big5_reset_value_;
    }
}

// Follows the HZ escapes: "~{" opens a GB run, "~}" closes it and scores one, and "~~" outside a
// run is a plain tilde. A byte of 0x80 or more disqualifies, HZ being a 7-bit encoding.
void CharsetDetector::PeekHz(std::uint8_t byte) {
    if (byte >= 0x80) {
        hz_score_ = kDisqualified;
        hz_tilde_ = false;
        return;
    }
    if (!hz_tilde_) {
        hz_tilde_ = byte == '~';
        return;
    }
    hz_tilde_ = false;
    if (!hz_in_gb_) {
        if (byte == '{') {
            hz_in_gb_ = true;
        } else if (byte != '~') {
            hz_score_ = kDisqualified;
        }
    } else if (byte == '}') {
        hz_in_gb_ = false;
        ++hz_score_;
    } else if (byte != '\r' && byte != '\n') {
        hz_score_ = kDisqualified;
    }
}

void CharsetDetector::PeekShiftJis(std::uint8_t byte) {
    if (sjis_lead_) {
        sjis_lead_ = false;
        if (In(byte, 0x40, 0x7E) || In(byte, 0x80, 0xFC)) {
            ++sjis_valid_;
            if (++sjis_run_ > kConfirmingRun) flags_ |= kShiftJisConfirmed;
        } else {
            ++sjis_invalid_;
            sjis_run_ = 0;
        }
        return;
    }
    // Half-width katakana are single bytes here. They are counted apart because EUC-JP text also
    // falls into this range; DecideJapanese lets EUC-JP win if they outnumber the valid pairs.
    if (In(byte, 0xA1, 0xDF)) {
        ++sjis_katakana_;
        sjis_run_ = 0;
    } else if (In(byte, 0x81, 0x9F) || In(byte, 0xE0, 0xEE) || In(byte, 0xFA, 0xFC)) {
        sjis_lead_ = true;
    } else {
        sjis_run_ = 0;
    }
}

void CharsetDetector::EucPair() {
    ++euc_valid_;
    if (++euc_run_ > kConfirmingRun) flags_ |= kEucConfirmed;
}

void CharsetDetector::EucError() {
    // The weight is 1, or 100 for a Chinese document from .hk or .tw, where a single error then
    // needs more than 200 valid pairs to outweigh it.
    euc_invalid_ += euc_error_weight_;
    euc_run_ = 0;
}

void CharsetDetector::Gb18030Broken() {
    // One broken four-byte character cancels ten good ones.
    gb18030_score_ -= 10;
    euc_run_ = 0;
}

void CharsetDetector::PeekEucIdle(std::uint8_t byte) {
    if (IsEucByte(byte)) {
        euc_ = Euc::kLead;
        return;
    }
    // The same byte opens different characters in different families. For Chinese, 8E must be
    // tested before the range 81-A0, which contains it.
    if (family_ == kJapanese && byte == 0x8E) {
        euc_ = Euc::kJapaneseSingleShift2;
    } else if (family_ == kJapanese && byte == 0x8F) {
        euc_ = Euc::kJapaneseSingleShift3;
    } else if (family_ == kChinese && byte == 0x8E) {
        euc_ = Euc::kChineseSingleShift2;
    } else if (family_ == kChinese && In(byte, 0x81, 0xA0)) {
        euc_ = Euc::kGbkLead;
    } else {
        euc_run_ = 0;
    }
}

void CharsetDetector::PeekEuc(std::uint8_t byte) {
    const Euc state = euc_;
    // Going idle first means that a case which sets no state has finished its character; the
    // others name the state for the next byte.
    euc_ = Euc::kIdle;
    const bool chinese = family_ == kChinese;
    switch (state) {
        case Euc::kIdle:
            PeekEucIdle(byte);
            break;
        case Euc::kLead:
            if (IsEucByte(byte)) {
                EucPair();
            } else if (chinese && IsAsciiDigit(byte)) {
                // A digit as second byte is possible only in a four-byte GB18030 character. 81 30
                // 81 30 goes through kGbkLead, kGb18030Third and kGb18030Fourth, and the last
                // digit scores one.
                StartGb18030Check();
            } else if (!(chinese && (In(byte, 0x40, 0x7E) || In(byte, 0x80, 0xA0)))) {
                // The bytes let through for Chinese are valid GBK trails outside the EUC range, so
                // they count neither as a pair nor as an error.
                EucError();
            }
            break;
        case Euc::kJapaneseSingleShift2:
            if (!In(byte, 0xA1, 0xDF)) EucError();
            break;
        case Euc::kJapaneseSingleShift3:
            if (IsEucByte(byte)) {
                // Two more bytes follow 8F; handing the second of them to kLead makes the
                // three-byte character count as one pair.
                euc_ = Euc::kLead;
            } else {
                EucError();
            }
            break;
        case Euc::kGbkLead:
            if (IsGbkTrail(byte)) {
                ++gbk_score_;
            } else if (IsAsciiDigit(byte)) {
                StartGb18030Check();
            } else {
                EucError();
            }
            break;
        case Euc::kChineseSingleShift2:
            if (In(byte, 0xA1, 0xB0)) {
                euc_ = Euc::kTwPlane;
            } else if (IsGbkTrail(byte)) {
                euc_tw_score_ = kDisqualified;
                ++gbk_score_;
            } else if (IsAsciiDigit(byte)) {
                StartGb18030Check();
            } else {
                EucError();
            }
            break;
        case Euc::kTwPlane:
            if (IsEucByte(byte)) {
                euc_ = Euc::kTwLead;
                break;
            }
            // The two bytes before this one were a GBK character after all. This byte already
            // belongs to the next character, so it may have to serve as a lead.
            euc_tw_score_ = kDisqualified;
            ++gbk_score_;
            if (In(byte, 0x81, 0xA0)) euc_ = Euc::kGbkLead;
            break;
        case Euc::kTwLead:
            // The four bytes also read as two GBK characters, so both scores rise together;
            // DecideChinese settles the tie in favour of EUC-TW.
            if (IsEucByte(byte)) {
                EucPair();
                ++euc_tw_score_;
                ++gbk_score_;
            } else if (IsGbkTrail(byte)) {
                euc_tw_score_ = kDisqualified;
                ++gbk_score_;
            } else {
                euc_tw_score_ = gbk_score_ = kDisqualified;
            }
            break;
        case Euc::kGb18030Third:
            if (In(byte, 0x81, 0xFE)) {
                euc_ = Euc::kGb18030Fourth;
            } else {
                Gb18030Broken();
            }
            break;
        case Euc::kGb18030Fourth:
            if (IsAsciiDigit(byte)) {
                ++gb18030_score_;
                // Four-byte characters lengthen the run that confirms the EUC group but do not
                // raise euc_valid_, so ordinary pairs are still needed for a verdict.
                if (++euc_run_ > kConfirmingRun) flags_ |= kEucConfirmed;
            } else {
                Gb18030Broken();
            }
            break;
    }
}

// Credits the finished word to at most one charset, the first whose bit survived, in the order of
// the array. A word with no bit left counts for none.
void CharsetDetector::EndCyrillicWord() {
    const std::uint32_t bits = flags_ & kWordBits;
    int* const counts[4] = {&iso_8859_5_count_, &koi8_count_, &windows_1251_count_, &ibm866_count_};
    // A word of one letter counts by bits 0-3, a longer one by bits 4-7.
    const int first_bit = word_length_ == 1 ? 0 : 4;
    for (int bit = 0; bit < 4; ++bit) {
        if (bits & (1u << (first_bit + bit))) {
            ++*counts[bit];
            break;
        }
    }
    flags_ &= ~kWordBits;
    in_word_ = false;
    word_length_ = 0;
}

void CharsetDetector::PeekCyrillic(std::uint8_t byte) {
    if (In(byte, 0x80, 0x9F)) ++c1_count_;
    const bool letter = In(byte, 'A', 'Z') || In(byte, 'a', 'z') || byte >= 0x80;
    if (!letter) {
        if (in_word_) EndCyrillicWord();
        return;
    }
    // The first byte sets a bit for each charset in which it could begin a word; later bytes only
    // clear bits. CF F0 E8 starts with bits 4 and 6 among the upper four; F0 clears bit 4, E8
    // keeps bit 6, and the word counts for windows-1251.
    if (!in_word_) {
        in_word_ = true;
        word_length_ = 1;
        std::uint32_t bits = 0;
        if (byte == 0xD0 || byte == 0xD8 || byte == 0xDE) bits |= 1u << 0;
        if (byte == 0xC1 || byte == 0xC9 || byte == 0xCF) bits |= 1u << 1;
        if (byte == 0xE0 || byte == 0xE8 || byte == 0xEE) bits |= 1u << 2;
        if (byte == 0xA0 || byte == 0xA8 || byte == 0xAE) bits |= 1u << 3;
        if (In(byte, 0xB0, 0xCF)) bits |= 1u << 4;
        if (In(byte, 0xE0, 0xFF)) bits |= 1u << 5;
        if (In(byte, 0xC0, 0xDF)) bits |= 1u << 6;
        if (In(byte, 0x80, 0x9F)) bits |= 1u << 7;
        flags_ = (flags_ & ~kWordBits) | bits;
        return;
    }
    ++word_length_;
    std::uint32_t keep = 0;
    if (In(byte, 0xD0, 0xEF)) keep |= 1u << 4;
    if (In(byte, 0xC0, 0xDF)) keep |= 1u << 5;
    if (byte > 0xDF) keep |= 1u << 6;
    if (In(byte, 0xA0, 0xAF) || In(byte, 0xE0, 0xF7)) keep |= 1u << 7;
    // Touches bits 4-7 alone, leaving the one-letter bits and the confirmations as they are. A
    // Latin letter keeps nothing, so it clears all four.
    flags_ &= ~(0xF0u & ~keep);
}

const char* CharsetDetector::DecideJapanese() const {
    // The comparisons are strict, so plain ASCII, with no valid sequence at all, is not called
    // UTF-8 here.
    if (Utf8Clean() && utf8_valid_ > sjis_invalid_ && utf8_valid_ > euc_invalid_) return "utf-8";
    // EUC-JP is asked before Shift_JIS and so wins if both are confirmed and free of errors.
    if (euc_valid_ > 0 && (flags_ & kEucConfirmed) &&
        (euc_invalid_ < sjis_invalid_ || sjis_katakana_ > sjis_valid_ || euc_invalid_ == 0))
        return "euc-jp";
    if (sjis_valid_ > 0 && (flags_ & kShiftJisConfirmed) && (sjis_invalid_ < euc_invalid_ || sjis_invalid_ == 0))
        return "shift_jis";
    return nullptr;
}

const char* CharsetDetector::DecideChinese() const {
    // Dividing by the weight gives back the number of errors: three errors from a .tw host are
    // stored as 300 and compared as 3.
    if (Utf8Clean() && utf8_valid_ > big5_count_ && utf8_valid_ > euc_invalid_ / euc_error_weight_)
        return "utf-8";
    if (big5_count_ > 0 && (flags_ & kBig5Confirmed)) return "big5";
    if (hz_score_ > 0) return "hz-gb-2312";
    if (euc_valid_ > 2 * euc_invalid_ && (flags_ & kEucConfirmed)) {
        if (euc_tw_score_ > 0 && euc_tw_score_ >= gbk_score_) return "euc-tw";
        return gb18030_score_ > 0 ? "gb18030" : "gbk";
    }
    return nullptr;
}

const char* CharsetDetector::DecideKorean() const {
    if (Utf8Clean() && utf8_valid_ > euc_invalid_) return "utf-8";
    if (euc_valid_ > 2 * euc_invalid_ && (flags_ & kEucConfirmed)) return "euc-kr";
    return nullptr;
}

const char* CharsetDetector::DecideCyrillic() const {
    constexpr int kEnough = 5;
    if (Utf8Clean() && utf8_valid_ > 0) return "utf-8";
    if (c1_count_ > 0) return nullptr;
    const int iso = iso_8859_5_count_, koi8 = koi8_count_, windows = windows_1251_count_, ibm = ibm866_count_;
    // A tie for the lead falls through to the later tests: with 6 words each for ISO-8859-5 and
    // KOI8, 2 for windows-1251 and none for IBM866, the answer is koi8-u.
    if (iso >= kEnough && iso > koi8 && iso > windows && iso > ibm) return "iso-8859-5";
    if (ibm >= kEnough && ibm > windows && ibm > koi8) return "ibm866";
    if (koi8 >= kEnough && koi8 > windows) return "koi8-u";
    if (windows >= kEnough) return "windows-1251";
    return nullptr;
}

const char* CharsetDetector::Decide() const {
    if (decided_) return decided_;
    const char* guess = nullptr;
    switch (family_) {
        case kJapanese:
            guess = DecideJapanese();
            break;
        case kChinese:
            guess = DecideChinese();
            break;
        case kKorean:
            guess = DecideKorean();
            break;
        case kCyrillic:
            guess = DecideCyrillic();
            break;
        case kNoFamily:
            break;
    }
    if (guess) return guess;
    // This higher bar holds for documents without a family and for those whose family gave no
    // verdict.
    constexpr int kEnoughUtf8 = 11;
    return Utf8Clean() && utf8_valid_ >= kEnoughUtf8 ? "utf-8" : nullptr;
}

}  // namespace velka
