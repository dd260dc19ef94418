#pragma once

#include <cstddef>

namespace velka {

// The charset name of a device code page: 932 "shift_jis", 936 "gbk",
// 949 "euc-kr", 950 "big5", 65001 "utf-8", any other n "windows-n".
void CodePageCharsetName(int code_page, char* out, std::size_t size);

}  // namespace velka
