/*
 * Builds the code of one function: words are appended to a buffer, constants are pooled, and
 * forward jumps stay pending until FinishCode resolves them and makes the code object. Emit
 * simplifies as it goes, merging a new instruction into the previous one where last_opcode_
 * allows. Constants are found by a linear search at first and through hash buckets once there are
 * 30. Contexts are reused: Acquire takes the spare held by the engine, and Release resets a
 * context and puts it back, or destroys it when the place is taken.
 */
#include "ecmascript/compiler/compile_context.h"

#include <bit>
#include <cmath>
#include <new>

#include "core/allocation.h"
#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/compiler/compile_error.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Tables above this many entries are freed at reset instead of kept.
constexpr std::int32_t kKeptTableEntries = 200;
// Pool size at which the buckets are first built; a shorter pool is searched from end to end.
constexpr std::int32_t kIndexFrom = 30;
// From this size on the buckets are no longer enlarged, though new constants are still entered in
// them.
constexpr std::int32_t kIndexRebuildLimit = 300;
// From this size on FindConstant gives up, so a repeated constant is simply pooled again. That
// costs space but stays correct.
constexpr std::int32_t kSearchLimit = 301;

template <typename Vector>
void Empty(Vector& vector) {
    if (vector.count > kKeptTableEntries) vector.Clear();
    vector.count = 0;
}

// Strings with tag bits in their header do not count as plain and match only by identity.
bool IsPlainString(const void* reference) {
    HeaderWord header = *HeaderOfCell(reference);
    return HeaderCellType(header) == CellType::kString && (header & kHeaderTagMask) == 0;
}

// Strings hash by length and their first four characters, so equal text in different cells meets
// in one bucket; anything else hashes by address. For "ab" the hash is 2 ^ 97 ^ (98 << 3) = 883.
std::uintptr_t ConstantHash(const void* reference) {
    if (!reference || HeaderCellType(*HeaderOfCell(reference)) != CellType::kString)
        return reinterpret_cast<std::uintptr_t>(reference);
    auto* string = static_cast<const StringValue*>(reference);
    const char16_t* chars = StringChars(string);
    std::uint32_t n = string->length;
    std::uintptr_t hash = n;
    if (n >= 1) hash ^= chars[0];
    if (n >= 2) hash ^= static_cast<std::uintptr_t>(chars[1]) << 3;
    if (n >= 3) hash ^= static_cast<std::uintptr_t>(chars[2]) << 6;
    if (n >= 4) hash ^= static_cast<std::uintptr_t>(chars[3]) << 9;
    return hash;
}

bool SameConstant(const void* pooled, const void* reference) {
    if (pooled == reference) return true;
    // A null object constant matches only itself.
    if (!pooled || !reference) return false;
    return IsPlainString(reference) && IsPlainString(pooled) &&
           StringsEqual(static_cast<const StringValue*>(pooled), static_cast<const StringValue*>(reference));
}

}  // namespace

CompileContext::~CompileContext() {
    words_.Clear();
    labels_.Clear();
    patches_.Clear();
    constants_.Clear();
    lines_.Clear();
    buckets_.Clear();
}

// The spare is taken out of its slot while in use, so a compile started during another one gets a
// context of its own.
CompileContext* CompileContext::Acquire(std::int32_t program_number) {
    CompileContext*& spare = EngineState().spare_compile_context;
    CompileContext* context = spare;
    if (context) {
        spare = nullptr;
    } else {
        context = new (AllocateOrThrow(sizeof(CompileContext))) CompileContext();
    }
    context->program_number = program_number;
    return context;
}

// Null is accepted. The reset comes first, so a context waiting as the spare holds nothing of the
// finished compile.
void CompileContext::Release(CompileContext* context) {
    if (!context) return;
    context->Reset();
    CompileContext*& spare = EngineState().spare_compile_context;
    if (!spare) {
        spare = context;
        return;
    }
    // The context was built by placement new in engine memory, so it is destroyed and freed in two
    // steps.
    context->~CompileContext();
    Deallocate(context);
}

void CompileContext::FreeSpare() {
    CompileContext*& spare = EngineState().spare_compile_context;
    if (!spare) return;
    spare->~CompileContext();
    Deallocate(spare);
    spare = nullptr;
}

void CompileContext::Reset() {
    Empty(words_);
    Empty(labels_);
    Empty(patches_);
    Empty(constants_);
    Empty(lines_);
    buckets_.Clear();
    completion = nullptr;
    no_line_information = false;
    lines_dropped_ = false;
    last_opcode_ = -1;
}

void CompileContext::Append(std::uint32_t word) {
    if (words_.count >= words_.capacity || !words_.items) EnsureSpace();
    words_.items[words_.count++] = word;
}

