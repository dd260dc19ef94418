#pragma once

namespace velka {

class UniString;
class UrlHandle;

// The text of an error: the language string of the code (kept in fetched,
// which stays empty when the language file lacks it), else "Internal error
// (N)"; after a blank line the extra text when there is one. 0, or -2.
[[nodiscard]] int ComposeErrorText(int error_code, const char16_t* extra_text, UniString& fetched,
                                   UniString& message);

// The page that shows a failed load in a window that has nothing else to
// show: a new internal URL of its own whose stored document names the error
// (its first line as heading, the rest as paragraphs) and the address that
// failed, every text escaped. 0 with the page's URL in out, or a failure
// status.
[[nodiscard]] int MakeErrorPage(const char16_t* message, const char16_t* address, UrlHandle& out);

}  // namespace velka
