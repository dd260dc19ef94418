/*
 * Reads the UTF-16 text of a regular expression by recursive descent and builds its tree of
 * pattern nodes in the arena. Each level, from alternatives down through terms and atoms to
 * classes, reads at the shared position_ and leaves it behind what it took. groups_ counts the
 * capturing groups as they open, which numbers them and tells a quantifier which groups it
 * contains. With ignore_case_ at 1 the literal characters are folded as their nodes are made. An
 * error leaves by a throw from SyntaxError, so the levels never pass failures up.
 */
#include "ecmascript/regexp/pattern_compiler.h"

#include <cstring>

#include "core/status.h"
#include "core/text/ascii.h"
#include "ecmascript/regexp/case_folding.h"
#include "ecmascript/regexp/char_class_item.h"
#include "ecmascript/regexp/latin_set.h"
#include "ecmascript/regexp/pattern_node.h"

namespace velka {

namespace {

// Groups nest at most this deep, so that reading a pattern never uses more
// than a bounded part of the C stack.
constexpr int kMaxNesting = 1000;

// Internal reasons of syntax errors (for debugging only).
enum SyntaxReason : int {
    kReasonQuantifiedAssertion = 1,
    kReasonNothingToRepeat,
    kReasonBadGroup,
    kReasonMissingParenthesis,
    // Reading stopped before the text's end, as at a ')' that no group opened.
    kReasonLeftOver,
    kReasonTrailingBackslash,
    kReasonBadControl,
    kReasonMissingBracket,
    kReasonBadQuantifier,
    kReasonBadRange,
    kReasonUnterminated,
    kReasonTooDeep,
};

bool IsOctal(char16_t c) {
    return c >= '0' && c <= '7';
}

// A '{' after an atom must begin a complete quantifier: a{x is a syntax error, while a '{' with no
// atom before it is a plain character in ParseAtom.
bool IsQuantifierStart(char16_t c) {
    return c == '*' || c == '+' || c == '?' || c == '{';
}

// Reads `count` hexadecimal digits; false (and nothing read) when they are
// not all there.
bool ReadHex(const char16_t*& p, int count, char16_t& c) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
        int digit = AsciiHexValue(p[i]);
        // The terminating NUL is no digit, so the loop ends there and does not read past the text.
        if (digit < 0) return false;
        value = value * 16 + digit;
    }
    p += count;
    c = static_cast<char16_t>(value);
    return true;
}

// White space of \s.
constexpr char16_t kSpaceCharacters[] = {0x0009, 0x000b, 0x000c, 0x0020, 0x000a, 0x000d, 0x00a0,
                                         0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                         0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x200b, 0x202f,
                                         0x3000, 0x2028, 0x2029, 0};

}  // namespace

PatternCompiler::PatternCompiler(PatternArena& arena, const char16_t* text, const char16_t** end,
                                 int ignore_case)
    : arena_(arena), position_(text), end_(end), start_(text), ignore_case_(ignore_case) {}

// During the first pass the number of groups is not known, so every \N other than zero becomes a
// back reference, which lets \1(a) refer forward. If a number turns out higher than the group
// count, the text is read again with the count known: in (a)\2 the second pass makes \2 the
// character with code 2.
PatternNode* PatternCompiler::Parse() {
    PatternNode* root = ParsePattern();
    if (highest_back_reference_ > groups_) {
        first_pass_groups_ = groups_;
        position_ = start_;
        // The groups are numbered again from 0; without this the second pass would number them on
        // from the first pass's count.
        groups_ = 0;
        root = ParsePattern();
    }
    return root;
}

PatternNode* PatternCompiler::ParsePattern() {
    // Comes back at the first character that no term can begin with: the end, an unopened ')' or,
    // with end_ given, a '/' outside groups.
    PatternNode* root = ParseDisjunction(0);
    if (end_) {
        if (*position_ == '/') {
            *end_ = position_;
            return root;
        }
        if (!*position_) {
            *end_ = position_;
            SyntaxError(kReasonUnterminated);
        }
        SyntaxError(kReasonLeftOver);
    }
    if (*position_) SyntaxError(kReasonLeftOver);
    return root;
}

