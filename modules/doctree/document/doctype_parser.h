#pragma once

namespace velka {

// One text of a DOCTYPE declaration: a pointer into the declaration and a
// length; null when the declaration did not give it.
struct DoctypePart {
    const char16_t* text = nullptr;
    int length = 0;

    bool IsGiven() const { return text != nullptr; }
    bool Equals(const char* ascii) const;
};

// What a DOCTYPE declaration says about its document.
struct DoctypeFacts {
    DoctypePart name;
    DoctypePart public_id;
    DoctypePart system_id;
    // 1 standards, 0 compatibility (before any preference override).
    int match_mode = 1;
    bool xhtml = false;
    bool transitional = false;
    // Written for handheld devices (Compact HTML, XHTML Mobile, WML).
    bool mobile_profile = false;
};

// The system identifier of the early XHTML transitional drafts: documents
// that name it are matched in compatibility mode.
inline constexpr char kDraftXhtmlTransitionalSystemId[] = "http://www.w3.org/TR/xhtml1/DTD/transitional.dtd";

// Reads a DOCTYPE declaration: the text after the word DOCTYPE, without the
// closing ">". Names and identifiers are read as whitespace-separated or
// quoted tokens; an internal subset in brackets is passed over. No document
// is affected and nothing is allocated; the parts point into the text.
DoctypeFacts ParseDoctypeText(const char16_t* text, int length);

}  // namespace velka
