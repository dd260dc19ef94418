/*
 * Stores the label and description texts of an action, shortening labels and wrapping long
 * descriptions on the way in. A failed string operation ends the method at once with its status,
 * so a text built in several steps can be left partly in place.
 */
#include "platform/input/action_info.h"

#include "core/status.h"

namespace velka {

namespace {

constexpr int kMaxLine = 100;

bool IsBreakAfter(char16_t c) {
    return c == u'&' || c == u',' || c == u'.' || c == u'/' || c == u'\\' || c == u' ';
}

int TextLength(const char16_t* text) {
    int n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

void ActionInfo::Clear() {
    label_.Empty();
    description_.Empty();
}

int ActionInfo::SetLabel(const char16_t* text) {
    if (!single_line_ || !text) return label_.SetText(text);
    int length = 0;
    while (text[length] && text[length] != u'\r' && text[length] != u'\n') ++length;
    // Text left after the stop counts as a cut, even a lone trailing line break: "Open\n" becomes
    // "Open...". The dots come on top of the limit, so a 120-character line is stored as 103
    // characters.
    bool cut = text[length] != 0;
    if (length > kMaxLine) {
        length = kMaxLine;
        cut = true;
    }
    VELKA_RETURN_IF_FAILED(label_.SetTextN(text, length));
    return cut ? label_.AppendText(u"...") : 0;
}

int ActionInfo::SetDescription(const char16_t* text) {
    return description_.SetText(text);
}

int ActionInfo::AppendDescription(const char16_t* label, const char16_t* text) {
    // Empty text adds nothing, not even the label or the separating line break.
    if (!text || !*text) return 0;
    bool has_label = label && *label;
    if (!description_.IsEmpty()) VELKA_RETURN_IF_FAILED(description_.AppendText(u"\n"));
    if (has_label) {
        VELKA_RETURN_IF_FAILED(description_.AppendText(label));
        VELKA_RETURN_IF_FAILED(description_.AppendText(u": "));
    }
    const char16_t* rest = text;
    int rest_length = TextLength(rest);
    while (rest_length > kMaxLine) {
        // A long rest is cut after the first break character from its 101st
        // character on, or after 100 characters when there is none.
        int piece = kMaxLine;
        for (int i = kMaxLine; i < rest_length; ++i) {
            if (IsBreakAfter(rest[i])) {
                piece = i + 1;
                break;
            }
        }
        VELKA_RETURN_IF_FAILED(description_.AppendText(rest, piece));
        rest += piece;
        rest_length -= piece;
        // When the break character found is the last one, as in 101 characters ending in a full
        // stop, the piece takes the whole rest; leaving here avoids an empty last line.
        if (rest_length == 0) break;
        VELKA_RETURN_IF_FAILED(description_.AppendText(has_label ? u"\n\t\t" : u"\n"));
    }
    return rest_length > 0 ? description_.AppendText(rest, rest_length) : 0;
}

int ActionInfo::Assign(const ActionInfo& other) {
    VELKA_RETURN_IF_FAILED(label_.Set(other.label_));
    VELKA_RETURN_IF_FAILED(description_.Set(other.description_));
    single_line_ = other.single_line_;
    return 0;
}

}  // namespace velka