PatternNode* PatternCompiler::ParseDisjunction(int depth) {
    PatternNode* first = ParseAlternative(depth);
    if (*position_ != '|') return first;
    // Alternatives nest to the right: a|b|c is a|(b|c).
    PatternNode* root = NewNode(kNodeAlternation);
    root->pair.left = first;
    PatternNode* last = root;
    while (*position_ == '|') {
        ++position_;
        PatternNode* next = ParseAlternative(depth);
        // Only an alternative with another '|' behind it gets a node; the last one is the bare
        // right side. After a trailing '|', as in a|, that side is an empty node.
        if (*position_ == '|') {
            PatternNode* alternation = NewNode(kNodeAlternation);
            alternation->pair.left = next;
            last->pair.right = alternation;
            last = alternation;
        } else {
            last->pair.right = next;
        }
    }
    return root;
}

PatternNode* PatternCompiler::ParseAlternative(int depth) {
    PatternNode* sequence = nullptr;
    // Sequences nest to the right: abc is a(bc), so that the matcher takes
    // a simple term and goes on with the rest without a frame. `last` is
    // the innermost pair, whose right side is the last term so far.
    PatternNode* last = nullptr;
    // Traced for a.b, which has three terms: first the sequence is a alone, then (a, .), and the
    // third term replaces the right side of that pair, giving (a, (., b)). A null term means the
    // alternative has ended, not that something failed.
    while (PatternNode* term = ParseTerm(depth)) {
        if (!sequence) {
            sequence = term;
            continue;
        }
        PatternNode* pair = NewNode(kNodeSequence);
        pair->pair.right = term;
        if (last) {
            pair->pair.left = last->pair.right;
            last->pair.right = pair;
        } else {
            pair->pair.left = sequence;
            sequence = pair;
        }
        last = pair;
    }
    // An alternative without terms, as in () or a|, still needs a node that matches the empty
    // text.
    return sequence ? sequence : NewNode(kNodeEmpty);
}

PatternNode* PatternCompiler::ParseTerm(int depth) {
    // Assertions are taken before ParseAtom, since ParseEscape would read \b and \B as the plain
    // letters.
    int assertion = 0;
    char16_t c = *position_;
    if (c == '^') {
        assertion = kNodeLineStart;
    } else if (c == '$') {
        assertion = kNodeLineEnd;
    } else if (c == '\\' && position_[1] == 'b') {
        assertion = kNodeWordBoundary;
    } else if (c == '\\' && position_[1] == 'B') {
        assertion = kNodeNotWordBoundary;
    }
    if (assertion) {
        position_ += c == '\\' ? 2 : 1;
        if (IsQuantifierStart(*position_)) SyntaxError(kReasonQuantifiedAssertion);
        return NewNode(assertion);
    }
    // Read before the atom, because ParseGroup raises groups_; the difference afterwards is the
    // number of groups inside the atom.
    int groups_before = groups_;
    PatternNode* atom = ParseAtom(depth);
    if (atom && IsQuantifierStart(*position_)) return ParseQuantifier(atom, groups_before);
    return atom;
}

bool PatternCompiler::IsRunCharacter(char16_t c, int depth) const {
    if (!c) return false;
    // With end_ given, this is where a pattern literal ends. Inside a group '/' is an ordinary
    // character, and ParseClass reads it as one within brackets.
    if (c == '/' && end_ && depth == 0) return false;
    // ']' and '}' are not in the list, so outside a class or quantifier they stand for themselves.
    // Characters from 128 on must skip the lookup, as the cast to char would cut them down to
    // other characters.
    return c >= 128 || !std::strchr("^$\\.*+?(){[|", static_cast<char>(c));
}

