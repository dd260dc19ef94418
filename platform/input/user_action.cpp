/*
 * Creates, copies, compares and frees chains of user actions. Each action owns the one after it,
 * so deleting the first frees the whole chain, and an action must be unlinked before it is deleted
 * alone. The creating and copying functions report lack of memory as null instead of throwing.
 */
#include "platform/input/user_action.h"

#include <new>

#include "core/status.h"

namespace velka {

UserAction::UserAction(int number, int data, const char16_t* text1, const char16_t* text2, const char16_t* label,
                       int label_id, const char16_t* text3, int joiner)
    : joiner_(joiner), number_(number), data_(data), label_id_(label_id) {
    text1_.SetTextOrThrow(text1);
    text2_.SetTextOrThrow(text2);
    label_.SetTextOrThrow(label);
    text3_.SetTextOrThrow(text3);
}

UserAction::~UserAction() {
    // The chain is unlinked iteratively, so that a long chain cannot exhaust
    // the stack.
    UserAction* rest = next_;
    next_ = nullptr;
    while (rest) {
        UserAction* following = rest->next_;
        // With its link cleared, the deleted action's own destructor finds no chain, so the calls
        // do not nest.
        rest->next_ = nullptr;
        delete rest;
        rest = following;
    }
}

// In "a | b & c" the parser stores the joiners Or, And, And. From a, kJoinOr leads to b and
// kJoinAnd leads to c; from c, kJoinAnd gives null because nothing follows.
UserAction* UserAction::NextAfterJoiner(int joiner) {
    if (joiner == kJoinNone) return next_;
    for (UserAction* action = this; action; action = action->next_)
        if (action->joiner_ == joiner) return action->next_;
    return nullptr;
}

UserAction* NewUserAction(int number, int data, const char16_t* text1, const char16_t* text2, const char16_t* label,
                          int label_id, const char16_t* text3, int joiner) {
    try {
        return new UserAction(number, data, text1, text2, label, label_id, text3, joiner);
    } catch (int) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The copy is not linked to anything: the next pointer is left out, and CopyUserActionChain sets
// the links itself.
UserAction* CopyUserAction(const UserAction& action) {
    UserAction* copy = NewUserAction(action.number_, action.data_, action.text1_.Text(), action.text2_.Text(),
                                     action.label_.Text(), action.label_id_, action.text3_.Text(), action.joiner_);
    if (!copy) return nullptr;
    if (copy->info_.Assign(action.info_) < 0) {
        delete copy;
        return nullptr;
    }
    copy->state_ = action.state_;
    copy->modifiers_ = action.modifiers_;
    copy->carried_ = action.carried_;
    copy->input_type_ = action.input_type_;
    copy->origin_ = action.origin_;
    return copy;
}

UserAction* CopyUserActionChain(const UserAction* chain) {
    UserAction* first = nullptr;
    UserAction* last = nullptr;
    for (const UserAction* action = chain; action; action = action->Next()) {
        UserAction* copy = CopyUserAction(*action);
        if (!copy) {
            // No partial chain is handed out; the copies made so far are freed together.
            delete first;
            return nullptr;
        }
        if (last) last->SetNext(copy);
        else first = copy;
        last = copy;
    }
    return first;
}

void DeleteUserAction(UserAction* action) {
    delete action;
}

// Text 2, text 3 and the label are not compared, so chains differing only in those count as equal.
// Chains of different length are unequal, and two null chains are equal.
bool UserActionChainsEqual(const UserAction* a, const UserAction* b) {
    for (; a && b; a = a->Next(), b = b->Next()) {
        if (a->Number() != b->Number() || a->data() != b->data() || a->Joiner() != b->Joiner()) return false;
        if (a->Text1().CompareNoCase(b->Text1()) != 0) return false;
    }
    return !a && !b;
}

}  // namespace velka
