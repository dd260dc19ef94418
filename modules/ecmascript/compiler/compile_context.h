#pragma once

#include <cstdint>

#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/values/engine_vector.h"

namespace velka {

class IdentifierNode;
class ScriptObject;
struct CodeObject;

// The working state of compiling one function: instruction words with their
// labels and pending jumps, the constant pool, the line table. Contexts are
// pooled: the engine keeps one spare.
class CompileContext {
public:
    ~CompileContext();

    static CompileContext* Acquire(std::int32_t program_number);
    static void Release(CompileContext* context);
    // Deletes the spare context (a collection the host asked for).
    static void FreeSpare();

    void Reset();

    // Appends an instruction word under the peephole rules.
    void Emit(std::uint32_t word);
    void Emit(Opcode opcode, std::uint32_t argument = 0) { Emit(Instruction(opcode, argument)); }
    void EmitSigned(Opcode opcode, std::int32_t argument) { Emit(SignedInstruction(opcode, argument)); }
    // A word that is not an instruction (the halves of a PUSH_DOUBLE).
    void EmitRaw(std::uint32_t word);
    // An opcode with a constant index argument; compile error 5 beyond 24 bits.
    void EmitConstant(Opcode opcode, std::uint32_t index);
    // PUSH_INT when the value fits, else PUSH_DOUBLE.
    void EmitNumber(double value);

    int NewLabel();
    void PlaceLabel(int label);
    void EmitJump(int label);
    void EmitJumpIfFalse(int label);
    void EmitJumpIfTrue(int label);
    void EmitCallFinally(int label);
    // TRY with its handler label (always ahead).
    void EmitTry(int label);
    // Grows the buffer when fewer than 100 words are free.
    void EnsureSpace();

    std::uint32_t AddConstant(void* reference);
    void EmitLine(int line);

    // Patches the pending jumps and makes the code object.
    CodeObject* FinishCode(ScriptObject* debug_info, std::int32_t function_index);

    std::uint32_t Count() const { return static_cast<std::uint32_t>(words_.count); }
    int LastOpcode() const { return last_opcode_; }

    IdentifierNode* completion = nullptr;
    std::int32_t program_number = 0;
    bool no_line_information = false;

private:
    void EmitJumpTo(int label, Opcode forward, Opcode backward);
    void Append(std::uint32_t word);
    std::uint32_t FindConstant(void* reference) const;
    void RebuildIndex();
    void IndexConstant(std::uint32_t index);
    void DropLines();

    EngineVector<std::uint32_t> words_;
    EngineIntVector labels_;
    EngineIntVector patches_;
    int last_opcode_ = -1;
    EnginePointerVector constants_;
    EngineVector<std::uint32_t> lines_;
    // Per bucket: smallest and one past the largest index of its constants.
    EngineVector<std::uint32_t> buckets_;
    bool lines_dropped_ = false;
};

// A context from the pool that goes back to it however the compile ends.
class PooledCompileContext {
public:
    explicit PooledCompileContext(std::int32_t program_number) : context_(CompileContext::Acquire(program_number)) {}
    ~PooledCompileContext() { CompileContext::Release(context_); }
    PooledCompileContext(const PooledCompileContext&) = delete;
    PooledCompileContext& operator=(const PooledCompileContext&) = delete;

    CompileContext& operator*() { return *context_; }

private:
    CompileContext* context_;
};

}  // namespace velka