PatternNode* PatternCompiler::ParseAtom(int depth) {
    char16_t c = *position_;
    switch (c) {
        case '(':
            return ParseGroup(depth);
        case '.':
            ++position_;
            return NewNode(kNodeAnyCharacter);
        case '[':
            return ParseClass();
        case '\\':
            return ParseEscape();
        case '*':
        case '+':
        case '?':
            // Throws, so control does not run on into the next case.
            SyntaxError(kReasonNothingToRepeat);
        case '{':
            ++position_;
            return CharacterNode(c);
        default:
            break;
    }
    const char16_t* run = position_;
    while (IsRunCharacter(*position_, depth)) ++position_;
    int length = static_cast<int>(position_ - run);
    // Nothing here starts an atom ('|', ')', the end or the closing '/'); null ends the
    // alternative in ParseAlternative.
    if (length == 0) return nullptr;
    // A quantifier after a run binds to its last character alone.
    if (length > 1 && IsQuantifierStart(*position_)) {
        // abc* becomes the text ab, and the c is read again as the next term, which then takes the
        // quantifier.
        --position_;
        --length;
    }
    return length == 1 ? CharacterNode(*run) : TextNode(run, length);
}

PatternNode* PatternCompiler::ParseGroup(int depth) {
    // The depth grows by one with each parenthesis of any kind, so non-capturing groups and
    // lookaheads count towards the limit too.
    if (depth >= kMaxNesting) SyntaxError(kReasonTooDeep);
    ++position_;
    int kind = kNodeGroup;
    int positive = 0;
    if (*position_ == '?') {
        char16_t c = position_[1];
        if (c == ':') {
            kind = kNodeEmpty;  // no node of its own: the sub-pattern itself
        } else if (c == '=' || c == '!') {
            kind = kNodeLookahead;
            positive = c == '=';
        } else {
            SyntaxError(kReasonBadGroup);
        }
        position_ += 2;
    }
    // Numbered before the sub-pattern is read, so an outer group comes before its inner ones: in
    // ((a)b) the outer index is 0 and the inner one 1.
    int index = kind == kNodeGroup ? groups_++ : 0;
    PatternNode* sub = ParseDisjunction(depth + 1);
    if (*position_ != ')') SyntaxError(kReasonMissingParenthesis);
    ++position_;
    // The parentheses of (?:...) only steer the reading; a quantifier after them binds to the
    // whole sub-pattern returned here.
    if (kind == kNodeEmpty) return sub;
    PatternNode* node = NewNode(kind);
    if (kind == kNodeLookahead) {
        node->lookahead.sub = sub;
        node->lookahead.positive = positive;
    } else {
        node->group.sub = sub;
        node->group.index = index;
    }
    return node;
}

int PatternCompiler::ParseDecimal() {
    // Makes {,3} an error, as a minimum must be given.
    if (!IsAsciiDigit(*position_)) SyntaxError(kReasonBadQuantifier);
    long long value = 0;
    for (; IsAsciiDigit(*position_); ++position_) {
        value = value * 10 + (*position_ - '0');
        // Capped after each digit, so that a number of any length neither overflows nor leaves the
        // range of int.
        if (value > kUnboundedRepeat) value = kUnboundedRepeat;
    }
    return static_cast<int>(value);
}