void CompileContext::Emit(std::uint32_t word) {
    Opcode opcode = InstructionOpcode(word);
    if (last_opcode_ >= 0) {
        auto last = static_cast<Opcode>(last_opcode_);
        // After a PUSH_DOUBLE this is a raw half of the number, but no rule below changes the
        // previous word in that case.
        std::uint32_t& previous = words_.items[words_.count - 1];
        switch (opcode) {
        case Opcode::kToString:
        case Opcode::kToNumber:
        case Opcode::kToBoolean:
        case Opcode::kToPrimitive:
            if (last == opcode) return;
            break;
        case Opcode::kToObject:
            // The value may stay primitive only when both conversions allow it.
            if (last == opcode) {
                // Both words have the same opcode, so the AND can only clear argument bits that
                // one of them lacks.
                previous &= word;
                return;
            }
            break;
        case Opcode::kToPropertyKey:
            // A non-negative integer literal already serves as a key; a negative one still needs
            // the conversion.
            if (last == opcode || (last == Opcode::kPushInt && InstructionS24(previous) >= 0)) return;
            break;
        case Opcode::kNegate:
            // 0 stays as it is so that -0 remains negative zero.
            if (last == Opcode::kPushInt) {
                std::int32_t value = InstructionS24(previous);
                // PUSH_INT 5 with NEGATE becomes PUSH_INT -5. The lowest value is left alone
                // because 8388608 does not fit in 24 signed bits.
                if (value != 0 && value != -8388608) {
                    previous = SignedInstruction(Opcode::kPushInt, -value);
                    return;
                }
            }
            break;
        default: break;
        }
    }
    Append(word);
    last_opcode_ = static_cast<int>(opcode);
}

// Leaves last_opcode_ alone, so after a double it still names PUSH_DOUBLE and a data word is not
// taken for an instruction.
void CompileContext::EmitRaw(std::uint32_t word) {
    Append(word);
}

void CompileContext::EmitConstant(Opcode opcode, std::uint32_t index) {
    if (index > kArgumentLimit) CompileError(kCompileErrorTooLarge);
    Emit(opcode, index);
}

void CompileContext::EmitNumber(double value) {
    // Fractions, NaN, infinities, integers outside 24 signed bits and -0 take the long form, low
    // half first: 1.5 gives the words 0 and 0x3FF80000.
    if (std::isfinite(value) && value == std::floor(value) && value >= -8388608 && value <= 8388607 &&
        !(value == 0 && std::signbit(value))) {
        EmitSigned(Opcode::kPushInt, static_cast<std::int32_t>(value));
        return;
    }
    auto bits = std::bit_cast<std::uint64_t>(value);
    Emit(Opcode::kPushDouble);
    EmitRaw(static_cast<std::uint32_t>(bits));
    EmitRaw(static_cast<std::uint32_t>(bits >> 32));
}

int CompileContext::NewLabel() {
    // -1 marks a label that has no position yet.
    labels_.Push(-1);
    return labels_.count - 1;
}

void CompileContext::PlaceLabel(int label) {
    labels_.items[label] = words_.count;
    // A jump may land here without running the instruction before, so the next one must not be
    // merged into it or dropped because of it.
    last_opcode_ = -1;
}

void CompileContext::EmitJumpTo(int label, Opcode forward, Opcode backward) {
    std::int32_t position = labels_.items[label];
    if (position >= 0) {
        // The distance counts from the word after the jump: a jump at 10 to a label at 4 gets 7,
        // and 11 - 7 = 4.
        std::uint32_t distance = static_cast<std::uint32_t>(words_.count - position + 1);
        if (distance > kArgumentLimit) CompileError(kCompileErrorTooLarge);
        Emit(backward, distance);
        return;
    }
    // Noted before the jump is emitted, so the count is the index of its word; no peephole rule
    // drops a jump. Its argument holds the label number until FinishCode replaces it.
    patches_.Push(words_.count);
    Emit(forward, static_cast<std::uint32_t>(label));
}

void CompileContext::EmitJump(int label) {
    EmitJumpTo(label, Opcode::kJump, Opcode::kJumpBack);
}

void CompileContext::EmitJumpIfFalse(int label) {
    // A NOT just before the jump is removed and the opposite condition tested instead.
    if (last_opcode_ == static_cast<int>(Opcode::kNot)) {
        --words_.count;
        // The opcode before the NOT was not remembered, so merging has to stop here.
        last_opcode_ = -1;
        EmitJumpTo(label, Opcode::kJumpIfTrue, Opcode::kJumpBackIfTrue);
        return;
    }
    EmitJumpTo(label, Opcode::kJumpIfFalse, Opcode::kJumpBackIfFalse);
}

void CompileContext::EmitJumpIfTrue(int label) {
    if (last_opcode_ == static_cast<int>(Opcode::kNot)) {
        --words_.count;
        last_opcode_ = -1;
        EmitJumpTo(label, Opcode::kJumpIfFalse, Opcode::kJumpBackIfFalse);
        return;
    }
    EmitJumpTo(label, Opcode::kJumpIfTrue, Opcode::kJumpBackIfTrue);
}

void CompileContext::EmitCallFinally(int label) {
    EmitJumpTo(label, Opcode::kCallFinally, Opcode::kCallFinallyBack);
}

void CompileContext::EmitTry(int label) {
    EmitJumpTo(label, Opcode::kTry, Opcode::kTry);
}

