// Frame trees over fuzz-made FRAMESET markup: the HTML tree builder makes
// the tree, the frame tree is built from its first FRAMESET without any
// document to load into, and laid out at fuzz-chosen sizes in every frames
// mode (normal, stacked, expanded); then everything is deleted. Hostile
// framesets (deep nesting, thousands of columns, huge and negative sizes)
// must end in bounded time, stack and memory, and no frame may get a
// negative size.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/tokenizer/token_pushback.h"
#include "documents/frames/frame_node.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

MarkupElement* FirstFrameset(MarkupElement* root) {
    for (MarkupElement* element = root; element; element = element->NextActual())
        if (element->IsHtmlType(kTagFrameset)) return element;
    return nullptr;
}

void Check(FrameNode* root) {
    for (FrameNode* node = root; node; node = node->NextInTree(root)) {
        if (node->Width() < 0 || node->Height() < 0) {
            std::fprintf(stderr, "frameset: frame %d is %dx%d\n", node->Id(), node->Width(), node->Height());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> sizes = input.TakeChoices(4);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());

    GlobalTokenPushback.Clear();
    DocumentTree tree;
    auto* root = new MarkupElement;
    if (root->Construct(&tree, 0, kElementRoot, nullptr, 0) != 0) {
        delete root;
        return 0;
    }
    tree.SetRootElement(root);
    SourceSlice slice{text.data(), text.data() + text.size(), false};
    const int parsed = ParseHtmlContent(root, &tree, slice, 0, false, nullptr);
    if (parsed != kBuilderOutOfMemory) {
        if (MarkupElement* frameset = FirstFrameset(root)) {
            FrameNode frames(0, nullptr, false);
            FrameCounter counter;
            if (frames.BindElement(frameset, FrameSizeType::kPixels, 0, nullptr) == 0 &&
                frames.BuildFrameset(frameset, counter, FrameNode::kFramesNormal, 0) != -2) {
                const int width = sizes[0] * 8 - 40 * (sizes[1] & 1);
                const int height = sizes[2] * 8 - 40 * (sizes[3] & 1);
                for (int mode : {FrameNode::kFramesNormal, FrameNode::kFramesStacked, FrameNode::kFramesExpanded}) {
                    frames.SetRect(0, 0, width, height);
                    frames.SetAssignedSize(width, height);
                    (void)frames.LoadFrames(false, mode);
                    if (width >= 0 && height >= 0) Check(&frames);
                }
            }
        }
    }
    DeleteElementSubtree(root);
    return 0;
}
