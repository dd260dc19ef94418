#pragma once

namespace velka {

// An object that shows an image (the inline-image references of a
// document). The image code only compares these pointers and calls them.
class ImageUser {
public:
    virtual ~ImageUser() = default;
    // After every decoding step: repaint what is new.
    virtual void OnImageProgress() = 0;
    // Decoding failed: -2 when memory ran out, -1 for every other failure.
    virtual void OnImageFailed(int status) = 0;
};

}  // namespace velka
