/*
 * Turns a filled certificate record into the plain text of a details view.
 * FormatCertificateDetails walks the record in display order, while small helpers append labels
 * from the language table, hex pairs, fingerprints and dumps to the same buffer. Helpers answer a
 * status and the first failure ends the run, so a partial text can remain. Subject and issuer
 * names go to buffers of their own, which a stored key's record leaves without additions. Line
 * breaks are shared out between neighbouring pieces: some end their line, others begin with the
 * break.
 */
#include "security/certificates/certificate_details.h"

#include <cstdarg>
#include <cstdio>

#include "core/language/language_table.h"
#include "core/status.h"
#include "security/certificates/certificate_text.h"

namespace velka {

namespace {

// Appends printf output of at most 255 bytes.
int AppendFormat(TextBuffer& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// vsnprintf cuts longer output and still terminates it, so an overlong result is shortened without
// a failing status. The callers here format only numbers, which stay far below the limit.
int AppendFormat(TextBuffer& text, const char* format, ...) {
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return text.AppendLatin1(buffer);
}

// A text whose pointer is null counts as empty and adds nothing.
int AppendText(TextBuffer& text, const UniText& part) {
    return part.Text() ? text.Append(part.Text(), part.Length()) : kStatusOk;
}

int AppendLabel(TextBuffer& text, int id) {
    UniString label;
    VELKA_RETURN_IF_FAILED(LanguageLabel(id, label));
    return AppendText(text, label);
}

// "label: value" and the line end given.
int AppendField(TextBuffer& text, int id, const UniString& value, const char* end) {
    VELKA_RETURN_IF_FAILED(AppendLabel(text, id));
    VELKA_RETURN_IF_FAILED(text.AppendLatin1(": "));
    VELKA_RETURN_IF_FAILED(AppendText(text, value));
    return text.AppendLatin1(end);
}

// The bytes as upper-case pairs separated by single blanks.
int AppendHexPairs(TextBuffer& text, const SslByteVector& bytes) {
    // The blank depends on whether another byte follows, so the bytes 0A FF give "0A FF" with
    // nothing trailing.
    for (std::uint32_t i = 0; i < bytes.Length(); ++i)
        VELKA_RETURN_IF_FAILED(AppendFormat(text, i + 1 < bytes.Length() ? "%02X " : "%02X", bytes.Data()[i]));
    return kStatusOk;
}

int AppendFingerprint(TextBuffer& text, const char* prefix, const SslByteVector& fingerprint) {
    // The line break comes first because the text before it, the end of validity or another
    // fingerprint, is left without one. A missing fingerprint therefore leaves no empty line.
    if (fingerprint.Length() == 0) return kStatusOk;
    VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n"));
    VELKA_RETURN_IF_FAILED(AppendLabel(text, kDetailFingerprint));
    VELKA_RETURN_IF_FAILED(text.AppendLatin1(" : "));
    VELKA_RETURN_IF_FAILED(text.AppendLatin1(prefix));
    return AppendHexPairs(text, fingerprint);
}

// One line per n bytes: the prefix, an offset column when the dump has more
// than one line, the bytes, blanks for the missing bytes of a short last
// line and, with a character column, the printable bytes.
int AppendDump(TextBuffer& text, const char* prefix, const SslByteVector& bytes, std::uint32_t per_line,
               bool characters) {
    const std::uint32_t length = bytes.Length();
    // The offset width follows the whole length, so that all offsets of one dump are equally wide:
    // 300 bytes at 16 a line use 4 digits, and the last line starts with "0120:".
    const int digits = length < 256 ? 2 : length < 65536 ? 4 : 8;
    const bool offsets = length > per_line;
    for (std::uint32_t start = 0; start < length; start += per_line) {
        const std::uint32_t end = start + per_line < length ? start + per_line : length;
        VELKA_RETURN_IF_FAILED(text.AppendLatin1(prefix));
        if (offsets) VELKA_RETURN_IF_FAILED(AppendFormat(text, "%.*X:", digits, start));
        for (std::uint32_t i = start; i < end; ++i)
            VELKA_RETURN_IF_FAILED(AppendFormat(text, i == 0 && !offsets ? "%.2X" : " %.2X", bytes.Data()[i]));
        // Three blanks are the width of one " XX" group, which keeps the character column aligned.
        // With 20 bytes at 16 a line, the second line has 4 bytes and 36 blanks.
        for (std::uint32_t i = end; i < start + per_line; ++i) VELKA_RETURN_IF_FAILED(text.AppendLatin1("   "));
        if (characters) {
            VELKA_RETURN_IF_FAILED(text.AppendLatin1("   "));
            for (std::uint32_t i = start; i < start + per_line; ++i) {
                // Missing bytes of a short line become blanks here too; bytes outside 32 to 126
                // appear as dots, so a line break in the data cannot break up the dump.
                const unsigned char byte = i < end ? bytes.Data()[i] : ' ';
                VELKA_RETURN_IF_FAILED(text.AppendChar(byte >= 32 && byte <= 126 ? byte : u'.'));
            }
        }
        VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n"));
    }
    return kStatusOk;
}

// A value text with line feeds, one continuation line a piece.
int AppendExtensionValue(TextBuffer& text, const UniString& value) {
    const char16_t* cursor = value.Text();
    const char16_t* const end = cursor + value.Length();
    // Each piece that ends in a line feed gets an indented line of its own: "A\nB\n" becomes two
    // lines. A value without line feeds stays on the label's line. Leading white space is dropped,
    // but the skip stops at a line feed, so an empty line in the value is kept as a line.
    while (cursor < end) {
        while (cursor < end && *cursor != u'\n' && (*cursor == u' ' || (*cursor >= 9 && *cursor <= 13))) ++cursor;
        const char16_t* line_end = cursor;
        while (line_end < end && *line_end != u'\n') ++line_end;
        if (line_end == end) return text.Append(cursor, static_cast<int>(end - cursor));
        VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n     "));
        VELKA_RETURN_IF_FAILED(text.Append(cursor, static_cast<int>(line_end - cursor)));
        cursor = line_end + 1;
        if (cursor < end && *cursor == u'\r') ++cursor;
    }
    return kStatusOk;
}

int AppendExtension(TextBuffer& text, const CertificateExtensionEntry& entry) {
    VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n  "));
    VELKA_RETURN_IF_FAILED(AppendText(text, entry.label));
    if (entry.critical) VELKA_RETURN_IF_FAILED(AppendLabel(text, kDetailCriticalMarker));
    // A value text takes precedence over the raw bytes. The dump starts on a fresh line, hence the
    // break after the colon; a value text begins right behind the colon or breaks the line itself.
    const bool has_text = entry.value_text.Length() > 0;
    VELKA_RETURN_IF_FAILED(text.AppendLatin1(has_text ? ": " : ":\r\n"));
    if (!has_text) {
        // A value shorter than 12 bytes sets the line length to its own, so no filler stands
        // before the character column. An empty value gives 0 per line, and the dump loop then
        // never starts.
        const std::uint32_t per_line = entry.raw_value.Length() < 12 ? entry.raw_value.Length() : 12;
        return AppendDump(text, "    ", entry.raw_value, per_line, true);
    }
    return AppendExtensionValue(text, entry.value_text);
}

// An empty output grows by doubling and keeps its length, so that long
// texts are built in linear time.
void PrepareOutput(TextBuffer& out) {
    // A buffer that already holds text keeps both the text and its settings; the details are added
    // behind it.
    if (out.Length() != 0) return;
    out.Clear();
    (void)out.SetDoubling(true);
    (void)out.SetTrackLength(true);
}

int AppendJoined(TextBuffer& out, const UniStringArray& parts) {
    UniString joined;
    VELKA_RETURN_IF_FAILED(JoinTextList(parts, joined));
    return AppendText(out, joined);
}

}  // namespace

void CertificateDetails::Clear() {
    version = 0;
    spare = 0;
    subject.DeleteAll();
    issuer.DeleteAll();
    serial_number.Empty();
    valid_from.Empty();
    valid_until.Empty();
    md5_fingerprint.Resize(0);
    sha1_fingerprint.Resize(0);
    signature_algorithm.Empty();
    signature.Resize(0);
    stored_key = false;
    stored_key_text.Empty();
    stored_key_bytes.Resize(0);
    // The counts bound the loops over the entry arrays, so each must go to 0 together with its
    // array.
    key_count = 0;
    key_algorithm.Empty();
    keys.reset();
    extension_count = 0;
    extensions.reset();
}

int LanguageLabel(int id, UniString& text) {
    text.Empty();
    // Without a table the label stays empty and the call succeeds, so the details still come out,
    // only without their captions.
    if (!GlobalLanguageTable) return kStatusOk;
    // Failure can arrive as a negative result or as a thrown int. Both become a returned status
    // here, because the formatting code passes errors on by return value only.
    try {
        return GlobalLanguageTable->GetString(id, text) < 0 ? kStatusFailed : kStatusOk;
    } catch (int status) {
        return status;
    }
}

int FormatCertificateDetails(const CertificateDetails& details, TextBuffer& text, TextBuffer& subject,
                             TextBuffer& issuer) {
    PrepareOutput(text);
    PrepareOutput(subject);
    PrepareOutput(issuer);
    // A stored key shows just its text, its label and its bytes; the other fields of the record
    // are ignored.
    if (details.stored_key) {
        VELKA_RETURN_IF_FAILED(AppendText(text, details.stored_key_text));
        VELKA_RETURN_IF_FAILED(AppendLabel(text, kDetailStoredKeyLabel));
        return AppendHexPairs(text, details.stored_key_bytes);
    }
    UniString label;
    VELKA_RETURN_IF_FAILED(LanguageLabel(kDetailVersion, label));
    VELKA_RETURN_IF_FAILED(AppendText(text, label));
    VELKA_RETURN_IF_FAILED(AppendFormat(text, ": %ld\r\n", static_cast<long>(details.version)));
    VELKA_RETURN_IF_FAILED(AppendJoined(subject, details.subject));
    VELKA_RETURN_IF_FAILED(AppendJoined(issuer, details.issuer));
    VELKA_RETURN_IF_FAILED(AppendField(text, kDetailSerialNumber, details.serial_number, "\r\n"));
    VELKA_RETURN_IF_FAILED(AppendField(text, kDetailValidFrom, details.valid_from, "\r\n"));
    // No line end here: a fingerprint brings its own, and the two breaks after the fingerprints
    // close the last line and add an empty one.
    VELKA_RETURN_IF_FAILED(AppendField(text, kDetailValidUntil, details.valid_until, ""));
    VELKA_RETURN_IF_FAILED(AppendFingerprint(text, "(MD5) ", details.md5_fingerprint));
    VELKA_RETURN_IF_FAILED(AppendFingerprint(text, "(SHA-1) ", details.sha1_fingerprint));
    VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n\r\n"));
    VELKA_RETURN_IF_FAILED(AppendLabel(text, kDetailKeyAlgorithm));
    VELKA_RETURN_IF_FAILED(text.AppendLatin1(" : "));
    VELKA_RETURN_IF_FAILED(AppendText(text, details.key_algorithm));
    for (std::uint16_t i = 0; details.keys && i < details.key_count; ++i) {
        const CertificateKeyEntry& entry = details.keys[i];
        // An entry without a label is skipped even if it has bytes, while a label without bytes
        // stays as a heading line.
        if (entry.label.Length() == 0) continue;
        VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n  "));
        VELKA_RETURN_IF_FAILED(AppendText(text, entry.label));
        if (entry.value.Length() == 0) continue;
        VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n"));
        // A 128-byte number takes 8 lines with the offsets 00 to 70. The dump ends its last line
        // itself, so the break before the next label leaves an empty line between entries.
        VELKA_RETURN_IF_FAILED(AppendDump(text, "    ", entry.value, 16, false));
    }
    VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n"));
    VELKA_RETURN_IF_FAILED(AppendLabel(text, kDetailSignatureAlgorithm));
    VELKA_RETURN_IF_FAILED(text.AppendLatin1(" : "));
    VELKA_RETURN_IF_FAILED(AppendText(text, details.signature_algorithm));
    VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n\r\n"));
    VELKA_RETURN_IF_FAILED(AppendDump(text, "    ", details.signature, 16, false));
    // Both the count and the array are needed; otherwise the text ends after the signature,
    // without an extensions heading.
    if (details.extension_count == 0 || !details.extensions) return kStatusOk;
    VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n"));
    VELKA_RETURN_IF_FAILED(AppendLabel(text, kDetailExtensions));
    VELKA_RETURN_IF_FAILED(text.AppendLatin1(":\r\n"));
    for (std::uint16_t i = 0; i < details.extension_count; ++i) {
        if (details.extensions[i].label.Length() == 0) continue;
        VELKA_RETURN_IF_FAILED(AppendExtension(text, details.extensions[i]));
    }
    return kStatusOk;
}

}  // namespace velka
