#pragma once

#include <cstdint>

#include "ecmascript/lexer/defined_name_list.h"
#include "ecmascript/lexer/script_lexer.h"

namespace velka {

class ArenaRecord;
class ScriptObject;
class StatementNode;
struct FunctionInfo;

// The state of one compilation's parse: the lexer, the token reader's flags
// for semicolon insertion, the function records being built, the line stack
// of the statements and the syntax-error report.
class ParseContext {
public:
    // mode 1 parses a function body (return allowed at the top level), 0 a
    // program or eval text. Without a name list the context keeps its own.
    // Out of memory throws -2.
    ParseContext(int mode, const SourceSegment* segments, int count, DefinedNameList* names);
    ~ParseContext();
    ParseContext(const ParseContext&) = delete;
    ParseContext& operator=(const ParseContext&) = delete;

    // Saves the engine's current syntax arena and starts a fresh one; the
    // tear-down frees the fresh one (unless a cache took it) and restores.
    void BeginArena();

    // Parses; a syntax error or the stack limit throws the syntax-error status.
    void Parse();

    StatementNode* result = nullptr;  // the program's statements, in source order
    FunctionInfo* current_function = nullptr;
    int slash_mode = 0;
    bool newline = false;             // a line terminator came before the current token
    bool previous_semicolon = false;
    bool previous_operator = false;
    bool restricted = false;          // the next line terminator becomes ";"
    bool suppress_insertion = false;  // the next ++/-- may not start a statement
    int pushed_back = 0;
    ScriptLexer lexer;
    int function_depth;
    bool no_debug = false;
    ScriptObject* debug_info = nullptr;

    // Syntax-error report: a copy of the source around the error, the
    // error's offset in it and its line (-1: none recorded).
    char16_t* error_copy = nullptr;
    int error_offset = 0;
    int error_line = -1;

    std::int32_t* line_stack = nullptr;
    int line_count = 0;
    int line_capacity = 0;

    int function_counter = 0;

    // The parser's value and state stacks once they outgrow their first
    // storage; freed here when a thrown status leaves the parser early.
    void* AllocateParseStack(std::size_t size);
    void FreeParseStack(void* block);

private:
    ArenaRecord* saved_arena_ = nullptr;
    bool arena_begun_ = false;
    DefinedNameList own_names_;
    void* parse_stacks_[2] = {};
};

// 0 on success, 1 after a syntax error (its position recorded), 2 when the
// parser's stacks would pass 10000 entries. Out of memory throws -2; actions
// that reject a target throw the syntax-error status.
[[nodiscard]] int ParseProgram(ParseContext* context);

// The next token for the grammar, after #ifdef filtering and the automatic
// semicolon rules for line breaks.
int ReadToken(ParseContext* context, TokenValue* value);

// Records the lexer's position and line as the syntax error's place.
void RecordSyntaxError(ParseContext* context);

void PushLine(ParseContext* context);
std::int32_t PopLine(ParseContext* context);

// A terminated copy of the text in the syntax arena (length -1: up to its
// terminator).
const char16_t* CopyToArena(const char16_t* text, int length);

}  // namespace velka
