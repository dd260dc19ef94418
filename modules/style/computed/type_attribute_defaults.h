#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;
struct CascadedProps;
struct StyleDocumentFacts;

// Gives an HTML element's computed properties the look that its type and
// its presentational attributes ask for (block display of block elements,
// link colours, table frames and cell padding, list types, BODY margins,
// FONT, CENTER, ALIGN, WIDTH, HEIGHT, BGCOLOR, BORDER and the rest), before
// its style hints override it. image_like: IMG, EMBED, OBJECT, APPLET;
// form_control: INPUT, SELECT, TEXTAREA, KEYGEN.
void ApplyTypeAttributeDefaults(MarkupElement* element, CascadedProps& record, const CascadedProps& parent,
                                bool image_like, bool form_control, DocumentTree* document,
                                StyleDocumentFacts& facts);

}  // namespace velka
