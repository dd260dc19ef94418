// The HTML tag tokenizer over page source arriving in slices of
// fuzz-chosen sizes: every token taken until the source has all arrived
// and is used up, as the parser driver takes them.

#include <cstddef>
#include <cstdint>

#include "arriving_source.h"
#include "doctree/document/document_tree.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> slice_choices = input.TakeChoices(4);
    const bool document_open = input.TakeFlag();
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    fuzz::ArrivingSource source(text, fuzz::PieceSizes(slice_choices, text.size(), 128));

    DocumentTree tree;
    TokenPushback pushback;
    TokenAttribute attributes[HtmlTokenizer::kBufferEntries];
    // A token or an arrival each turn, so the source ends within this many.
    for (std::size_t turns = 0; turns <= 2 * text.size() + 2; ++turns) {
        SourceSlice slice = source.Slice();
        const char16_t* token_text = nullptr;
        int length = 0;
        int flags = 0;
        const int code = HtmlTokenizer::NextTag(pushback, slice, token_text, length, attributes, flags,
                                                document_open, &tree);
        source.Consumed(slice);
        if ((code == kTokenWait || code == kTokenEndOfSlice) && !source.Arrive()) break;
    }
    return 0;
}
