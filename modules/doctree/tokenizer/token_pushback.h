#pragma once

namespace velka {

// One token handed back by the tree builder, returned first by the next
// call of a scanner: a token with its text, or an implied token (its code
// carries kPushbackOnlyBit) without text. The program has one record,
// shared by all documents: parsing runs on the main thread only.
class TokenPushback {
public:
    bool IsHeld() const { return held_; }
    int Code() const { return code_; }
    const char16_t* Text() const { return text_; }
    int Length() const { return length_; }
    bool IsImplied() const { return implied_; }
    // The tag flags word of the held token (its namespace).
    int Flags() const { return flags_; }

    void Push(int code, const char16_t* text, int length, int flags = 0) {
        held_ = true;
        implied_ = false;
        code_ = code;
        text_ = text;
        length_ = length;
        flags_ = flags;
    }
    void PushImplied(int code) {
        held_ = true;
        implied_ = true;
        code_ = code;
        text_ = nullptr;
        length_ = 0;
        flags_ = 0;
    }
    // Takes the held token out of the record.
    void Take() { held_ = false; }
    void Clear() { *this = TokenPushback{}; }

private:
    bool held_ = false;
    bool implied_ = false;
    int code_ = 0;
    const char16_t* text_ = nullptr;
    int length_ = 0;
    int flags_ = 0;
};

// The record of the program.
extern TokenPushback GlobalTokenPushback;

// Clears the record (core start-up).
void ClearTokenRecord();

}  // namespace velka