PatternNode* PatternCompiler::ParseQuantifier(PatternNode* atom, int groups_before) {
    int minimum = 0;
    int maximum = kUnboundedRepeat;
    char16_t c = *position_++;
    if (c == '+') {
        minimum = 1;
    } else if (c == '?') {
        maximum = 1;
    } else if (c == '{') {
        minimum = ParseDecimal();
        // {3} means exactly three; {3,} has no upper bound, and {3,5} reads its own maximum below.
        maximum = minimum;
        if (*position_ == ',') {
            ++position_;
            maximum = *position_ == '}' ? kUnboundedRepeat : ParseDecimal();
        }
        if (*position_ != '}') SyntaxError(kReasonBadQuantifier);
        ++position_;
        if (maximum < minimum) SyntaxError(kReasonBadQuantifier);
    }
    int greedy = 1;
    if (*position_ == '?') {
        ++position_;
        greedy = 0;
    }
    PatternNode* node = NewNode(kNodeQuantifier);
    // The last two fields name the groups inside the atom: for the starred group in (a)((b)c)*
    // they are 1 and 2, that is, groups 2 and 3 counted from 1.
    node->quantifier = {atom, minimum, maximum, greedy, groups_before, groups_ - groups_before};
    return node;
}

// The escapes that read the same inside and outside classes: octal, control
// letters, the named controls and the hexadecimal forms. False when the
// character after the backslash starts none of them.
bool PatternCompiler::ParseCommonEscape(char16_t& c) {
    // Works on a copy of the position, so that a false answer leaves position_ on the character
    // after the backslash for the caller to read in its own way.
    const char16_t* p = position_;
    switch (*p) {
        case '0': {
            // A lone \0 is left to the callers, whose decimal reading gives character 0 as well.
            if (!IsOctal(p[1])) return false;
            unsigned value = 0;
            ++p;
            // At most two digits after the 0: \012 gives 10, and in \0123 the 3 is a character of
            // its own.
            for (int i = 0; i < 2 && IsOctal(*p); ++i) value = value * 8 + (*p++ - '0');
            c = static_cast<char16_t>(value);
            break;
        }
        case 'c':
            if (!IsAsciiLetter(p[1])) SyntaxError(kReasonBadControl);
            // Both cases give the same control character: \cA is 65 - 64 and \ca is 97 - 96, both
            // 1.
            c = static_cast<char16_t>(p[1] <= 'Z' ? p[1] - 64 : p[1] - 96);
            p += 2;
            break;
        case 'f': c = 12; ++p; break;
        case 'n': c = 10; ++p; break;
        case 'r': c = 13; ++p; break;
        case 't': c = 9; ++p; break;
        case 'v': c = 11; ++p; break;
        case 'u':
        case 'x':
            ++p;
            // Without all its digits the letter stands for itself.
            if (!ReadHex(p, position_[0] == 'u' ? 4 : 2, c)) c = position_[0];
            break;
        default:
            return false;
    }
    position_ = p;
    return true;
}

PatternNode* PatternCompiler::ParseEscape() {
    ++position_;
    char16_t c = *position_;
    if (!c) SyntaxError(kReasonTrailingBackslash);
    char16_t value = 0;
    // Must come before the digit test, which would otherwise take an octal form such as \012 for
    // the number 12.
    if (ParseCommonEscape(value)) return CharacterNode(value);
    if (IsAsciiDigit(c)) {
        const char16_t* digits = position_;
        int number = ParseDecimal();
        if (number == 0) return CharacterNode(0);
        // A negative count marks the first pass, where the number is accepted and only noted for
        // Parse to compare.
        if (first_pass_groups_ < 0 || number <= first_pass_groups_) {
            if (number > highest_back_reference_) highest_back_reference_ = number;
            PatternNode* node = NewNode(kNodeBackReference);
            node->back_reference.number = number;
            return node;
        }
        // More than the pattern's groups: at most two digits of a character code.
        position_ = digits;
        unsigned code = 0;
        for (int i = 0; i < 2 && IsAsciiDigit(*position_); ++i) code = code * 10 + (*position_++ - '0');
        return CharacterNode(static_cast<char16_t>(code));
    }
    if (CharClassItem* shared = SharedClass(c)) {
        ++position_;
        return ClassNode(shared, 0);
    }
    ++position_;
    // Any other escaped character stands for itself, which is how \/ and \. lose their special
    // meaning.
    return CharacterNode(c);
}

