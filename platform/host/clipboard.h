#pragma once

#include <string>

namespace host {

// Standard clipboard formats.
inline constexpr unsigned kClipboardText = 1;         // 8-bit text in the device code page, terminated
inline constexpr unsigned kClipboardDib = 8;          // a bitmap header followed by the pixels
inline constexpr unsigned kClipboardUnicodeText = 13; // UTF-16 text, terminated

// The device clipboard, shared by the whole process: one owner at a time
// between OpenClipboard and CloseClipboard; each format holds one block of
// bytes.
bool OpenClipboard();
bool CloseClipboard();
// Removes every format; only while open.
bool EmptyClipboard();
// Stores a copy of the block under the format; only while open.
bool SetClipboardData(unsigned format, const std::string& block);
// The block of a format; false when the clipboard is not open or the
// format is absent.
bool GetClipboardData(unsigned format, std::string& block);
bool IsClipboardFormatAvailable(unsigned format);
// A process-wide number from 0xC000 up for a format name (the same name,
// without regard to ASCII case, gives the same number).
unsigned RegisterClipboardFormat(const char16_t* name);

}  // namespace host
