#pragma once

#include <cstdint>

namespace velka {

// Finds the charset of a document: the declarations a document makes about
// itself (byte-order mark, META, XML declaration, "@charset", the
// "CHARSET=" line of the program's own text files), and, fed with the first
// pieces of a document, a guess by statistics. Byte-order marks and ISO-2022
// escape sequences decide with certainty; otherwise the legacy charsets of
// the document's language family compete, the family taken from a forced
// "AUTODETECT-" setting or from the host name's country domain. Main thread
// only: the names the readers extract live in a shared buffer, valid until
// the next reader call.
class CharsetDetector {
public:
    // The encoding setting is the forced encoding of the document's window;
    // null takes the "Force Encoding" preference.
    CharsetDetector(const char* host_name, const char* encoding_setting);
    virtual ~CharsetDetector() = default;

    // Adds bytes to the statistics; pieces follow each other. Nothing more
    // is looked at once a charset is decided.
    void PeekData(const void* bytes, int length);
    // A canonical charset name, or null while undecided.
    const char* Decide() const;

    // "utf-7", "utf-32", "utf-8", "utf-16" by a leading mark, or null.
    static const char* GetBomCharset(const void* bytes, int length);
    // The charset of an HTML document's META prescan (canonical), of a wide
    // "<", or of its XML declaration; null when none, and for a META that
    // declares UTF-16 or UTF-32.
    static const char* GetHtmlMetaCharset(const void* bytes, int length);
    // The encoding of an XML declaration, as written.
    static const char* GetXmlEncoding(const void* bytes, int length);
    // The value of a leading "@charset" rule, as written.
    static const char* GetCssCharset(const void* bytes, int length);
    // The value of a "CHARSET=" line after the first line, as written.
    static const char* GetCharsetLine(const void* bytes, int length);

private:
    enum Family : std::uint8_t { kNoFamily, kJapanese, kChinese, kKorean, kCyrillic };
    enum class Euc : std::uint8_t {
        kIdle,
        kLead,
        kJapaneseSingleShift2,
        kJapaneseSingleShift3,
        kGbkLead,
        kChineseSingleShift2,
        kTwPlane,
        kTwLead,
        kGb18030Third,
        kGb18030Fourth,
    };

    void PeekSignature(std::uint8_t byte);
    void PeekEscape(std::uint8_t byte);
    void PeekUtf8(std::uint8_t byte);
    void PeekBig5(std::uint8_t byte);
    void PeekHz(std::uint8_t byte);
    void PeekShiftJis(std::uint8_t byte);
    void PeekEuc(std::uint8_t byte);
    void PeekEucIdle(std::uint8_t byte);
    void PeekCyrillic(std::uint8_t byte);
    void EucPair();
    void EucError();
    void Gb18030Broken();
    void StartGb18030Check() { euc_ = Euc::kGb18030Third; }
    void EndCyrillicWord();

    const char* DecideJapanese() const;
    const char* DecideChinese() const;
    const char* DecideKorean() const;
    const char* DecideCyrillic() const;
    bool Utf8Clean() const { return utf8_invalid_ == 0; }

    Family family_ = kNoFamily;
    std::uint32_t flags_ = 0;
    const char* decided_ = nullptr;

    std::uint8_t signature_[5] = {};
    int signature_length_ = 0;
    bool signature_done_ = false;
    // 0 idle, 1 after ESC, 2 ESC (, 3 ESC $, 4 ESC $ ), 5 ESC $ *, 6 done.
    int escape_state_ = 0;

    int utf8_expected_ = 0, utf8_valid_ = 0, utf8_invalid_ = 0;

    bool big5_lead_ = false;
    int big5_run_ = 0, big5_count_ = 0, big5_reset_value_ = -1000;

    Euc euc_ = Euc::kIdle;
    int euc_run_ = 0, euc_valid_ = 0, euc_invalid_ = 0, euc_error_weight_ = 1;
    int gbk_score_ = 0, gb18030_score_ = 0, euc_tw_score_ = 0;

    bool hz_in_gb_ = false, hz_tilde_ = false;
    int hz_score_ = 0;

    bool sjis_lead_ = false;
    int sjis_run_ = 0, sjis_valid_ = 0, sjis_invalid_ = 0, sjis_katakana_ = 0;

    bool in_word_ = false;
    int word_length_ = 0;
    int iso_8859_5_count_ = 0, koi8_count_ = 0, windows_1251_count_ = 0, ibm866_count_ = 0, c1_count_ = 0;
};

}  // namespace velka
