// The CSS tokenizer over style-sheet text in pieces of fuzz-chosen sizes
// (the data blocks of a loaded sheet), with the media words switched on
// as an @media rule switches them: every token taken to the end of input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "css_pieces.h"
#include "fuzz_input.h"
#include "style/parser/css_source_text.h"
#include "style/parser/css_tokenizer.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> piece_choices = input.TakeChoices(4);
    const bool media_words = input.TakeFlag();
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    const fuzz::CssPieces pieces(text, fuzz::PieceSizes(piece_choices, text.size(), 64));

    CssSourceText source;
    for (int i = 0; i < pieces.Count(); ++i)
        if (source.AddSegment(pieces.Starts()[i], pieces.Lengths()[i]) != 0) return 0;
    CssTokenizer tokenizer(&source);
    tokenizer.SetMediaWords(media_words);
    CssTokenValue value;
    tokenizer.SetValueRecord(&value);
    // Every token takes at least one character, and the end comes once.
    for (std::size_t tokens = 0; tokens <= text.size() + 1; ++tokens) {
        if (tokenizer.NextToken() == kCssTokenEndOfInput) return 0;
    }
    std::fprintf(stderr, "css tokenizer: more tokens than characters\n");
    std::abort();
}
