#pragma once

namespace velka {

class CharClassUnion;
class PatternArena;

// An item of a character class. Items live in the pattern's arena and are
// never destroyed one by one; matching with ignoreCase may fold an item's
// characters in place at its first use. The character asked about is
// already folded when the match runs with ignoreCase (ignore_case set).
class CharClassItem {
public:
    virtual bool IsSingleCharacter() const { return false; }
    virtual char16_t SingleCharacter() const { return 0; }
    virtual bool Matches(bool ignore_case, char16_t c) = 0;
    // The item as a union of two items, or null.
    virtual CharClassUnion* AsUnion() { return nullptr; }

protected:
    ~CharClassItem() = default;
};

class CharClassSingle final : public CharClassItem {
public:
    explicit CharClassSingle(char16_t c);
    bool IsSingleCharacter() const override { return true; }
    char16_t SingleCharacter() const override { return character_; }
    bool Matches(bool ignore_case, char16_t c) override;

private:
    char16_t character_;
    bool invariant_;  // folding leaves the character as it is
};

class CharClassRange final : public CharClassItem {
public:
    // The arena is given for patterns compiled with ignoreCase (the only
    // ones matched with it): the range then learns whether folding changes
    // it, and a range whose folds are not simply A to Z gets the set of its
    // folds, so that matching does not walk the range for every character.
    CharClassRange(char16_t low, char16_t high, PatternArena* arena);
    bool Matches(bool ignore_case, char16_t c) override;

private:
    char16_t low_;
    char16_t high_;
    bool invariant_;  // folding changes no character of the range
    unsigned char* folds_ = nullptr;  // one bit per UTF-16 unit
};

class CharClassList final : public CharClassItem {
public:
    // `characters` is NUL-terminated and belongs to the arena.
    explicit CharClassList(char16_t* characters);
    bool Matches(bool ignore_case, char16_t c) override;

private:
    char16_t* characters_;
    bool invariant_;
};

class CharClassUnion final : public CharClassItem {
public:
    CharClassUnion(CharClassItem* left, CharClassItem* right) : left_(left), right_(right) {}
    bool Matches(bool ignore_case, char16_t c) override;
    CharClassUnion* AsUnion() override { return this; }
    CharClassItem* Right() const { return right_; }
    void SetRight(CharClassItem* right) { right_ = right; }

private:
    CharClassItem* left_;
    CharClassItem* right_;  // classes nest to the right, so this may be another union
};

class CharClassNegation final : public CharClassItem {
public:
    explicit CharClassNegation(CharClassItem* inner) : inner_(inner) {}
    bool Matches(bool ignore_case, char16_t c) override { return !inner_->Matches(ignore_case, c); }

private:
    CharClassItem* inner_;
};

}  // namespace velka