PatternCompiler::ClassAtom PatternCompiler::ParseClassAtom() {
    char16_t c = *position_;
    if (c != '\\') {
        ++position_;
        return {nullptr, c};
    }
    ++position_;
    c = *position_;
    if (!c) SyntaxError(kReasonTrailingBackslash);
    char16_t value = 0;
    // Either the item or the character of the result counts: a non-null item is a whole class such
    // as \d, which cannot bound a range.
    if (ParseCommonEscape(value)) return {nullptr, value};
    if (IsAsciiDigit(c)) {
        // Always a character code here, of the number's low 16 bits.
        unsigned code = 0;
        for (; IsAsciiDigit(*position_); ++position_) code = code * 10 + (*position_ - '0');
        return {nullptr, static_cast<char16_t>(code & 0xffff)};
    }
    ++position_;
    // Inside a class \b is the backspace character, not a word boundary.
    if (c == 'b') return {nullptr, 8};
    if (CharClassItem* shared = SharedClass(c)) return {shared, 0};
    return {nullptr, c};
}

PatternNode* PatternCompiler::ParseClass() {
    ++position_;
    int negated = 0;
    if (*position_ == '^') {
        negated = 1;
        ++position_;
    }
    if (*position_ == ']') {
        ++position_;
        // [] admits no character, so it can never match.
        if (!negated) return NewNode(kNodeNothing);
        // [^] matches any one character: the negation of an empty list.
        auto* empty = static_cast<char16_t*>(arena_.Allocate(sizeof(char16_t)));
        *empty = 0;
        return ClassNode(arena_.New<CharClassList>(empty), 1);
    }
    CharClassItem* root = nullptr;
    CharClassUnion* last = nullptr;
    for (;;) {
        if (!*position_) SyntaxError(kReasonMissingBracket);
        if (*position_ == ']') {
            ++position_;
            break;
        }
        ClassAtom atom = ParseClassAtom();
        CharClassItem* item = atom.item;
        if (!item) {
            // A '-' right before the ']' is a plain character, as in [a-]. After a class such as
            // \d this test is not reached, so [\d-z] holds the digits, '-' and 'z'.
            if (*position_ == '-' && position_[1] && position_[1] != ']') {
                ++position_;
                ClassAtom high = ParseClassAtom();
                // Refuses [a-\d] and [z-a]; equal ends, as in [a-a], are allowed.
                if (high.item || high.character < atom.character) SyntaxError(kReasonBadRange);
                item = arena_.New<CharClassRange>(atom.character, high.character, FoldArena());
            } else {
                item = arena_.New<CharClassSingle>(atom.character);
            }
        }
        // Items nest to the right: Union(a, Union(b, c)).
        if (!root) {
            root = item;
        } else if (!last) {
            // Always a new union, even when root is itself a union from SharedClass. SetRight
            // below thus changes only unions made for this class; extending a shared one would
            // alter every other use of \w.
            last = arena_.New<CharClassUnion>(root, item);
            root = last;
        } else {
            auto* next = arena_.New<CharClassUnion>(last->Right(), item);
            last->SetRight(next);
            last = next;
        }
    }
    return ClassNode(root, negated);
}

