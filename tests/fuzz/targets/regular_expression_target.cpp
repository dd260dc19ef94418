// Regular expressions as scripts bring them: a pattern compiled with
// fuzz-chosen flags (and once more as a literal ended by "/", as the lexer
// finds its extent), then searched for in a subject text from a chosen
// start, with search limits far below the engine's so that a run stays
// short.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "ecmascript/regexp/compiled_pattern.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

constexpr MatchLimits kLowLimits{int64_t{1} << 16, int64_t{1} << 12};

void CompileAndSearch(const std::u16string& pattern_text, const std::u16string& subject, int ignore_case,
                      int multiline, int start, bool as_literal) {
    CompiledPattern pattern;
    InitPattern(pattern);
    const char16_t* end = nullptr;
    try {
        if (CompilePattern(pattern, pattern_text.c_str(), as_literal ? &end : nullptr, ignore_case, multiline) == 0 &&
            !as_literal) {
            int* results = nullptr;
            int found = ExecutePattern(pattern, subject.data(), static_cast<int>(subject.size()), start, results,
                                       kLowLimits);
            if (found > 0) Deallocate(results);
        }
    } catch (int) {
        // Out of memory, or a search past its limits: the script's errors.
    }
    FreePattern(pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const unsigned flags = input.TakeChoice(3);
    const unsigned start_choice = input.TakeChoice(255);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    // The pattern ends at the first NUL; the subject is what follows it.
    const std::size_t split = text.find(u'\0');
    const std::u16string pattern = text.substr(0, split);
    const std::u16string subject = split == std::u16string::npos ? pattern : text.substr(split + 1);
    const int start = static_cast<int>(start_choice % (subject.size() + 1));
    CompileAndSearch(pattern, subject, flags & 1, (flags >> 1) & 1, start, false);
    CompileAndSearch(pattern, subject, flags & 1, (flags >> 1) & 1, start, true);
    return 0;
}
