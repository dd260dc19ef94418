#pragma once

namespace velka {

// Lookups between markup names and the numbers the system stores. Names
// come as a pointer and a length (not necessarily terminated). Tag names,
// HTML, WML and XML Events attribute names are compared with a-z of the
// candidate folded to upper case; nothing else is folded. None of these
// allocate or fail.

// By NamespaceType: 1 the HTML table, 2 the WML table, else 255.
int LookupTagType(const char16_t* name, int length, int namespace_type);
// The HTML ElementType; 255 when unknown or longer than 10. "IMAGE" gives
// IMG.
int LookupHtmlTagType(const char16_t* name, int length);
// The same for an 8-bit name (content sniffing).
int LookupHtmlTagTypeExact(const char* name, int length);
// The WML element type; 255 when unknown.
int LookupWmlTagType(const char16_t* name, int length);
// The tag name of a type in the table of the namespace index's type (1 HTML,
// 2 WML); null for other namespaces and numbers outside the table.
const char* TagTypeToName(int type, int namespace_index);
// "A" .. "BLOCKQUOTE" for 256..360, null otherwise.
const char* HtmlTagTypeToName(int type);

// By NamespaceType: 1 LookupAttrKey, 2 the WML table (23 unknown), 7 XML
// Events (255 unknown), 11 the "xml:" names (exact case, 216 unknown); any
// other type 216.
int LookupAttrKeyByNs(const char16_t* name, int length, int namespace_type, bool lower_case_only);
// The HTML AttrKey: 0 for an empty name; 216 when unknown, longer than 14,
// or, with lower_case_only (attributes of XML documents), when any
// character is not a lower-case letter. "SEQNUM" gives START.
int LookupAttrKey(const char16_t* name, int length, bool lower_case_only);
// 1 AttrKeyToName, 2 the WML name of keys 1..22, 11 the "xml:" name of keys
// 1..4; null otherwise.
const char* AttrKeyToNameByNs(int key, int namespace_type);
// The HTML name of keys 10..150, null otherwise.
const char* AttrKeyToName(int key);

}  // namespace velka
