#pragma once

namespace velka {

// Decimal value after host white space and one optional sign, computed in 32
// bits (digits beyond the range wrap around); 0 without digits.
int UniAtoi(const char16_t* text);
// Like strtol in 32-bit arithmetic: base 0 or 16 reads "0x"/"0X" as a
// hexadecimal prefix, base 0 or 8 a leading 0 as octal, base 0 otherwise
// decimal; digits 0-9 then a-z/A-Z below the base. The position where the
// reading stopped goes to end when asked.
int UniStrToL(const char16_t* text, const char16_t** end, int base);
// The C library's conversion of a decimal or hexadecimal floating text.
double UniAtof(const char16_t* text);

// The value in a radix (2 to 36; negative values get a sign in radix 10
// and are taken as unsigned otherwise), at most size - 1 units, terminated.
char16_t* IntToUni(int value, char16_t* buffer, int radix, int size);
// "%d" / "%ld" into an 8-bit buffer; answer the buffer.
char* IntToDecimal8(int value, char* buffer);
char* LongToDecimal8(long value, char* buffer);
// "%d" into an 8-bit buffer whatever the radix argument; answers the buffer.
char* IntToUniDecimal(int value, char* buffer, int radix);

// Upper-case hexadecimal digit of the high or low nibble of a byte.
char HexDigitHigh(unsigned char byte);
char HexDigitLow(unsigned char byte);

}  // namespace velka
