#pragma once

namespace velka {

// The names given by #define, kept across the scripts of one global object
// when the caller keeps the list. A singly linked list of heap copies, newest
// first; a name defined twice is stored twice.
class DefinedNameList {
public:
    DefinedNameList() = default;
    ~DefinedNameList();
    DefinedNameList(const DefinedNameList&) = delete;
    DefinedNameList& operator=(const DefinedNameList&) = delete;

    // Adds a copy of the name; out of memory throws -2.
    void Add(const char16_t* name, int length);

    // Whether the whole name (case-sensitive) was defined.
    bool Contains(const char16_t* name, int length) const;

private:
    struct Node {
        char16_t* name;
        int length;
        Node* next;
    };

    Node* first_ = nullptr;
};

}  // namespace velka
