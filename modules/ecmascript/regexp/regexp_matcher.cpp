#include "ecmascript/regexp/regexp_matcher.h"

#include "core/status.h"
#include "ecmascript/regexp/case_folding.h"
#include "ecmascript/regexp/char_class_item.h"
#include "ecmascript/regexp/latin_set.h"
#include "ecmascript/regexp/match_state.h"
#include "ecmascript/regexp/pattern_node.h"

namespace velka {

namespace {

// What the loop does next: run the current node, apply the current
// continuation (the node matched), or hand the result to the top frame.
enum class Step { kRun, kApply, kUnwind };

bool IsLineTerminator(char16_t c) {
    return c == 0x0a || c == 0x0d || c == 0x2028 || c == 0x2029;
}

bool IsWordCharacter(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

Step Fail(MatchState& s) {
    s.result_position = -1;
    s.result_captures = nullptr;
    return Step::kUnwind;
}

Step Advance(MatchState& s, int count) {
    s.position += count;
    return Step::kApply;
}

char16_t TextAt(const MatchState& s, int position) {
    return s.ignore_case ? FoldCharacter(s.text[position]) : s.text[position];
}

// Compares `length` characters at the position with `characters`, folding
// the text when `fold` is set.
bool TextMatches(const MatchState& s, const char16_t* characters, int length, bool fold) {
    if (length > s.length - s.position) return false;
    const char16_t* text = s.text + s.position;
    for (int i = 0; i < length; ++i) {
        char16_t c = fold ? FoldCharacter(text[i]) : text[i];
        if (c != characters[i]) return false;
    }
    return true;
}

// Counts a step of the search: an attempt, a backtrack or a loop's
// iteration. Between two of them the matcher goes through each node at
// most once, so a pattern that would run without end meets the limit.
void CountStep(MatchState& s) {
    if (++s.steps > s.limits.max_steps) ThrowStatus(kStatusMatchTooComplex);
}

// One step of a quantifier with `mandatory` iterations left and `allowed`
// still permitted. `reset` sets the atom's groups undefined for the
// iteration: needed after an iteration, not on entering the quantifier,
// where they are undefined already (only the atom captures them, and an
// enclosing quantifier resets them at each of its own iterations).
Step Iterate(MatchState& s, PatternNode* quantifier, int mandatory, int allowed, bool reset) {
    CountStep(s);
    if (allowed == 0) return Step::kApply;
    const PatternNode::Quantifier& q = quantifier->quantifier;
    Continuation iteration;
    iteration.kind = kContinueIteration;
    iteration.node = quantifier;
    iteration.start = s.position;
    iteration.mandatory = mandatory;
    iteration.allowed = allowed;
    if (mandatory > 0 || q.greedy) {
        // A greedy optional iteration leaves a frame that goes on after the
        // loop without it when it fails.
        MatchFrame* frame = s.Push(mandatory > 0 ? kFrameRestore : kFrameGreedyIteration);
        iteration.restore = &frame->continuation;
        s.continuation = iteration;
        if (reset) s.captures = s.ResetGroups(q.first_group, q.group_count, s.captures);
        s.node = q.atom;
        return Step::kRun;
    }
    // Lazy: first try to go on without the iteration; the frame of kind 24
    // holds what trying it takes.
    MatchFrame* outer = s.Push(kFrameRestore);
    iteration.restore = &outer->continuation;
    MatchFrame* lazy = s.Push(kFrameLazyIteration);
    lazy->node = q.atom;
    lazy->continuation = iteration;
    lazy->captures = reset ? s.ResetGroups(q.first_group, q.group_count, s.captures) : s.captures;
    return Step::kApply;
}

// Whether a class takes the text character.
[[gnu::always_inline]] inline bool ClassAdmits(const MatchState& s, const PatternNode::Class& c, char16_t unit) {
    if (unit < 256 && c.latin) return c.latin->Has(unit);
    const bool in_class = c.item && c.item->Matches(s.ignore_case, s.ignore_case ? FoldCharacter(unit) : unit);
    return in_class != (c.negated != 0);
}

// Whether a node of this kind matches at most one way at a position, with
// no choice point and nothing left to do once it is past: it is matched
// in place (MatchSimple).
bool IsSimple(int kind) {
    return kind >= kNodeEmpty && kind <= kNodeClass;
}

// Matches a simple node at the position: advances past what it took and
// answers true, or answers false.
[[gnu::always_inline]] inline bool MatchSimple(MatchState& s, const PatternNode* node) {
    switch (node->kind) {
        case kNodeEmpty:
            return true;
        case kNodeLineStart:
            return s.position == 0 || (s.multiline && IsLineTerminator(s.text[s.position - 1]));
        case kNodeLineEnd:
            return s.position == s.length || (s.multiline && IsLineTerminator(s.text[s.position]));
        case kNodeWordBoundary:
        case kNodeNotWordBoundary: {
            bool before = s.position > 0 && IsWordCharacter(s.text[s.position - 1]);
            bool after = s.position < s.length && IsWordCharacter(s.text[s.position]);
            return (before != after) == (node->kind == kNodeWordBoundary);
        }
        case kNodeAnyCharacter:
            if (s.position >= s.length || IsLineTerminator(s.text[s.position])) return false;
            ++s.position;
            return true;
        case kNodeCharacter:
        case kNodeCharacterUndecided:
        case kNodeCharacterFolded: {
            bool fold = node->kind == kNodeCharacterFolded;
            if (!TextMatches(s, &node->character.character, 1, fold)) return false;
            ++s.position;
            return true;
        }
        case kNodeString:
        case kNodeStringUndecided:
        case kNodeStringFolded: {
            bool fold = node->kind == kNodeStringFolded;
            if (!TextMatches(s, node->text.characters, node->text.length, fold)) return false;
            s.position += node->text.length;
            return true;
        }
        case kNodeClass:
            if (s.position >= s.length || !ClassAdmits(s, node->char_class, s.text[s.position])) return false;
            ++s.position;
            return true;
        default:  // kNodeNothing
            return false;
    }
}

// Whether the node's first term, when it is simple, matches at the
// position (which stays as it is); true when the first term is not simple.
bool LeadingTermMayMatch(MatchState& s, const PatternNode* node) {
    const PatternNode* lead = node->kind == kNodeSequence ? node->pair.left : node;
    if (!IsSimple(lead->kind)) return true;
    const int start = s.position;
    const bool matched = MatchSimple(s, lead);
    s.position = start;
    return matched;
}

// Whether a quantifier is greedy over an atom that takes exactly one
// character when it matches (and holds no group): its iterations then need
// no frame each.
bool IsSingleCharacterRun(const PatternNode* quantifier) {
    const PatternNode::Quantifier& q = quantifier->quantifier;
    if (!q.greedy || q.group_count != 0) return false;
    int kind = q.atom->kind;
    return kind == kNodeAnyCharacter || kind == kNodeClass ||
           (kind >= kNodeCharacter && kind <= kNodeCharacterFolded);
}

// How many characters from the position on, `most` at most, a node that
// takes exactly one character (a class, any character or a character)
// takes one after the other: a loop of its own for each kind.
int RunLength(const MatchState& s, const PatternNode* atom, int most) {
    const char16_t* text = s.text + s.position;
    const int room = s.length - s.position;
    const int end = most < room ? most : room;
    int n = 0;
    switch (atom->kind) {
        case kNodeClass: {
            const PatternNode::Class& c = atom->char_class;
            if (c.latin) {
                while (n < end && text[n] < 256 && c.latin->Has(text[n])) ++n;
                if (n == end || text[n] < 256) return n;
            }
            while (n < end && ClassAdmits(s, c, text[n])) ++n;
            return n;
        }
        case kNodeAnyCharacter:
            while (n < end && !IsLineTerminator(text[n])) ++n;
            return n;
        case kNodeCharacterFolded: {
            const char16_t wanted = atom->character.character;
            while (n < end && FoldCharacter(text[n]) == wanted) ++n;
            return n;
        }
        default: {  // kNodeCharacter, kNodeCharacterUndecided
            const char16_t wanted = atom->character.character;
            while (n < end && text[n] == wanted) ++n;
            return n;
        }
    }
}

// Takes as many characters as the quantifier allows, then goes on with
// them all; a frame gives them back one at a time when what follows fails,
// as the iterations' frames would, longest first.
Step GreedyRun(MatchState& s, PatternNode* quantifier) {
    const PatternNode::Quantifier& q = quantifier->quantifier;
    const int start = s.position;
    const int count = RunLength(s, q.atom, q.maximum);
    s.position += count;
    if (count < q.minimum) return Fail(s);
    if (count > q.minimum) s.Push(kFrameGreedyRun)->lowest = start + q.minimum;
    return Step::kApply;
}

// Runs the current node, going straight on into the node it leads to (a
// side of an alternation or a sequence, what a group or a lookahead
// holds) until a node matched, failed or left a step to the loop.
Step Run(MatchState& s) {
    PatternNode* node = s.node;
    for (;;) {
        // Frames save the current node.
        s.node = node;
        if (IsSimple(node->kind)) return MatchSimple(s, node) ? Step::kApply : Fail(s);
        switch (node->kind) {
            case kNodeAlternation:
                // A left side whose first term cannot match here fails as a
                // whole: only the right side is left, and no frame is needed.
                if (LeadingTermMayMatch(s, node->pair.left)) {
                    s.Push(kFrameAlternation);
                    node = node->pair.left;
                } else {
                    node = node->pair.right;
                }
                continue;
            case kNodeSequence: {
                // A simple left side needs no frame: past it, the right side
                // runs with the same continuation.
                if (IsSimple(node->pair.left->kind)) {
                    if (!MatchSimple(s, node->pair.left)) return Fail(s);
                    node = node->pair.right;
                    continue;
                }
                MatchFrame* frame = s.Push(kFrameRestore);
                Continuation next;
                next.kind = kContinueNode;
                next.node = node->pair.right;
                next.restore = &frame->continuation;
                s.continuation = next;
                node = node->pair.left;
                continue;
            }
            case kNodeGroup: {
                MatchFrame* frame = s.Push(kFrameRestore);
                Continuation end;
                end.kind = kContinueGroupEnd;
                end.start = s.position;
                end.node = node;
                end.restore = &frame->continuation;
                s.continuation = end;
                node = node->group.sub;
                continue;
            }
            case kNodeBackReference: {
                const CaptureRecord* record = s.captures;
                while (record && !record->Covers(node->back_reference.number)) record = record->next;
                if (!record || record->start < 0) return Step::kApply;
                int length = record->end - record->start + 1;
                if (length > s.length - s.position) return Fail(s);
                for (int i = 0; i < length; ++i) {
                    if (TextAt(s, record->start + i) != TextAt(s, s.position + i)) return Fail(s);
                }
                return Advance(s, length);
            }
            case kNodeLookahead:
                s.Push(node->lookahead.positive ? kFrameLookaheadPositive : kFrameLookaheadNegative);
                ++s.lookaheads;
                s.continuation = Continuation();
                node = node->lookahead.sub;
                continue;
            case kNodeQuantifier:
                if (IsSingleCharacterRun(node)) return GreedyRun(s, node);
                return Iterate(s, node, node->quantifier.minimum, node->quantifier.maximum, false);
            default:
                return Fail(s);
        }
    }
}

// Applies the current continuation, and the ones a group's end leads to.
Step Apply(MatchState& s) {
    for (;;) {
        // The continuation is read in place: each case takes what it needs
        // before the continuation it restores replaces it.
        const Continuation& k = s.continuation;
        switch (k.kind) {
            case kContinueNode:
                s.node = k.node;
                s.continuation = *k.restore;
                return Step::kRun;
            case kContinueIteration: {
                PatternNode* quantifier = k.node;
                int mandatory = k.mandatory;
                if (mandatory > 0) {
                    --mandatory;
                } else if (s.position == k.start) {
                    return Fail(s);  // an optional iteration that consumed nothing
                }
                const int allowed = k.allowed == kUnboundedRepeat ? k.allowed : k.allowed - 1;
                s.continuation = *k.restore;
                return Iterate(s, quantifier, mandatory, allowed, true);
            }
            case kContinueGroupEnd:
                s.captures = s.Prepend(k.node->group.index + 1, k.start, s.position - 1, s.captures);
                s.continuation = *k.restore;
                continue;
            default:
                s.result_position = s.position;
                s.result_captures = s.captures;
                // Below a match only a lookahead acts on it: every other frame
                // passes it down.
                if (s.lookaheads == 0) s.PopToBottom();
                return Step::kUnwind;
        }
    }
}

// Restores what the frame saved and pops it.
void Restore(MatchState& s, const MatchFrame& frame) {
    s.position = frame.position;
    s.captures = frame.captures;
    s.continuation = frame.continuation;
    s.node = frame.node;
}

Step Unwind(MatchState& s) {
    CountStep(s);
    MatchFrame* top = s.Top();
    if (top->kind == kFrameGreedyRun && s.result_position < 0 && top->position > top->lowest) {
        // One character fewer for the run; the frame stays for the next.
        --top->position;
        Restore(s, *top);
        return Step::kApply;
    }
    // Popping leaves the frame's memory as it is until the next push.
    const MatchFrame& frame = *top;
    s.Pop();
    const bool matched = s.result_position >= 0;
    switch (frame.kind) {
        case kFrameAlternation:
            if (matched) return Step::kUnwind;
            Restore(s, frame);
            s.node = frame.node->pair.right;
            return Step::kRun;
        case kFrameGreedyIteration:
            if (matched) return Step::kUnwind;
            Restore(s, frame);
            return Step::kApply;
        case kFrameLazyIteration:
            if (matched) return Step::kUnwind;
            Restore(s, frame);
            return Step::kRun;
        case kFrameLookaheadPositive:
            --s.lookaheads;
            if (!matched) return Step::kUnwind;
            // Keeps the captures made inside; the position stays.
            s.captures = s.result_captures;
            s.position = frame.position;
            s.continuation = frame.continuation;
            return Step::kApply;
        case kFrameLookaheadNegative:
            --s.lookaheads;
            if (matched) return Fail(s);
            Restore(s, frame);
            return Step::kApply;
        default:  // kFrameRestore passes on whatever arrives
            return Step::kUnwind;
    }
}

}  // namespace

void RegExpMatcher(MatchState& s, PatternNode* root) {
    s.node = root;
    s.result_position = -1;
    s.result_captures = nullptr;
    CountStep(s);
    Step step = Step::kRun;
    for (;;) {
        switch (step) {
            case Step::kRun:
                step = Run(s);
                break;
            case Step::kApply:
                step = Apply(s);
                break;
            case Step::kUnwind:
                if (s.Top()->kind == kFrameBottom) return;
                step = Unwind(s);
                break;
        }
    }
}

}  // namespace velka
