#pragma once

#include "ecmascript/regexp/pattern_arena.h"

namespace velka {

class CharClassItem;
struct PatternNode;

// The engine's syntax-error status, thrown inside the compiler and caught
// by CompilePattern.
inline constexpr int kStatusPatternSyntaxError = -4000;

// Reads the text of a regular expression into a tree of pattern nodes in
// the arena; one compiler serves one compile.
class PatternCompiler {
public:
    PatternCompiler(PatternArena& arena, const char16_t* text, const char16_t** end, int ignore_case);

    // The root of the tree. The text is read a second time when it holds
    // back-references to more groups than it has, which then read as
    // character codes. Throws kStatusPatternSyntaxError and the
    // out-of-memory status.
    PatternNode* Parse();
    int GroupCount() const { return groups_; }

private:
    // A class atom: a single character, or a shared class item.
    struct ClassAtom {
        CharClassItem* item;
        char16_t character;
    };

    PatternNode* ParsePattern();
    PatternNode* ParseDisjunction(int depth);
    PatternNode* ParseAlternative(int depth);
    PatternNode* ParseTerm(int depth);
    PatternNode* ParseAtom(int depth);
    PatternNode* ParseGroup(int depth);
    PatternNode* ParseQuantifier(PatternNode* atom, int groups_before);
    PatternNode* ParseEscape();
    PatternNode* ParseClass();
    ClassAtom ParseClassAtom();
    bool ParseCommonEscape(char16_t& c);
    int ParseDecimal();
    bool IsRunCharacter(char16_t c, int depth) const;

    PatternNode* NewNode(int kind);
    PatternNode* CharacterNode(char16_t c);
    PatternNode* TextNode(const char16_t* start, int length);
    PatternNode* ClassNode(CharClassItem* item, int negated);
    CharClassItem* SharedClass(char16_t letter);
    // The arena for class ranges that must know their case folds.
    PatternArena* FoldArena();
    [[noreturn]] void SyntaxError(int reason);

    PatternArena& arena_;
    int error_ = 0;
    const char16_t* position_;
    const char16_t** end_;
    int groups_ = 0;
    const char16_t* start_;
    int first_pass_groups_ = -1;
    int highest_back_reference_ = 0;
    CharClassItem* shared_[6] = {};  // \d \D \s \S \w \W
    int ignore_case_;
};

}  // namespace velka