// Makes each of the six classes at most once per compiler and keeps it for later uses, including
// those of a second pass. The items live in the same arena as the nodes that point to them.
CharClassItem* PatternCompiler::SharedClass(char16_t letter) {
    static constexpr char kLetters[] = "dDsSwW";
    const char* found = letter < 128 ? std::strchr(kLetters, static_cast<char>(letter)) : nullptr;
    // The lookup also finds the string's own terminator for a zero letter, which is no class.
    if (!found || !letter) return nullptr;
    int index = static_cast<int>(found - kLetters);
    if (shared_[index]) return shared_[index];
    CharClassItem* item = nullptr;
    // The letters stand in pairs, so an odd index is the negation of the class just before it: D
    // at 1 negates d at 0.
    if (index % 2 == 1) {
        item = arena_.New<CharClassNegation>(SharedClass(kLetters[index - 1]));
    } else if (letter == 'd') {
        item = arena_.New<CharClassRange>(u'0', u'9', FoldArena());
    } else if (letter == 's') {
        auto* list = static_cast<char16_t*>(arena_.Allocate(sizeof kSpaceCharacters));
        std::memcpy(list, kSpaceCharacters, sizeof kSpaceCharacters);
        item = arena_.New<CharClassList>(list);
    } else {
        // Built from the inside out: A-Z, or a-z, or a digit, or '_'.
        CharClassItem* tail = arena_.New<CharClassUnion>(SharedClass('d'), arena_.New<CharClassSingle>(u'_'));
        tail = arena_.New<CharClassUnion>(arena_.New<CharClassRange>(u'a', u'z', FoldArena()), tail);
        item = arena_.New<CharClassUnion>(arena_.New<CharClassRange>(u'A', u'Z', FoldArena()), tail);
    }
    shared_[index] = item;
    return item;
}

PatternArena* PatternCompiler::FoldArena() {
    // Null also while the flag is undecided, so only a compile that surely ignores case gives its
    // ranges an arena.
    return ignore_case_ == 1 ? &arena_ : nullptr;
}

PatternNode* PatternCompiler::NewNode(int kind) {
    auto* node = static_cast<PatternNode*>(arena_.Allocate(sizeof(PatternNode)));
    // Arena memory is not cleared; this way fields that a caller does not set are zero or null.
    std::memset(static_cast<void*>(node), 0, sizeof(PatternNode));
    node->kind = kind;
    return node;
}

PatternNode* PatternCompiler::CharacterNode(char16_t c) {
    PatternNode* node = NewNode(ignore_case_ == 1   ? kNodeCharacterFolded
                                : ignore_case_ == 0 ? kNodeCharacter
                                                   : kNodeCharacterUndecided);
    // The pattern's side is folded once here, so a folded node compares with folded text
    // characters, as FirstCharacterFinder::AddCharacter does.
    node->character.character = ignore_case_ == 1 ? FoldCharacter(c) : c;
    node->character.folded = ignore_case_ == 1;
    return node;
}

PatternNode* PatternCompiler::TextNode(const char16_t* start, int length) {
    PatternNode* node = NewNode(ignore_case_ == 1   ? kNodeStringFolded
                                : ignore_case_ == 0 ? kNodeString
                                                   : kNodeStringUndecided);
    // A copy with room for a terminator, so the node does not point into the pattern's text;
    // length leaves the terminator out.
    auto* characters = static_cast<char16_t*>(arena_.Allocate(sizeof(char16_t) * (length + 1)));
    for (int i = 0; i < length; ++i) characters[i] = ignore_case_ == 1 ? FoldCharacter(start[i]) : start[i];
    characters[length] = 0;
    node->text = {length, characters, ignore_case_ == 1};
    return node;
}

PatternNode* PatternCompiler::ClassNode(CharClassItem* item, int negated) {
    PatternNode* node = NewNode(kNodeClass);
    const LatinSet* latin = nullptr;
    // Worked out once here for the characters below 256. With the flag undecided it stays null,
    // since the answer depends on folding; FirstCharacterFinder::AddClass then computes its own.
    if (ignore_case_ != -1) latin = arena_.New<LatinSet>(ClassLatinSet(item, negated != 0, ignore_case_ == 1));
    node->char_class = {item, negated, latin};
    return node;
}

// Does not return, which callers rely on: they go on as if the tested condition held. Nodes made
// so far stay in the arena until it is released.
void PatternCompiler::SyntaxError(int reason) {
    error_ = reason;
    ThrowStatus(kStatusPatternSyntaxError);
}

}  // namespace velka
