#pragma once

#include <vector>

#include "platform/input/key_codes.h"

namespace velka {

class UserAction;

// One line of a key setup file: a key sequence and the action chain it runs.
class Shortcut {
public:
    // Takes ownership of the chain.
    Shortcut(std::vector<KeyStroke> strokes, UserAction* chain) : strokes_(std::move(strokes)), chain_(chain) {}
    Shortcut(const Shortcut&) = delete;
    Shortcut& operator=(const Shortcut&) = delete;
    ~Shortcut();

    const std::vector<KeyStroke>& Strokes() const { return strokes_; }
    UserAction* Chain() const { return chain_; }

private:
    std::vector<KeyStroke> strokes_;
    UserAction* chain_;
};

}  // namespace velka
