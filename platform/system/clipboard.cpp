/*
 * Moves plain text between the program and the host clipboard. Writing stores an 8-bit and a
 * UTF-16 copy, each with its terminator; reading prefers UTF-16 and decodes the 8-bit copy only
 * without it. Each method opens the clipboard for itself and closes it before returning, so none
 * may be called while another holds it open.
 */
#include "platform/system/clipboard.h"

#include <string>

#include "core/status.h"
#include "core/text/byte_string.h"
#include "platform/host/clipboard.h"
#include "platform/host/system_metrics.h"
#include "platform/system/code_page_charset.h"

namespace velka {

namespace {

// The charset of the device's 8-bit code page.
std::string CodePageCharset() {
    // Holds the longest fixed name, "shift_jis", and "windows-" with up to seven digits.
    char name[16];
    CodePageCharsetName(host::GetAnsiCodePage(), name, sizeof name);
    return name;
}

}  // namespace

Clipboard::Clipboard() : html_format_(host::RegisterClipboardFormat(u"HTML Format")) {}

bool Clipboard::HasText() {
    if (!host::OpenClipboard()) return false;
    bool has_text = host::IsClipboardFormatAvailable(host::kClipboardUnicodeText) ||
                    host::IsClipboardFormatAvailable(host::kClipboardText);
    host::CloseClipboard();
    return has_text;
}

int Clipboard::SetText(const char16_t* text) {
    if (!host::OpenClipboard()) return 0;
    try {
        host::EmptyClipboard();
        const char16_t* units = text ? text : u"";
        ByteString narrow;
        (void)narrow.SetEncoded(CodePageCharset().c_str(), units);
        std::string bytes(narrow.Text() ? narrow.Text() : "");
        // The terminator is part of the stored block: "ab" is put as three bytes here and as six
        // in UTF-16.
        host::SetClipboardData(host::kClipboardText, bytes.append(1, '\0'));
        std::u16string wide(units);
        wide.push_back(0);
        host::SetClipboardData(host::kClipboardUnicodeText,
                               std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
    } catch (...) {
        // Closes before rethrowing, since an open clipboard would outlast the call.
        host::CloseClipboard();
        throw;
    }
    host::CloseClipboard();
    return 0;
}

int Clipboard::GetText(UniString& out) {
    // HasText has closed the clipboard again, so it is opened anew. If the text vanishes in
    // between, neither read succeeds and the initial status is returned.
    if (!HasText() || !host::OpenClipboard()) return 0;
    int status = kStatusOutOfMemory;
    try {
        std::string block;
        if (host::GetClipboardData(host::kClipboardUnicodeText, block)) {
            // Halving the size drops an odd last byte: 7 bytes give 3 characters.
            std::u16string wide(block.size() / 2, u'\0');
            block.copy(reinterpret_cast<char*>(wide.data()), wide.size() * 2);
            status = out.SetText(wide.c_str());
        } else if (host::GetClipboardData(host::kClipboardText, block)) {
            // Built from c_str, so the copy ends at the first zero and the stored terminator is
            // not decoded.
            std::string narrow(block.c_str());
            UniString text;
            (void)text.SetDecoded(CodePageCharset().c_str(), narrow.data(), static_cast<int>(narrow.size()));
            status = out.Set(text);
        }
    } catch (int) {
        status = kStatusOutOfMemory;
    }
    host::CloseClipboard();
    return status < 0 ? kStatusOutOfMemory : kStatusOk;
}

}  // namespace velka
