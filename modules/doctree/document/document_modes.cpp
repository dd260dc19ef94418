/*
 * Settles whether a document is matched in standards or compatibility mode and stores what its
 * DOCTYPE said. An override preference other than automatic outranks the declaration whenever the
 * mode is set.
 */
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/doctype_parser.h"
#include "doctree/document/document_tree.h"
#include "doctree/services/document_hooks.h"

namespace velka {

namespace {

// "CompatMode Override": 0 automatic, 1 always compatibility, 2 always
// standards.
int CompatModeOverride() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->IntegerPrefValue(kPrefCompatModeOverride) : 0;
}

// Stores a copy of a declaration's text, or null when it was not given.
int CopyDoctypePart(UniString& out, const DoctypePart& part) {
    if (!part.IsGiven()) {
        out.Empty();
        return kStatusOk;
    }
    return out.SetTextN(part.text, part.length);
}

}  // namespace

// Automatic starts out as compatibility; a declaration can change that later through SetMatchMode.
bool DocumentTree::InitialMatchMode() { return CompatModeOverride() == 2; }

void DocumentTree::SetMatchMode(int value) {
    const int override_mode = CompatModeOverride();
    standards_mode_ = override_mode == 0 ? value != 0 : override_mode == 2;
}

// Works as a latch: zero never clears the profile, and the layout mode is recomputed only on the
// first switch.
int DocumentTree::SetMobileProfileMode(int value) {
    if (mobile_profile_ || !value) return kStatusOk;
    mobile_profile_ = true;
    if (document_) document_->RecomputeLayoutMode();
    return kStatusOk;
}

int DocumentTree::ParseDoctype(const char16_t* text, int length) {
    const DoctypeFacts facts = ParseDoctypeText(text, length);
    // The parts point into the caller's text, so they are copied. A failed copy is reported, yet
    // the flags and the mode below are still set.
    if (CopyDoctypePart(doctype_name_, facts.name) < 0 || CopyDoctypePart(doctype_public_id_, facts.public_id) < 0 ||
        CopyDoctypePart(doctype_system_id_, facts.system_id) < 0)
        ReportBuildFailure(this);
    xhtml_ = facts.xhtml;
    transitional_ = facts.transitional;
    SetMatchMode(facts.match_mode);
    return facts.mobile_profile ? SetMobileProfileMode(1) : kStatusOk;
}

}  // namespace velka
