#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;
struct CascadedProps;
struct ModeSettings;
struct StyleDocumentFacts;

// The rules of the small-screen layout modes, after an element's hints and
// type rules: author layout is flattened as far as the mode's author level
// says, built-in looks replace it, images, tables and preformatted text fit
// the narrow screen, and the available width follows the boxes. Nothing
// changes without a layout mode or when the document suspends the
// small-screen rules.
void ApplySmallScreenRules(MarkupElement* element, CascadedProps& record, const CascadedProps& parent,
                           const DocumentTree* document, const StyleDocumentFacts& facts, const ModeSettings& mode);

}  // namespace velka
