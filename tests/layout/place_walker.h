/*
 * Turns a walk over laid out boxes into a string that tests can compare. The walker keeps its own
 * origin by adding up the translations it receives, and each box entered adds its tag and that
 * origin to the trace.
 */
#pragma once

#include <string>

#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/walkers/box_walker.h"

namespace velka {

// Writes down the boxes a walk of one phase enters, with their tag and
// place: "TAG@x,y".
class PlaceWalker : public BoxWalker {
public:
    explicit PlaceWalker(DocumentTree* tree) : BoxWalker(nullptr) {
        Context().tree = tree;
        SetPass(0);
    }
    int GetOriginX() override { return x_; }
    int GetOriginY() override { return y_; }
    void Translate(int dx, int dy) override { x_ += dx, y_ += dy; }
    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override {
        // The base class goes first; the box is then written down whatever it answered, at the
        // origin as it stands afterwards.
        int entered = BoxWalker::EnterBox(parent, level, box, value);
        const char16_t* name = box->GetElement()->GetTagName();
        trace += (trace.empty() ? "" : " ") + std::string(name, name + std::char_traits<char16_t>::length(name)) +
                 "@" + std::to_string(x_) + "," + std::to_string(y_);
        return entered;
    }
    std::string trace;

private:
    int x_ = 0;
    int y_ = 0;
};

}  // namespace velka
