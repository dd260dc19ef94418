#pragma once

namespace velka {

// A numbered user action (17 "Backspace", 19 "Back", ...).
//
// Stand-in: only the number exists until user actions with their data,
// texts and chains are built.
class UserAction {
public:
    explicit UserAction(int number) : number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

}  // namespace velka
