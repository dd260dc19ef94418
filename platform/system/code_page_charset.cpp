/*
 * Translates a code page number into a charset name, cut to fit the caller's buffer.
 */
#include "platform/system/code_page_charset.h"

#include <cstdio>

namespace velka {

void CodePageCharsetName(int code_page, char* out, std::size_t size) {
    switch (code_page) {
        case 932: std::snprintf(out, size, "shift_jis"); break;
        case 936: std::snprintf(out, size, "gbk"); break;
        case 949: std::snprintf(out, size, "euc-kr"); break;
        case 950: std::snprintf(out, size, "big5"); break;
        case 65001: std::snprintf(out, size, "utf-8"); break;
        // Not checked against known pages: 1252 gives "windows-1252", and any other number is
        // formatted the same way.
        default: std::snprintf(out, size, "windows-%d", code_page); break;
    }
}

}  // namespace velka
