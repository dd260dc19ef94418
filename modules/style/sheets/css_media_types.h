#pragma once

namespace velka {

// Media-type bits of sheets, rules, @import and @media.
inline constexpr int kCssMediaPrint = 1;
inline constexpr int kCssMediaScreen = 2;
inline constexpr int kCssMediaProjection = 4;
inline constexpr int kCssMediaHandheld = 8;
// Set beside kCssMediaHandheld when "handheld" was named explicitly.
inline constexpr int kCssMediaHandheldNamed = 0x1000;
inline constexpr int kCssMediaAll = 0xFFF;
// No known media type was named.
inline constexpr int kCssMediaUnknown = 32;

// The bits of a media type name: "all", "print", "screen", "handheld" or
// "projection" (exactly in lower case when case-sensitive, else without
// regard to the case of letters); 32 for anything else.
int ParseMediaTypes(const char16_t* name, int length, bool case_sensitive);
// "all", "unknown", or the names of the print, screen, projection and
// handheld bits joined by ", ", in the memory manager's first scratch buffer
// until its next use; null while there is no memory manager.
const char16_t* MediaTypesToText(int media_bits);

}  // namespace velka
