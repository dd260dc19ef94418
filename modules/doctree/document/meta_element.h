#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;

// The reaction of a document to a META element: a NAME of DESCRIPTION
// gives the page description; an HTTP-EQUIV of SET-COOKIE sets a cookie
// for the document's URL; CONTENT-TYPE (only while the document is parsed,
// with a parent) may declare the document's charset; LINK (with a parent)
// adds a LINK element as an HTTP Link header would; EXPIRES, PRAGMA and
// CACHE-CONTROL act as the response headers of their names; REFRESH gives
// the document its refresh (the first one only). Answers 1, or 0 when the
// declared charset differs from the one the document is being decoded in,
// so that it must be read again with it. Out of memory sets the tree's
// error state.
int ProcessMetaElement(MarkupElement* meta, DocumentTree* tree, MarkupElement* parent);

// The value of the "charset" parameter of a Content-Type text, narrowed to
// 8 bits into out (at most size - 1 bytes); false when there is none. A
// parameter without a value gives an empty name.
bool FindCharsetParameter(const char16_t* text, char* out, int size);

// The parts of a refresh text: the delay (whole seconds, a fraction passed
// over, at most 32767) in delay, then after white space, one ";" and white
// space an optional "URL" label with its "=", and the URL text (without
// trailing white space; url_length units). Null when a "URL" label has no
// "=".
const char16_t* ParseRefreshContent(const char16_t* text, int& url_length, int& delay);

// The value of one parameter of an HTTP Link text, position just after its
// name: white space, "=" and a value in double or single quotes, or up to
// the next "," or ";" (trailing white space dropped); without "=" an empty
// value. position moves to the "," or ";" after it (or the end) and comma
// tells that it is a ","; null for a quoted value without its end.
const char16_t* ParseLinkParameter(const char16_t*& position, bool& comma, int& length);

}  // namespace velka
