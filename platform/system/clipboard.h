#pragma once

#include "core/text/uni_string.h"

namespace velka {

// The device clipboard: plain text, kept both in the device's 8-bit code
// page and in UTF-16. Registers the format "HTML Format" (used by nothing
// here). No method returns with the clipboard still open.
class Clipboard {
public:
    Clipboard();
    virtual ~Clipboard() = default;
    // Whether UTF-16 or 8-bit text is on the clipboard.
    virtual bool HasText();
    // Puts the text in both forms: 0, also when the clipboard cannot be
    // opened (nothing is put then).
    [[nodiscard]] virtual int SetText(const char16_t* text);
    // The UTF-16 text, else the 8-bit text converted: 0; -2 when neither
    // could be read; without text 0 with `out` unchanged.
    [[nodiscard]] virtual int GetText(UniString& out);

    unsigned GetHtmlFormat() const { return html_format_; }

private:
    unsigned html_format_;
};

}  // namespace velka
