// The XML tree builder (expat underneath) over document text arriving in
// slices of fuzz-chosen sizes, as an XHTML page or, by choice, a WML deck;
// the tree is then deleted. Malformed text must end in an expat error,
// never in a crash or a hang.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/xml/xml_tree_builder.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const bool wml = input.TakeFlag();
    const std::vector<std::uint8_t> slice_choices = input.TakeChoices(4);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    const std::vector<std::size_t> pieces = fuzz::PieceSizes(slice_choices, text.size(), 256);

    DocumentTree tree;
    tree.SetXml(true);
    tree.SetMatchMode(1);
    tree.SetWml(wml);
    XmlTreeBuilder* created = nullptr;
    if (XmlTreeBuilder::Create(&tree, wml, created) < 0) return 0;
    std::unique_ptr<XmlTreeBuilder> builder(created);
    auto* root = new MarkupElement;
    if (root->Construct(&tree, kNsHtml, kElementRoot, nullptr, 0) < 0) {
        DeleteElementSubtree(root);
        return 0;
    }
    tree.SetRootElement(root);
    tree.SetInsertionElement(root);

    // The last slice is parsed as final, an empty text as one empty final slice.
    std::size_t offset = 0;
    std::size_t piece = 0;
    bool parsing = true;
    do {
        const std::size_t left = text.size() - offset;
        const std::size_t count = piece < pieces.size() ? std::min(pieces[piece], left) : left;
        ++piece;
        parsing = builder->Parse(text.data() + offset, static_cast<int>(count), count == left);
        offset += count;
    } while (parsing && offset < text.size());
    builder->Finish();
    builder.reset();
    DeleteElementSubtree(root);
    return 0;
}
