#pragma once

namespace velka {

// Text flags of DrawingDevice::DrawText and DrawingDevice::GetTextWidth.
inline constexpr int kTextCapitalize = 0x01;
inline constexpr int kTextUppercase = 0x02;
inline constexpr int kTextLowercase = 0x04;
inline constexpr int kTextSmallCaps = 0x20;
inline constexpr int kTextBeginsWord = 0x40;

// Copies the text with the CSS text transforms of the flags: a no-break space
// becomes a space and is otherwise left alone; capitalize upper-cases the
// first character (when the text begins a word) and every character after a
// space; then uppercase or else lowercase applies.
void TransformText(const char16_t* source, char16_t* destination, int length, int flags);

// The C runtime's upper-case class.
bool IsUpperCase(char16_t c);

// The number of leading characters that share the first one's upper-case
// class, at least 1; a run ends before a character 0.
int CountCaseRun(const char16_t* text, int length);

}  // namespace velka
