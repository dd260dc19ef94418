/*
 * Passes a lookup function down to content sniffing, which can call it later.
 */
#include "doctree/services/sniffing_tag_names.h"

#include "doctree/names/markup_names.h"
#include "url/loading/content_sniffing.h"

namespace velka {

void RegisterSniffingTagNames() {
    SetHtmlTagLookup(LookupHtmlTagTypeExact);
}

}  // namespace velka
