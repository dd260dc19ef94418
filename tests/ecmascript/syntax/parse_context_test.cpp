/*
 * Tests the parse context as a whole: what it reports after a parse, how it records a syntax
 * error, and how it gives up its arena and memory. Most tests go through a helper that follows the
 * required order, arena first, then the outermost function, then the program. Syntax errors come
 * back as a result of 1, while running out of memory and some other failures are thrown as an int.
 * The last two tests stress that split with random input and with allocations made to fail one by
 * one.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "ecmascript/lexer/defined_name_list.h"
#include "ecmascript/parser/parse_context.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/syntax/syntax_arena.h"
#include "ecmascript/syntax/syntax_dump.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

// Parses the text in a context of its own; answers the parse result and
// leaves the context's facts in the out parameters.
int ParseWith(const std::u16string& source, DefinedNameList* names, std::string* tree = nullptr,
              bool* no_debug = nullptr, std::vector<int>* lines = nullptr) {
    // The segment borrows the caller's characters, so the source has to outlive the context.
    SourceSegment segment{source.data(), static_cast<int>(source.size())};
    ParseContext context(0, &segment, 1, names);
    context.BeginArena();
    BeginFunction(&context, nullptr, false);
    int result = ParseProgram(&context);
    // On a syntax error the function is left open and the out parameters keep whatever the caller
    // had in them.
    if (result != 0) return result;
    EndFunction(&context, nullptr);
    // The tree is turned into text here because its nodes are gone once the context is destroyed
    // on return.
    if (tree) *tree = DumpStatements(context.result);
    if (no_debug) *no_debug = context.no_debug;
    if (lines) {
        // Follows only the chain of top-level statements, so statements nested in a body do not
        // add their lines.
        for (const StatementNode* statement = context.result; statement; statement = statement->next)
            lines->push_back(statement->line);
    }
    return result;
}

// The directive is matched exactly: the second source differs only in its last letter, a small r.
TEST(ParseContext, NoDebugDirectiveSetsTheFlag) {
    ScriptTestEngine engine;
    bool no_debug = false;
    ASSERT_EQ(0, ParseWith(u"x; //$NO-DEBUGINFO-OR-DECOMPILER\ny", nullptr, nullptr, &no_debug));
    EXPECT_TRUE(no_debug);
    // The variable still holds true from the first parse, so a false afterwards proves that this
    // parse reported its own flag.
    ASSERT_EQ(0, ParseWith(u"x; //$NO-DEBUGINFO-OR-DECOMPILEr\ny", nullptr, nullptr, &no_debug));
    EXPECT_FALSE(no_debug);
}

// A name list that outlives one compilation carries #define names to the
// next script.
TEST(ParseContext, DefinedNamesPersistInTheCallersList) {
    // The first parse stores FAST in the list and the second finds it there, taking the first
    // branch. The third passes no list and takes the other branch, so the name did not linger
    // anywhere else in the engine.
    ScriptTestEngine engine;
    DefinedNameList names;
    std::string tree;
    ASSERT_EQ(0, ParseWith(u"#define FAST\n", &names));
    ASSERT_EQ(0, ParseWith(u"#ifdef FAST\na\n#else\nb\n#endif\n", &names, &tree));
    EXPECT_EQ("a;", tree);
    ASSERT_EQ(0, ParseWith(u"#ifdef FAST\na\n#else\nb\n#endif\n", nullptr, &tree));
    EXPECT_EQ("b;", tree);
}

TEST(ParseContext, StatementsCarryTheirLines) {
    ScriptTestEngine engine;
    std::vector<int> lines;
    ASSERT_EQ(0, ParseWith(u"a;\n\nif (b)\n  c;\nvar x;\nwhile (d) e\nreturn_;", nullptr, nullptr, nullptr, &lines));
    EXPECT_EQ((std::vector<int>{1, 3, 5, 6, 7}), lines);
}

// The error lies in the second segment, but the copy, offset and line all refer to the joined
// text.
TEST(ParseContext, RecordsTheSourceAroundASyntaxError) {
    ScriptTestEngine engine;
    std::u16string first = u"a = 1;\nb = (";
    std::u16string second = u"2 3);";
    SourceSegment segments[] = {{first.data(), static_cast<int>(first.size())},
                                {second.data(), static_cast<int>(second.size())}};
    ParseContext context(0, segments, 2, nullptr);
    context.BeginArena();
    BeginFunction(&context, nullptr, false);
    ASSERT_EQ(1, ParseProgram(&context));
    // An ASSERT, because the next line reads through this pointer.
    ASSERT_NE(nullptr, context.error_copy);
    EXPECT_EQ(u"a = 1;\nb = (2 3);", std::u16string(context.error_copy));
    // The first segment has 12 units and the lexer has read "2 3" from the second when the parser
    // gives up, so the offset is 12 + 3 = 15, just past the unexpected number.
    EXPECT_EQ(15, context.error_offset);
    EXPECT_EQ(2, context.error_line);
    // A context that has failed does not parse again: a further call throws.
    EXPECT_THROW(context.Parse(), int);
}

// The inner block exists to run the context's destructor before the check. EndFunction is left
// out, so the teardown also has to cope with a function that is still open.
TEST(ParseContext, TearDownRestoresTheEnginesArena) {
    ScriptTestEngine engine;
    ArenaRecord* outer = SyntaxArena::NewChain();
    SyntaxArena::Current() = outer;
    {
        std::u16string source = u"x = [1, 2, {a: 'b'}]";
        SourceSegment segment{source.data(), static_cast<int>(source.size())};
        ParseContext context(0, &segment, 1, nullptr);
        context.BeginArena();
        EXPECT_NE(outer, SyntaxArena::Current());
        BeginFunction(&context, nullptr, false);
        EXPECT_EQ(0, ParseProgram(&context));
    }
    EXPECT_EQ(outer, SyntaxArena::Current());
    // The test made this chain itself and frees it, then clears the pointer so that no later test
    // finds a freed arena.
    SyntaxArena::FreeChain(outer);
    SyntaxArena::Current() = nullptr;
}

TEST(ParseContext, EmptySourcesParse) {
    ScriptTestEngine engine;
    for (int count : {0, 1, 3}) {
        // Empty segments have a null pointer as well as a zero length, and a count of 0 gives no
        // segment at all.
        SourceSegment empty[3] = {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}};
        ParseContext context(0, empty, count, nullptr);
        context.BeginArena();
        BeginFunction(&context, nullptr, false);
        EXPECT_EQ(0, ParseProgram(&context));
        EXPECT_EQ(nullptr, context.result);
    }
    std::u16string broken = u"(";
    // An empty segment must be passed over and not taken for the end of input, or the open
    // parenthesis after it would go unseen. The offset 1 is the position behind that parenthesis.
    SourceSegment segments[] = {{nullptr, 0}, {broken.data(), 1}};
    ParseContext context(0, segments, 2, nullptr);
    context.BeginArena();
    BeginFunction(&context, nullptr, false);
    EXPECT_EQ(1, ParseProgram(&context));
    EXPECT_EQ(1, context.error_offset);
}

// Random sequences of script fragments, directives and stray characters
// parse or fail cleanly: no crash, no hang, no leak.
TEST(ParseContext, RandomFragmentsParseOrFailCleanly) {
    ScriptTestEngine engine;
    static const char* const kFragments[] = {
        "(", ")", "[", "]", "{", "}", ";", ",", "\n", " ", "a", "b1", "if", "else", "for", "in", "var", "function",
        "return", "continue", "break", "new", "delete", "typeof", "++", "--", "+", "/", "/=", "*", "=", "==", "?",
        ":", ".", "'s\\'", "\"t", "1", "0x", "1e", ".5", "/x/g", "/*", "*/", "//", "<!--", "#define A\n",
        "#ifdef A\n", "#else\n", "#endif\n", "\\u0061", "\\", "\u00e9", "\u2028", "switch", "case", "default",
        "try", "catch", "finally", "throw", "with", "do", "while", "goto", "this", "null", "true"};
    // A fixed seed repeats the same fragments on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(14);
    // The bounds of the distribution are inclusive, hence the minus one.
    std::uniform_int_distribution<int> pick(0, sizeof(kFragments) / sizeof(kFragments[0]) - 1);
    std::uniform_int_distribution<int> length(1, 60);
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i) text += kFragments[pick(random)];
        try {
            // A nonzero result is an ordinary syntax error and counts as a clean failure. A thrown
            // int is accepted only if it is -4000.
            if (ParseWith(Utf16(text), nullptr) == 0) ++parsed;
        } catch (int status) {
            EXPECT_EQ(-4000, status) << text;
        }
    }
    // Guards against a test that proves nothing because every round was rejected.
    EXPECT_GT(parsed, 0);
}

