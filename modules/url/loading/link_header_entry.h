#pragma once

#include "core/containers/list_link.h"
#include "core/text/byte_text.h"
#include "netbase/headers/header_parameter_list.h"
#include "url/records/url_allocated.h"

namespace velka {

class TaggedRecord;

// One Link header of a response: its whole text, the target URL text (the
// part between "<" and ">" when the text begins with "<") and the
// parameters after the first ";" that follows.
class LinkHeaderEntry : public ListLink, public UrlAllocated {
public:
    // Replaces the contents by those of the text; throws the status of a
    // failure.
    void Parse(const char* text);
    // The same from a record field's payload.
    void ReadFromRecord(TaggedRecord& field);

    const char* Text() const { return text_.Text(); }
    // Null when the text does not begin with "<".
    const char* Target() const { return target_.Text(); }
    const HeaderParameterList& Parameters() const { return parameters_; }

private:
    ByteText text_;
    ByteText target_;
    HeaderParameterList parameters_;
};

}  // namespace velka
