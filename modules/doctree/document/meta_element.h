#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;

// The reaction of a document to a META element: a NAME of DESCRIPTION
// gives the page description; an HTTP-EQUIV of CONTENT-TYPE (only while the
// document is parsed, with a parent) may declare the document's charset.
// Answers 1, or 0 when the declared charset differs from the one the
// document is being decoded in, so that it must be read again with it.
int ProcessMetaElement(MarkupElement* meta, DocumentTree* tree, MarkupElement* parent);

// The value of the "charset" parameter of a Content-Type text, narrowed to
// 8 bits into out (at most size - 1 bytes); false when there is none. A
// parameter without a value gives an empty name.
bool FindCharsetParameter(const char16_t* text, char* out, int size);

}  // namespace velka
