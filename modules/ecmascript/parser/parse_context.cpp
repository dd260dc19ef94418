/*
 * Feeds the grammar parser its tokens and keeps the state of one parse: the syntax arena, the line
 * stack, the spare parser stacks and the error report. Tokens go from the lexer through
 * FetchToken, which drops those in inactive sections, to ReadToken, which turns line breaks into
 * flags or inserted semicolons. ReadToken judges a token by flags left from the one before, so
 * tokens must be read in order. What a thrown status leaves behind is released by the destructor.
 */
#include "ecmascript/parser/parse_context.h"

#include <cstring>
#include <string>

#include "core/allocation.h"
#include "core/status.h"
#include "ecmascript/lexer/script_token.h"
#include "ecmascript/syntax/syntax_arena.h"
#include "ecmascript/syntax/syntax_error_status.h"

namespace velka {

// The lexer is started in the body because own_names_ is declared after it and must be constructed
// before its address is of use. Mode 1 starts function_depth at 0, other modes at -1.
ParseContext::ParseContext(int mode, const SourceSegment* segments, int count, DefinedNameList* names)
    : function_depth(mode == 1 ? 0 : -1) {
    lexer.Start(segments, count, this, names ? names : &own_names_);
}

// Frees whichever chain is current now, not a remembered one, so code that keeps the tree must
// first take it out of SyntaxArena::Current(). Contexts that nest must end in reverse order, or
// the wrong arena is restored.
ParseContext::~ParseContext() {
    Deallocate(error_copy);
    if (arena_begun_) {
        SyntaxArena::FreeChain(SyntaxArena::Current());
        SyntaxArena::Current() = saved_arena_;
    }
    Deallocate(line_stack);
    for (void* block : parse_stacks_) Deallocate(block);
}

void ParseContext::BeginArena() {
    saved_arena_ = SyntaxArena::Current();
    SyntaxArena::Current() = nullptr;
    // Set before NewChain, with the current arena already null: should NewChain throw, the
    // destructor restores the saved arena instead of freeing it.
    arena_begun_ = true;
    SyntaxArena::Current() = SyntaxArena::NewChain();
}

void ParseContext::Parse() {
    if (ParseProgram(this) != 0) ThrowStatus(kStatusSyntaxError);
}

void* ParseContext::AllocateParseStack(std::size_t size) {
    void* block = AllocateOrThrow(size);
    for (void*& slot : parse_stacks_) {
        if (!slot) {
            slot = block;
            return block;
        }
    }
    // The parser holds at most its old and its new stack at once.
    Deallocate(block);
    ThrowStatus(kStatusWrongState);
}

void ParseContext::FreeParseStack(void* block) {
    for (void*& slot : parse_stacks_) {
        // Emptying the slot makes it available again and keeps the destructor from freeing the
        // block twice.
        if (slot == block) slot = nullptr;
    }
    Deallocate(block);
}

namespace {

// The tokens after which a "++" or "--" on a new line continues the
// expression instead of starting a statement.
bool IsOperatorToken(int token) {
    switch (token) {
    case '%':
    case '&':
    case '*':
    case '+':
    case ',':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '^':
    case '|':
        return true;
    default:
        // Relies on the order of the token codes: whatever lies between these two counts as an
        // operator.
        return token >= kTokenPlusAssign && token <= kTokenUnsignedShift;
    }
}

int FetchToken(ParseContext* context, TokenValue* value) {
    // Zero means nothing is pushed back. A pushed-back token leaves *value untouched.
    if (context->pushed_back) {
        int token = context->pushed_back;
        context->pushed_back = 0;
        return token;
    }
    ScriptLexer& lexer = context->lexer;
    int token;
    // The grammar may change slash_mode between tokens, so it is copied before each read. The end
    // token stops the loop even in an inactive section, which may never be closed.
    do {
        lexer.slash_mode = context->slash_mode;
        token = lexer.NextToken();
    } while (!lexer.active && token != kTokenEnd);
    *value = lexer.value;
    return token;
}

}  // namespace

int ReadToken(ParseContext* context, TokenValue* value) {
    int token = FetchToken(context, value);
    if (context->restricted) {
        context->restricted = false;
        if (token == kTokenLineTerminator) token = ';';
    } else {
        context->newline = false;
        while (token == kTokenLineTerminator) {
            context->newline = true;
            token = FetchToken(context, value);
        }
        // For "a", a line break, then "++b", this call returns ";" and the next returns the "++"
        // held back. That call clears newline first, so the same "++" is not split off again.
        if (context->newline && (token == kTokenIncrement || token == kTokenDecrement) &&
            !context->previous_semicolon && !context->previous_operator && !context->suppress_insertion) {
            // A ++ or -- at the start of a line begins a new statement.
            context->pushed_back = token;
            token = ';';
        }
    }
    // These describe the token handed out, so an inserted ";" counts as a semicolon for the next
    // call.
    context->previous_semicolon = token == ';';
    context->previous_operator = IsOperatorToken(token);
    context->suppress_insertion = false;
    return token;
}

void RecordSyntaxError(ParseContext* context) {
    Deallocate(context->error_copy);
    // Cleared before the copy is made, so that a throw there does not leave the destructor a freed
    // pointer.
    context->error_copy = nullptr;
    context->error_copy = context->lexer.CopyCurrentSegment(&context->error_offset);
    context->error_line = context->lexer.line;
}

void PushLine(ParseContext* context) {
    if (context->line_count == context->line_capacity) {
        int capacity = context->line_capacity ? context->line_capacity * 2 : 16;
        auto* grown = static_cast<std::int32_t*>(AllocateOrThrow(capacity * sizeof(std::int32_t)));
        if (context->line_count) std::memcpy(grown, context->line_stack, context->line_count * sizeof(std::int32_t));
        // The old stack goes only after the new one is allocated and filled; a failed allocation
        // leaves it intact.
        Deallocate(context->line_stack);
        context->line_stack = grown;
        context->line_capacity = capacity;
    }
    context->line_stack[context->line_count++] = context->lexer.line;
}

// An empty stack gives -1 and stays empty.
std::int32_t PopLine(ParseContext* context) {
    return context->line_count > 0 ? context->line_stack[--context->line_count] : -1;
}

const char16_t* CopyToArena(const char16_t* text, int length) {
    std::size_t count = length < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(length);
    auto* copy = static_cast<char16_t*>(SyntaxArena::Allocate((count + 1) * sizeof(char16_t)));
    std::memcpy(copy, text, count * sizeof(char16_t));
    copy[count] = 0;
    return copy;
}

}  // namespace velka
