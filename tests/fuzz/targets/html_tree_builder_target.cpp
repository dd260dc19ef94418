// The HTML tree builder over page source arriving in slices of
// fuzz-chosen sizes, resumed after each slice at the saved insertion point
// as the parser driver resumes it; the tree is then deleted.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "arriving_source.h"
#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/tokenizer/token_pushback.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> slice_choices = input.TakeChoices(4);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    fuzz::ArrivingSource source(text, fuzz::PieceSizes(slice_choices, text.size(), 128));

    GlobalTokenPushback.Clear();
    DocumentTree tree;
    auto* root = new MarkupElement;
    if (root->Construct(&tree, 0, kElementRoot, nullptr, 0) != 0) {
        delete root;
        return 0;
    }
    tree.SetRootElement(root);
    bool first = true;
    do {
        SourceSlice slice = source.Slice();
        const int result = ParseHtmlContent(root, &tree, slice, 0, false, first ? nullptr : tree.InsertionElement());
        first = false;
        source.Consumed(slice);
        if (result == kBuilderOutOfMemory) break;
        if (result != kBuilderEnded && result != kBuilderSliceEnded && result != kBuilderSuspended) {
            std::fprintf(stderr, "tree builder: the root answered %d\n", result);
            std::abort();
        }
    } while (source.Slice().more_data && source.Arrive());
    DeleteElementSubtree(root);
    return 0;
}
