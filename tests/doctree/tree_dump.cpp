/*
 * Turns HTML sources into short text or a number that a table test can compare. A source is fed to
 * the tree builder whole or in growing slices, and the finished tree is read either as an indented
 * dump or as the depth of its deepest node. Both readers get their tree through one helper, which
 * deletes the elements once the answer has been computed and before the document tree goes out of
 * scope.
 */
#include "tree_dump.h"

#include <gtest/gtest.h>

#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "token_dump.h"

namespace velka {

namespace {

std::string NodeName(const MarkupElement* node) {
    switch (node->Type()) {
    case kElementText: return "\"" + Narrow(node->Text(), node->TextLength()) + "\"";
    case kElementComment: {
        const char16_t* text = node->GetAttrText(kAttrContent, 0, false, nullptr);
        return "<!--" + (text ? Narrow(text, static_cast<int>(std::u16string(text).size())) : "") + "-->";
    }
    case kElementProcessingInstruction: return "<?pi>";
    case kElementDeclaration: return "<!decl>";
    case kElementUnknown: {
        const char16_t* name = reinterpret_cast<const char16_t*>(node->GetAttr(kAttrTagName, 3, 0, 0));
        return "?" + (name ? Narrow(name, static_cast<int>(std::u16string(name).size())) : "");
    }
    default: break;
    }
    const char* name = TagTypeToName(node->Type(), node->NamespaceIndex());
    // A type without a tag name prints as its number, so type 999 would give "#999".
    std::string lower = name ? name : "#" + std::to_string(node->Type());
    // The cast to unsigned char matters: tolower is undefined for a negative char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

std::string DumpTree(const MarkupElement* root) {
    std::string out;
    int depth = 0;
    for (const TreeNode* node = root->FirstChild(); node;) {
        const auto* element = static_cast<const MarkupElement*>(node);
        out += std::string(2 * depth, ' ') + NodeName(element);
        if (element->InsertedBy() == kInsertedByBuilder) out += "*";
        if (element->LinkedElement()) out += " ~" + NodeName(element->LinkedElement());
        out += "\n";
        if (node->FirstChild()) {
            node = node->FirstChild();
            ++depth;
            continue;
        }
        // Climbs until an ancestor has a next sibling, giving back one level of depth per step.
        // Reaching the root ends the walk, so siblings of the root are never visited.
        while (node && !node->NextSibling()) {
            node = node->Parent();
            --depth;
            if (node == root) node = nullptr;
        }
        if (node) node = node->NextSibling();
    }
    return out;
}

namespace {

// Parses a source as ParseToDump says and hands the tree to a reader before
// it is deleted.
template <typename Reader>
auto ParseAndRead(const std::u16string& source, int slice_size, Reader read) {
    DocumentTree tree;
    MarkupElement* root = ParseInto(tree, source, slice_size);
    // The answer must be a value of its own, as a pointer into the tree would dangle after the
    // next line.
    auto answer = read(root);
    DeleteElementSubtree(root);
    return answer;
}

}  // namespace

MarkupElement* ParseInto(DocumentTree& tree, const std::u16string& source, int slice_size) {
    // The pushback is global, so tokens left by an earlier parse would otherwise leak into this
    // one.
    GlobalTokenPushback.Clear();
    auto* root = new MarkupElement;
    EXPECT_EQ(root->Construct(&tree, 0, kElementRoot, nullptr, 0), 0);
    tree.SetRootElement(root);
    std::size_t offset = 0;
    // With slices the first call sees no characters, just the promise of more. For 10 characters
    // and a slice size of 4, available runs 0, 4, 8, 10, and the call at 10 is the last.
    std::size_t available = slice_size ? 0 : source.size();
    bool first = true;
    for (int guard = 0; guard < 10000000; ++guard) {
        SourceSlice slice;
        slice.cursor = source.data() + offset;
        slice.end = source.data() + available;
        slice.more_data = available < source.size();
        const int result = ParseHtmlContent(root, &tree, slice, 0, false, first ? nullptr : tree.InsertionElement());
        first = false;
        // The builder moves the cursor past what it consumed; the next slice starts there, so an
        // unread tail is offered again with more text behind it.
        offset = slice.cursor - source.data();
        EXPECT_TRUE(result == kBuilderEnded || result == kBuilderSliceEnded || result == kBuilderSuspended)
            << "result " << result;
        if (!slice.more_data || result == kBuilderOutOfMemory) break;
        available = std::min(source.size(), available + static_cast<std::size_t>(slice_size));
    }
    return root;
}

std::string ParseToDump(const std::u16string& source, int slice_size) {
    return ParseAndRead(source, slice_size, [](const MarkupElement* root) { return DumpTree(root); });
}

int ParseToDepth(const std::u16string& source, int slice_size) {
    return ParseAndRead(source, slice_size, [](const MarkupElement* root) {
        int deepest = 0;
        int depth = 0;
        for (const TreeNode* node = root->FirstChild(); node;) {
            deepest = std::max(deepest, depth + 1);
            if (node->FirstChild()) {
                node = node->FirstChild();
                ++depth;
                continue;
            }
            while (node && node != root && !node->NextSibling()) {
                node = node->Parent();
                --depth;
            }
            node = node && node != root ? node->NextSibling() : nullptr;
        }
        return deepest;
    });
}

}  // namespace velka
