/*
 * Builds a linked chain of actions from one line's action list. ParseUserActions walks a private
 * copy of the text, ends each piece in place at its joiner sign, and has ReadAction turn the piece
 * into an action that Append links on. The joiner stored in an action is the sign that follows it.
 */
#include "platform/input/parse_user_actions.h"

#include <new>

#include "core/text/uni_string.h"
#include "core/utilities/csv_fields.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"

namespace velka {

namespace {

// The negative default tells the scan that the character belongs to the piece.
int JoinerOf(char16_t sign) {
    switch (sign) {
        case u'|':
            return kJoinOr;
        case u'&':
            return kJoinAnd;
        case u'>':
            return kJoinToggle;
        case u'+':
            return kJoinPlus;
        default:
            return -1;
    }
}

// One piece of the list: its fields as they are read.
UserAction* ReadAction(const char16_t* piece, int joiner, int default_data) {
    const char16_t* position = piece;
    UniString name;
    UniString text1;
    UniString text2;
    UniString label;
    UniString text3;
    int data = 0;
    ReadCsvToken(position, name);
    ReadCsvStringOrValue(position, text1, data);
    // A number in the second field makes the third field text 1; otherwise the third field may be
    // text 2 or the number. So both name, 5, "x" and name, "x", 5 give data 5 and text 1 "x".
    if (data != 0) ReadCsvString(position, text1);
    else ReadCsvStringOrValue(position, text2, data);
    int label_id = ReadCsvText(position, label);
    ReadCsvString(position, text3);
    if (data == -2) data = default_data;

    int number = ActionNumberByName(name.Text());
    if (number == 0) {
        const char16_t* start = piece;
        SkipWhiteSpace(start);
        return new UserAction(kActionExternalAction, 0, start, nullptr, nullptr, label_id, nullptr, joiner);
    }
    return new UserAction(number, data, text1.Text(), text2.Text(), label.Text(), label_id, text3.Text(), joiner);
}

void Append(UserAction*& first, UserAction*& last, UserAction* action) {
    if (last) last->SetNext(action);
    else first = action;
    last = action;
}

}  // namespace

int ParseUserActions(const char16_t* text, UserAction*& out, int default_data) {
    out = nullptr;
    if (!text || !*text) return 0;
    UserAction* first = nullptr;
    UserAction* last = nullptr;
    try {
        UniString copy;
        copy.SetTextOrThrow(text);
        char16_t* piece = copy.Text();
        bool quoted = false;
        for (char16_t* p = piece;; ++p) {
            // Signs between quotes do not split. An unclosed quote makes the rest of the text one
            // piece, since the final zero still ends it.
            if (*p == u'"') quoted = !quoted;
            int joiner = quoted ? -1 : JoinerOf(*p);
            if (*p && joiner < 0) continue;
            // The last piece, which no sign ends, takes the joiner of the
            // action before it.
            bool end = !*p;
            // In "a | b" both actions get kJoinOr, while a single action gets kJoinNone.
            if (end) joiner = last ? last->Joiner() : kJoinNone;
            *p = 0;
            Append(first, last, ReadAction(piece, joiner, default_data));
            if (end) break;
            piece = p + 1;
        }
    } catch (int) {
        // Deleting the first action frees every action linked so far, and out is still null.
        delete first;
        return -2;
    } catch (const std::bad_alloc&) {
        delete first;
        return -2;
    }
    out = first;
    return 0;
}

}  // namespace velka
