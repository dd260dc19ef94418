#pragma once

namespace velka {

class MarkupElement;

// What the document tree tells a document's script environment, which lies
// above it (the DOM side implements it and hands it to the document tree).
class ScriptingHooks {
public:
    virtual ~ScriptingHooks() = default;

    // An event-handler attribute of an element: the handler text under its
    // script event type; 0 or a negative status (-2 ends the element's
    // construction).
    [[nodiscard]] virtual int RegisterEventHandler(MarkupElement* element, int event_type, const char16_t* text,
                                                   int length) = 0;
    // A node was inserted into the document's tree (provisional: parsed
    // while a script was pending); 0 or a negative status.
    [[nodiscard]] virtual int NodeInserted(MarkupElement* node, bool provisional) = 0;
    // The document element is known.
    [[nodiscard]] virtual int DocumentElementSet(MarkupElement* element) = 0;
    // A script changed the ID or NAME of an element of the document: the
    // named-element tables follow; 0 or a negative status.
    [[nodiscard]] virtual int NamedElementChanged(MarkupElement* element) = 0;
};

}  // namespace velka