void CompileContext::EnsureSpace() {
    if (words_.items && words_.capacity - words_.count >= 100) return;
    // The capacity grows from 0 to 100, 300, 700 and so on, which keeps the copying rare.
    words_.Resize(2 * (words_.capacity + 50));
}

std::uint32_t CompileContext::FindConstant(void* reference) const {
    std::int32_t count = constants_.count;
    if (count >= kSearchLimit) return UINT32_MAX;
    std::uint32_t from = 0;
    std::uint32_t to = static_cast<std::uint32_t>(count);
    // Without buckets the whole pool is searched; with them only the index range of the bucket for
    // this hash.
    if (buckets_.count) {
        std::uint32_t bucket = static_cast<std::uint32_t>(ConstantHash(reference) % (buckets_.count / 2));
        from = buckets_.items[2 * bucket];
        to = buckets_.items[2 * bucket + 1];
    }
    for (std::uint32_t i = from; i < to; ++i) {
        if (SameConstant(constants_.items[i], reference)) return i;
    }
    return UINT32_MAX;
}

void CompileContext::IndexConstant(std::uint32_t index) {
    std::uint32_t bucket = static_cast<std::uint32_t>(ConstantHash(constants_.items[index]) % (buckets_.count / 2));
    std::uint32_t& from = buckets_.items[2 * bucket];
    std::uint32_t& to = buckets_.items[2 * bucket + 1];
    // An equal pair marks an empty bucket. Otherwise the range is widened: a bucket with constants
    // 3 and 9 gets 3 to 10, and a search also passes the constants of other buckets between them,
    // which is why FindConstant still compares each one.
    if (from == to) {
        from = index;
        to = index + 1;
        return;
    }
    if (index < from) from = index;
    if (index + 1 > to) to = index + 1;
}

void CompileContext::RebuildIndex() {
    std::int32_t bucket_count = 3 * constants_.count;
    buckets_.SetCount(2 * bucket_count);
    // IndexConstant takes equal bounds for an empty bucket, so old bounds must not survive.
    for (std::int32_t i = 0; i < 2 * bucket_count; ++i) buckets_.items[i] = 0;
    for (std::int32_t i = 0; i < constants_.count; ++i) IndexConstant(static_cast<std::uint32_t>(i));
}

std::uint32_t CompileContext::AddConstant(void* reference) {
    std::uint32_t found = FindConstant(reference);
    if (found != UINT32_MAX) return found;
    if (static_cast<std::uint32_t>(constants_.count) > kArgumentLimit) CompileError(kCompileErrorTooLarge);
    constants_.Push(reference);
    auto index = static_cast<std::uint32_t>(constants_.count - 1);
    std::int32_t count = constants_.count;
    // With 30 constants 90 buckets are made; the next rebuild comes at 46, when 90 is less than 2
    // * 46. A rebuild enters the new constant too, so IndexConstant is needed only when there is
    // none.
    if (count >= kIndexFrom && count < kIndexRebuildLimit && (!buckets_.count || buckets_.count / 2 < 2 * count))
        RebuildIndex();
    else if (buckets_.count)
        IndexConstant(index);
    return index;
}

// Once dropped, the lines stay off for the rest of the function, as a partial table would give
// wrong positions.
void CompileContext::DropLines() {
    lines_.Clear();
    lines_dropped_ = true;
}

void CompileContext::EmitLine(int line) {
    // Line -1 means no line and is skipped; other negative lines, and lines or positions above
    // 0xFFFF, drop the whole table.
    if (no_line_information || lines_dropped_ || line == -1) return;
    if (line > 0xFFFF || line < 0 || words_.count > 0xFFFF) {
        DropLines();
        return;
    }
    lines_.Push(LineEntry(static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(words_.count)));
}

CodeObject* CompileContext::FinishCode(ScriptObject* debug_info, std::int32_t function_index) {
    for (std::int32_t i = patches_.count - 1; i >= 0; --i) {
        std::int32_t at = patches_.items[i];
        std::uint32_t& word = words_.items[at];
        std::int32_t position = labels_.items[InstructionU24(word)];
        // Counted from the word after the jump: a jump at 10 to a label at 15 gets 4. A label
        // never placed still has position -1 and ends in the no-target error.
        std::int64_t offset = static_cast<std::int64_t>(position) - at - 1;
        if (position < 0 || offset < 0) CompileError(kCompileErrorNoTarget);
        if (offset > kArgumentLimit) CompileError(kCompileErrorTooLarge);
        word = Instruction(InstructionOpcode(word), static_cast<std::uint32_t>(offset));
    }
    // The patched words now hold offsets, which must not be read as label numbers again.
    patches_.count = 0;
    // Code may have grown past the limit after the last EmitLine, so the size is tested once more.
    if (words_.count > 0xFFFF) DropLines();
    bool with_lines = !lines_dropped_ && !no_line_information;
    return NewCodeObject({words_.items, static_cast<std::uint32_t>(words_.count), constants_.items,
                          static_cast<std::uint32_t>(constants_.count), lines_.items,
                          with_lines ? static_cast<std::uint32_t>(lines_.count) : 0u, debug_info, function_index,
                          program_number});
}

}  // namespace velka
