/*
 * Keeps an ordered list of composed headers, edits them by name and turns the whole into bytes.
 * The adding and setting calls go through LastOrNew, so a missing header appears on first use and
 * repeated calls gather on the last header of a name. ParseHeaderBlock runs a text through a
 * temporary ReceivedHeaderList and feeds what survives the exclusions into the same AddHeaderValue
 * path. For output, GetLength sizes the buffer that Write then fills, so the list must not change
 * in between.
 */
#include "netbase/headers/outgoing_header_list.h"

#include <strings.h>

#include <algorithm>

#include "core/status.h"
#include "netbase/headers/extended_parameter_list.h"
#include "netbase/headers/received_header_list.h"

namespace velka {

namespace {

bool IsExcluded(const char* name, HeaderExclusion exclusion) {
    static const char* const kTransportNames[] = {
        "Authorization", "Connection", "Content-Length", "Content-Transfer-Encoding", "Keep-Alive",
        "Proxy-Authorization", "TE", "Transfer-Encoding", "Upgrade",
    };
    switch (exclusion) {
        case HeaderExclusion::kTransportAndType:
            if (strcasecmp(name, "Content-Type") == 0) return true;
            [[fallthrough]];
        case HeaderExclusion::kTransport:
            for (const char* excluded : kTransportNames)
                if (strcasecmp(name, excluded) == 0) return true;
            return false;
        case HeaderExclusion::kBcc: return strcasecmp(name, "Bcc") == 0;
        case HeaderExclusion::kNone: return false;
    }
    return false;
}

}  // namespace

OutgoingHeader* OutgoingHeaderList::FindHeader(const char* name, bool last) const {
    if (!name || !*name) return nullptr;
    OutgoingHeader* found = nullptr;
    for (OutgoingHeader* header = FirstHeader(); header; header = header->NextHeader()) {
        // A header without a name cannot be passed to strcasecmp, so it is skipped and is never
        // found by name.
        if (!header->Name() || strcasecmp(header->Name(), name) != 0) continue;
        if (!last) return header;
        found = header;
    }
    return found;
}

OutgoingHeader* OutgoingHeaderList::AddHeader(const char* name, HeaderPosition position, HeaderSeparator separator,
                                              const char* relative_name) {
    auto* header = new OutgoingHeader(separator);
    // The header is named before it is linked, so a throw here leaves the list as it was.
    try {
        header->SetName(name);
    } catch (int) {
        delete header;
        throw;
    }
    switch (position) {
        case HeaderPosition::kFirst: header->PrependTo(this); break;
        case HeaderPosition::kBefore:
            if (OutgoingHeader* relative = FindHeader(relative_name)) header->InsertBefore(relative);
            else header->PrependTo(this);
            break;
        case HeaderPosition::kAfter:
            if (OutgoingHeader* relative = FindHeader(relative_name, true)) header->InsertAfter(relative);
            else header->AppendTo(this);
            break;
        case HeaderPosition::kLast: header->AppendTo(this); break;
    }
    return header;
}

void OutgoingHeaderList::AddHeaders(const char* const* names, HeaderSeparator separator) {
    // The search sees headers appended earlier in this loop, so a non-empty name listed twice is
    // added once.
    for (; names && *names; ++names)
        if (!FindHeader(*names)) AddHeader(*names, HeaderPosition::kLast, separator);
}

OutgoingHeader& OutgoingHeaderList::LastOrNew(const char* header) {
    // An empty name is never found, so each call with one appends a separate header.
    OutgoingHeader* found = FindHeader(header, true);
    return found ? *found : *AddHeader(header);
}

void OutgoingHeaderList::AddHeaderValue(const char* header, const char* value) {
    LastOrNew(header).AddValue(value);
}

void OutgoingHeaderList::AddHeaderParameter(const char* header, const char* name, const char* value, bool quote) {
    LastOrNew(header).AddParameter(name, value, quote);
}

void OutgoingHeaderList::AddHeaderElement(const char* header, HeaderElement* element) {
    LastOrNew(header).AddElement(element);
}

void OutgoingHeaderList::SetHeaderValue(const char* header, const char* value) {
    OutgoingHeader& found = LastOrNew(header);
    // Only the last header of the name is emptied; earlier ones with the same name keep their
    // values.
    found.Values().Clear();
    found.AddValue(value);
}

void OutgoingHeaderList::RemoveHeaderParameter(const char* header, const char* name) {
    if (OutgoingHeader* found = FindHeader(header, true)) found->Values().RemoveParameter(name);
}

void OutgoingHeaderList::AddHeaderParameter2231(const char* header, const char* name, const char16_t* value,
                                                const char* charset) {
    auto* parameter = new ExtendedParameterList;
    try {
        // Filled before the header is looked up, so a throw here does not leave a new empty header
        // behind.
        parameter->AddWideParameter(name, value, charset);
        AddHeaderElement(header, parameter);
    } catch (int) {
        delete parameter;
        throw;
    }
}

std::size_t OutgoingHeaderList::GetLength() const {
    std::size_t length = 0;
    for (OutgoingHeader* header = FirstHeader(); header; header = header->NextHeader()) length += header->GetLength();
    return length;
}

char* OutgoingHeaderList::Write(char* out) const {
    for (OutgoingHeader* header = FirstHeader(); header; header = header->NextHeader()) out = header->Write(out);
    return out;
}

std::size_t OutgoingHeaderList::ParseHeaderBlock(const char* text, std::size_t length, bool complete,
                                                 HeaderExclusion exclusion, const KeywordRow* extra_names,
                                                 int extra_count) {
    // The block ends at an LF that is followed by LF, by CR LF or by a
    // final CR, or that is the last byte; end is its position (that of the
    // CR of LF CR LF).
    std::size_t end = length;
    // Only bytes up to the block's end are checked, so binary data may follow the empty line.
    // Bytes of 128 and above pass because the comparison is unsigned.
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t' || c == '\r' || c >= 32) continue;
        if (c != '\n') return 0;
        if (i + 1 == length || text[i + 1] == '\n') {
            end = i;
            break;
        }
        if (text[i + 1] == '\r' && (i + 2 == length || text[i + 2] == '\n')) {
            end = i + 2 == length ? i : i + 1;
            break;
        }
    }
    const bool ran_out = end == length;
    if (ran_out && !complete) return length + 1;

    ByteString block;
    // The copy stops after end, which keeps a following body out: the parser below does not treat
    // an empty line as a boundary.
    block.SetTextOrThrow(text, static_cast<int>(ran_out ? length : end + 1));
    ReceivedHeaderList headers;
    ThrowIfFailed(headers.ParseHeaderBlock(block.Text()));
    for (ReceivedHeader* header = headers.First(); header; header = header->Next()) {
        const char* name = header->Name();
        if (!name || IsExcluded(name, exclusion)) continue;
        if (extra_names && extra_count > 0 && LookupKeyword(name, extra_names, extra_count) != 0) continue;
        // A name that repeats in the block adds to the header already there instead of starting a
        // second line.
        AddHeaderValue(name, header->Value() ? header->Value() : "");
    }
    if (ran_out) return length + 1;
    // For "A: b\n\n" end is 4, giving 6 with complete false and 5 with complete true. The min
    // covers a block whose single LF is the last byte: for "A: b\n" end is 4 too, and the answer
    // is 5, not 6.
    return complete ? end + 1 : std::min(end + 2, length);
}

}  // namespace velka
