#pragma once

namespace velka {

class DiskFile;

// Error codes (language-string numbers) of failed file actions.
inline constexpr int kFileErrorCodeAccessDenied = 32903;
inline constexpr int kFileErrorCodeNotFound = 32904;
inline constexpr int kFileErrorCodeDiskFull = 32905;
inline constexpr int kFileErrorCodeTooManyFiles = 33120;
inline constexpr int kFileErrorCodeOther = 20000;

// The error code of a failed action on the file: a full storage or a denied
// access as the file reports it, else the C runtime's error number when it
// names the cause, else a file that could not be opened counts as missing.
int FileErrorCode(const DiskFile& file);

}  // namespace velka