// The number of allocations left, counting the one that is to fail.
int GlobalAllocationsBeforeTheFailure = 0;

// Answers true exactly once, when the count reaches zero. Starting from 3, two allocations pass,
// the third fails, and later ones pass again because the count has gone negative.
bool FailWhenCountedDown(std::size_t) {
    return --GlobalAllocationsBeforeTheFailure == 0;
}

// Running out of memory anywhere in the lexer, the parser or the arena
// throws -2 and leaks nothing (the sanitizer build checks the leaks).
TEST(ParseContext, OutOfMemoryAnywhereThrowsAndFreesEverything) {
    // One engine serves all rounds, so each failure must leave it fit for the next parse.
    ScriptTestEngine engine;
    std::string text = "#define D\nvar a = [1, 2.5e3, 'x\\ny', /r(e)/g, {p: 1, 2: 3}];\n"
                       "function f(a, b) { for (var i in a) { try { g(i) } catch (e) { b += e } } return b }\n"
                       "x = function named() { return named; };\nlabel: while (x) if (y) break label; else z--\n";
    // Doubling four times gives 16 copies, which spreads the sweep over many more allocations.
    for (int i = 0; i < 4; ++i) text += text;
    std::u16string source = Utf16(text);
    bool finished = false;
    // Each round lets one more allocation succeed than the last. The sweep ends when a parse
    // completes, and the upper bound only stops a loop that would never get there.
    for (int fail_at = 1; !finished && fail_at < 100000; ++fail_at) {
        GlobalAllocationsBeforeTheFailure = fail_at;
        SetAllocationFailureHook(FailWhenCountedDown);
        try {
            EXPECT_EQ(0, ParseWith(source, nullptr));
            finished = true;
        } catch (int status) {
            EXPECT_EQ(-2, status) << "failing allocation " << fail_at;
        }
        // The hook is removed on both paths, so the code between rounds never meets a failing
        // allocation.
        SetAllocationFailureHook(nullptr);
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace velka
