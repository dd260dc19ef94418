/*
 * Splits one header off a raw text in place and parses its value into parameters on request. Parse
 * finds how far the header reaches, writes terminators into the text and returns where the next
 * one starts, so a caller can loop on its result. The text must outlive a header filled this way,
 * and the byte at end must already be a terminator, since Parse writes none there.
 */
#include "netbase/headers/received_header.h"

#include <cstring>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "netbase/headers/header_element.h"
#include "netbase/headers/header_parameter_list.h"

namespace velka {

namespace {

char* SkipToLineEnd(char* p, char* end) {
    while (p < end && !IsHeaderLineEnd(*p)) ++p;
    return p;
}

}  // namespace

ReceivedHeader::~ReceivedHeader() {
    delete parameters_;
    // Set only for headers made by AddCopy; the text behind parsed headers belongs to their list.
    Deallocate(own_text_);
}

char* ReceivedHeader::Parse(char* text, char* end) {
    delete parameters_;
    parameters_ = nullptr;
    name_ = nullptr;
    value_ = nullptr;
    // Line ends before the header go, and so does a stray continuation
    // line after one of them.
    char* p = text;
    while (p < end) {
        if (IsHeaderLineEnd(*p)) {
            ++p;
            if (p < end && IsSpaceOrTab(*p)) p = SkipToLineEnd(p, end);
        } else {
            break;
        }
    }
    if (p >= end) return nullptr;
    char* start = p;
    // The header takes the continuation lines after its first line.
    char* line_end = SkipToLineEnd(p, end);
    // For "A: b\r\n c\r\nD: e" line_end moves from 4 to 8 and next stops at 10, the D. Empty lines
    // are passed over like any other line end.
    char* next = line_end;
    for (;;) {
        while (next < end && IsHeaderLineEnd(*next)) ++next;
        if (next >= end || !IsSpaceOrTab(*next)) break;
        line_end = SkipToLineEnd(next, end);
        next = line_end;
    }
    if (line_end < end) *line_end = '\0';
    name_ = start;
    if (char* colon = static_cast<char*>(std::memchr(start, ':', static_cast<std::size_t>(line_end - start)))) {
        *colon = '\0';
        char* value = colon + 1;
        while (value < line_end && (IsSpaceOrTab(*value) || IsHeaderLineEnd(*value))) ++value;
        if (value < line_end && *value) value_ = value;
    }
    return next;
}

HeaderParameterList* ReceivedHeader::GetParameters(const char* const* names, int count, int flags) {
    delete parameters_;
    parameters_ = nullptr;
    if (!value_) return nullptr;
    parameters_ = NewOrNull<HeaderParameterList>(names, count);
    // The value must stay whole for later calls, so the flags that let the parser work inside it
    // are masked out.
    if (!parameters_ ||
        parameters_->Parse(static_cast<const char*>(value_),
                           flags & ~(HeaderParameterFlags::kTakeBuffer | HeaderParameterFlags::kBorrowBuffer)) < 0) {
        delete parameters_;
        parameters_ = nullptr;
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
    return parameters_;
}

}  // namespace velka
