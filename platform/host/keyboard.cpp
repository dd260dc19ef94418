/*
 * Translates between virtual key codes and characters, by arithmetic on the letter, digit and
 * numeric-pad ranges and by one table for the remaining keys. Lookups from key to character test
 * the ranges first and scan the table last; the reverse lookup scans the shifted digits, then the
 * table. Nothing is stored between calls, so they may come in any order.
 */
#include "platform/host/keyboard.h"


namespace host {

namespace {

struct KeyCharRow {
    unsigned key;
    char16_t plain;
    char16_t shifted;
};

// Keys outside the letter and digit ranges, on a US layout.
constexpr KeyCharRow kKeyChars[] = {
    {kVkBack, 0x08, 0x08},   {kVkTab, 0x09, 0x09}, {kVkReturn, 0x0D, 0x0D}, {kVkEscape, 0x1B, 0x1B},
    {kVkSpace, u' ', u' '},  {0x6A, u'*', u'*'},   {0x6B, u'+', u'+'},      {0x6D, u'-', u'-'},
    {0x6E, u'.', u'.'},      {0x6F, u'/', u'/'},   {0xBA, u';', u':'},      {0xBB, u'=', u'+'},
    {0xBC, u',', u'<'},      {0xBD, u'-', u'_'},   {0xBE, u'.', u'>'},      {0xBF, u'/', u'?'},
    {0xC0, u'`', u'~'},      {0xDB, u'[', u'{'},   {0xDC, u'\\', u'|'},     {0xDD, u']', u'}'},
    {0xDE, u'\'', u'"'},
};

// Indexed by the digit itself, so it starts with the character above 0: Shift with 2 reads
// position 2, '@'.
constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

bool IsNumericPadKey(unsigned virtual_key) {
    return virtual_key >= 0x60 && virtual_key <= 0x6F;
}

}  // namespace

char16_t MapVirtualKeyToChar(unsigned virtual_key) {
    if ((virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9'))
        return static_cast<char16_t>(virtual_key);
    if (virtual_key >= 0x60 && virtual_key <= 0x69) return static_cast<char16_t>(u'0' + (virtual_key - 0x60));
    for (const KeyCharRow& row : kKeyChars)
        if (row.key == virtual_key) return row.plain;
    return 0;
}

char16_t KeyToCharacter(unsigned virtual_key, bool shift, bool control) {
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
        // 'C' gives 0x43 - 0x41 + 1 = 3, with or without Shift.
        if (control) return static_cast<char16_t>(virtual_key - 'A' + 1);
        return static_cast<char16_t>(shift ? virtual_key : virtual_key + ('a' - 'A'));
    }
    // Stands after the letter branch, so Control with any other key, even Return or Tab, gives no
    // character.
    if (control) return 0;
    if (virtual_key >= '0' && virtual_key <= '9')
        return shift ? kShiftedDigits[virtual_key - '0'] : static_cast<char16_t>(virtual_key);
    if (virtual_key >= 0x60 && virtual_key <= 0x69) return static_cast<char16_t>(u'0' + (virtual_key - 0x60));
    for (const KeyCharRow& row : kKeyChars)
        if (row.key == virtual_key) return shift ? row.shifted : row.plain;
    return 0;
}

bool KeyForCharacter(char16_t character, unsigned& virtual_key, bool& shift) {
    for (unsigned digit = 0; digit < 10; ++digit) {
        if (kShiftedDigits[digit] != character) continue;
        virtual_key = u'0' + digit;
        shift = true;
        return true;
    }
    for (const KeyCharRow& row : kKeyChars) {
        // Without the pad test '-' would be answered with 0x6D; skipping that row lets the scan
        // reach 0xBD.
        if (IsNumericPadKey(row.key) || (row.plain != character && row.shifted != character)) continue;
        virtual_key = row.key;
        // ':' matches the shifted column of 0xBA and needs Shift; a row with equal columns, such
        // as Space, reports none.
        shift = row.plain != character;
        return true;
    }
    return false;
}

}  // namespace host
