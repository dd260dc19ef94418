#pragma once

#include <cstdint>

namespace velka {

class CompileContext;
class IdentifierNode;
struct CompileScope;
struct InternedName;

// How the code reaches a variable: by slot (LOAD_LOCAL / STORE_LOCAL) when
// the walk outwards ends at a function that declares it and keeps its
// variables in slots; by name otherwise.
void LoadVariable(CompileContext& context, const IdentifierNode* identifier, CompileScope* scope);
void StoreVariable(CompileContext& context, const IdentifierNode* identifier, CompileScope* scope);
bool IsLocal(const IdentifierNode* identifier, CompileScope* scope);
// The slot-accessed functions passed before a function that accesses its
// variables by name (and before a scope object unless going through them).
std::uint32_t FunctionLevels(CompileScope* scope, bool through_scope_objects);

// An instruction with a name constant and a skip count; the _DYN form with
// index and count pushed first when they do not fit 16 and 8 bits.
void EmitNameAccess(CompileContext& context, int opcode, InternedName* name, std::uint32_t skip);
// DECLARE_VAR of the name with the given DontEnum/DontDelete bits.
void EmitDeclare(CompileContext& context, InternedName* name, std::uint32_t attribute_bits);
// PUSH_STRING of the name's text.
void EmitNameString(CompileContext& context, const InternedName* name);

// Compiler temporaries: names no script can spell, in slots of the
// function, by name, or as global properties in top-level code.
IdentifierNode* AllocTemp(CompileContext& context, CompileScope* scope);
void FreeTemp(CompileContext& context, IdentifierNode* temp, CompileScope* scope);

// break (kind 1), continue (kind 0) and return (kind 6): the clean-up of
// every region passed and the jump to the target.
void EmitJumpOut(CompileContext& context, CompileScope* scope, int kind, InternedName* label);

}  // namespace velka
