#pragma once

#include "element_fixture.h"
#include "tree_dump.h"

namespace velka {

// One parsed source in the fixture's document tree, deleted after the test.
class ParsedTreeFixture : public ElementFixture {
protected:
    void TearDown() override {
        if (root_) DeleteElementSubtree(root_);
        ElementFixture::TearDown();
    }
    void Parse(const char16_t* source) { root_ = ParseInto(tree_, source); }
    // The n-th element of a type in document order.
    MarkupElement* Find(int type, int n = 0) const { return FindElementOfType(root_, type, n); }

    MarkupElement* root_ = nullptr;
};

}  // namespace velka
