/*
 * Exercises the compiler's entry points from source text to finished code: constant pooling,
 * syntax error reports, line tables, the tree cache, function templates and running out of memory.
 * Whole programs go through the fixture's Compile, which turns a thrown status into a null result
 * plus status_ and leaves the error text in report_ for Message to read. The tests for eval code
 * and for function bodies call their own entry points and see the thrown int directly. Many
 * expectations are exact listings, counts or constant indices, so a change in instruction choice
 * or constant order fails here even if scripts behave the same.
 */
#include "ecmascript/compiler/compile_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler/compiler_test_support.h"
#include "core/allocation.h"
#include "ecmascript/bytecode/code_disassembler.h"
#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/compiler/tree_cache.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/values/name_table.h"
#include "engine_fixture.h"
#include "syntax/script_test_support.h"
#include "tests/core/failing_allocations.h"

namespace velka {
namespace {

// Owns the source text, the report and the programs of one test. A test may hold several programs
// at once, since a later Compile replaces the source but leaves earlier programs alive.
class CompileDriverTest : public EngineTest {
protected:
    // Programs are deleted first, before the base fixture takes down its own state.
    void TearDown() override {
        for (CompiledProgram* program : programs_) delete program;
        EngineTest::TearDown();
    }

    // Compiles and keeps the program until the test ends; null after a
    // thrown status, which goes to status_.
    CompiledProgram* Compile(const std::string& text, bool keep_source = true, const char16_t* kind = nullptr,
                             const char16_t* origin = nullptr) {
        source_ = Utf16(text);
        segment_ = {source_.data(), static_cast<int>(source_.size())};
        ProgramSource request;
        request.segments = &segment_;
        request.count = 1;
        request.keep_source = keep_source;
        request.kind = kind;
        request.origin = origin;
        try {
            // When CompileProgram throws, push_back is not reached, so programs_ holds finished
            // programs only. Just int statuses are caught; an exception of another type would
            // escape and fail the test.
            programs_.push_back(CompileProgram(request, &report_));
            status_ = 0;
            return programs_.back();
        } catch (int status) {
            status_ = status;
            return nullptr;
        }
    }

    // Reads up to the terminating zero and narrows each unit to a char, which is enough for the
    // ASCII messages compared here.
    std::string Message() const {
        std::string text;
        for (const char16_t* c = report_.text; *c; ++c) text += static_cast<char>(*c);
        return text;
    }

    static std::uint32_t ConstantCount(const CompiledProgram* program) {
        // A program without constants may have no constant array, which counts as zero.
        return program->code->constants ? program->code->constants->count : 0;
    }

    std::u16string source_;
    // Points into source_, so the two are always replaced together.
    SourceSegment segment_{};
    // Compile does not reset the report, so a subject set beforehand is still there when the
    // message is built.
    SyntaxErrorReport report_;
    int status_ = 0;
    std::vector<CompiledProgram*> programs_;
};

TEST_F(CompileDriverTest, EqualStringsShareAConstantButAPatternHasItsOwn) {
    CompiledProgram* program = Compile("x = '/a/'; y = '/a/'; z = /a/;");
    ASSERT_NE(program, nullptr);
    // x, "/a/", y, z and the pattern text.
    EXPECT_EQ(ConstantCount(program), 5u);
    // Both string pushes print the same text as the pattern, so only the constant count shows that
    // the pattern's text has an entry of its own.
    EXPECT_EQ(
        DisassembleCode(program->code),
        "0 PUSH_STRING \"/a/\"\n1 PUT_VAR x 0\n2 PUSH_STRING \"/a/\"\n3 PUT_VAR y 0\n4 PUSH_REGEXP /a/\n"
        "5 PUT_VAR z 0\n6 PUSH_UNDEFINED\n7 RETURN\n");
}

// Builds an array literal of distinct strings followed by the first few again: ArrayOfStrings(2,
// 1) gives x = ['s0','s1','s0',0];. The closing 0 takes up the last comma and adds no constant.
std::string ArrayOfStrings(int count, int repeated) {
    std::string text = "x = [";
    for (int i = 0; i < count; ++i) text += "'s" + std::to_string(i) + "',";
    for (int i = 0; i < repeated; ++i) text += "'s" + std::to_string(i) + "',";
    return text + "0];";
}

TEST_F(CompileDriverTest, ThePoolFindsRepeatsThroughItsIndexUpTo300Entries) {
    CompiledProgram* program = Compile(ArrayOfStrings(299, 299));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(ConstantCount(program), 300u);  // x and 299 strings
    // From 301 entries on every addition appends.
    program = Compile(ArrayOfStrings(400, 1));
    ASSERT_NE(program, nullptr);
    // x and 400 distinct strings make 401 entries; the repeated 's0' comes after the pool has
    // passed 300, so it is appended once more instead of being found.
    EXPECT_EQ(ConstantCount(program), 402u);
}

struct FailingCase {
    const char* source;
    const char* reason;
};

TEST_F(CompileDriverTest, CodeGeneratorErrorsAreSyntaxErrorsWithoutAPosition) {
    const FailingCase cases[] = {
        {"break;", "break outside any loop"},
        {"x: while (1) { function f() { break x; } }", "label of another function"},
        {"L: M: while (a) continue L;", "continue to a label not directly on the loop"},
        {"L: { L: x(); }", "label repeating an enclosing label"},
        {"goto M;", "goto to a label that is never placed"},
        // A goto into or out of a with, try, catch or finally block would skip
        // the pushing or popping of its scope object, handler or return address.
        {"goto L; with (o) { L: x(); }", "goto into a with block"},
        {"with (o) { goto L; } L: x();", "goto out of a with block"},
        {"try { L: x(); } catch (e) {} goto L;", "goto back into a try block"},
        {"try { goto L; } finally { y(); } L: x();", "goto out of a try block with finally"},
        {"try { x(); } catch (e) { goto L; } L: y();", "goto out of a catch block"},
        {"try { x(); } finally { goto L; } L: y();", "goto out of a finally block"},
        {"try { goto L; } finally { y(); } try { L: x(); } finally { z(); }", "goto between two try blocks"},
        {"function f() { with (o) { L: x(); } goto L; }", "goto into a with block of a function"},
        {"f() = 1;", "assignment to a call"},
        {"[a, f()] = b;", "destructuring into a call"},
    };
    // These sources parse, and the code generator refuses them later, when no source position is
    // at hand. That is why one fixed message fits every case.
    for (const FailingCase& c : cases) {
        EXPECT_EQ(Compile(c.source), nullptr) << c.reason;
        EXPECT_EQ(status_, -4000) << c.reason;
        EXPECT_EQ(Message(), "Syntax error  (unknown source location)") << c.reason;
    }
    // The permitted neighbours of the cases above: continue to the label directly on the loop, a
    // label reused after its first statement has ended, and jumps that stay inside one with, try,
    // catch or finally block.
    EXPECT_NE(Compile("L: M: while (a) continue M;"), nullptr);
    EXPECT_NE(Compile("L: { M: x(); } L: y();"), nullptr);
    EXPECT_NE(Compile("with (o) { L: x(); if (a) goto L; } M: y(); goto M;"), nullptr);
    EXPECT_NE(Compile("try { goto L; L: x(); } catch (e) { M: y(); goto M; } finally { N: z(); goto N; }"), nullptr);
}

TEST_F(CompileDriverTest, ASyntaxErrorNamesItsLineScriptAndOrigin) {
    report_.subject = "while loading";
    EXPECT_EQ(Compile("a = 1;\nb = 2;\r\nc = = 3;\r\nd = 4;", true, u"inline", u"http://host/page"), nullptr);
    EXPECT_EQ(status_, -4000);
    EXPECT_EQ(Message(),
              "Syntax error while loading: line 3 of inline script at http://host/page : \r\n"
              "c = = 3;\r\n"
              "------^");
}

TEST_F(CompileDriverTest, TheExcerptKeepsAtMost60Characters) {
    // 6 + 70 + 1 = 77 characters, so the excerpt has to be cut.
    std::string line = "x = = " + std::string(70, 'a') + ";";
    EXPECT_EQ(Compile(line), nullptr);
    std::string message = Message();
    // The excerpt lies between the first and the second line break of the message.
    std::string excerpt = message.substr(message.find("\r\n") + 2);
    excerpt = excerpt.substr(0, excerpt.find("\r\n"));
    EXPECT_EQ(excerpt.size(), 60u) << message;
    EXPECT_EQ(message.find("Syntax error : line 1 : \r\n"), 0u) << message;
}

TEST_F(CompileDriverTest, EvalCodeReportsInCallToEval) {
    std::u16string text = u"a b";
    SourceSegment segment{text.data(), 3};
    EXPECT_THROW(CompileEvalCode(&segment, 1, nullptr, false, &report_), int);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Message().rfind("Syntax error in call to eval: line 1", 0), 0u) << Message();
    // Eval code delivers its completion value and has program number 0.
    text = u"1";
    segment = {text.data(), 1};
    // This program bypasses Compile and is not in programs_, so the test deletes it itself.
    CompiledProgram* program = CompileEvalCode(&segment, 1, nullptr, false, &report_);
    EXPECT_EQ(program->code->program_number, 0);
    EXPECT_NE(DisassembleCode(program->code).find("PUSH_INT 1"), std::string::npos);
    delete program;
}

TEST_F(CompileDriverTest, ProgramsAreNumberedAndFunctionsShareTheirNumber) {
    CompiledProgram* first = Compile("function f() {}");
    CompiledProgram* second = Compile("function g() {}");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->code->program_number, first->code->program_number + 1);
    // A function declaration takes two constants here, with the template in the second, so
    // templates sit at indices 1, 3, 5 and so on.
    auto* g = static_cast<FunctionTemplate*>(second->code->constants->Items()[1]);
    EXPECT_EQ(g->code->program_number, second->code->program_number);
    // Function indices start at 1 for the first function in a program.
    EXPECT_EQ(g->code->function_index, 1);
}

TEST_F(CompileDriverTest, LinesAreRecordedPerStatementWhenTheSourceIsKept) {
    CompiledProgram* program = Compile("a();\n\nb();\n", true, u"inline", u"http://host/");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(FindSourcePosition(program->code, 1).line, 1);
    SourcePosition position = FindSourcePosition(program->code, 6);
    EXPECT_EQ(position.line, 3);
    EXPECT_EQ(std::u16string(position.kind, position.kind_length), u"inline");
    EXPECT_EQ(std::u16string(position.url, position.url_length), u"http://host/");
    program = Compile("a();\n\nb();\n", false);
    // Without the kept source there is neither a line table nor a debug record.
    EXPECT_EQ(program->code->line_count, 0u);
    EXPECT_EQ(program->code->debug_info, nullptr);
}

TEST_F(CompileDriverTest, AFunctionOfMoreThan65535InstructionsHasNoLineTable) {
    std::string body;
    // At two instructions for each assignment, 33000 of them already give 66000, past the limit of
    // 65535.
    for (int i = 0; i < 33000; ++i) body += "x = 1;\n";
    CompiledProgram* program = Compile("function f() { var x;\n" + body + "}\nfunction g() { var y = 1;\n}");
    ASSERT_NE(program, nullptr);
    auto* f = static_cast<FunctionTemplate*>(program->code->constants->Items()[1]);
    auto* g = static_cast<FunctionTemplate*>(program->code->constants->Items()[3]);
    EXPECT_GT(f->code->code_length, 65535u);
    EXPECT_EQ(f->code->line_count, 0u);
    // A lookup in code without a line table answers line -1.
    EXPECT_EQ(FindSourcePosition(f->code, 5).line, -1);
    // The limit applies to each function separately: g, compiled in the same program, keeps its
    // one entry.
    EXPECT_EQ(g->code->line_count, 1u);
}

TEST_F(CompileDriverTest, LongChainsCompileAndDeepNestingIsRefusedCleanly) {
    // Length and depth are treated differently: a chain of 100001 operands compiles, while the
    // nesting limit falls somewhere between 1000 and 3000 brackets.
    std::string sum = "x = 1";
    for (int i = 0; i < 100000; ++i) sum += "+1";
    EXPECT_NE(Compile(sum + ";"), nullptr);
    EXPECT_NE(Compile(std::string(1000, '[') + std::string(1000, ']')), nullptr);
    EXPECT_EQ(Compile(std::string(3000, '[') + std::string(3000, ']')), nullptr);
    EXPECT_EQ(status_, -4000);
}

TEST_F(CompileDriverTest, TheTreeCacheKeepsFourUnitsAndCollectionsEmptyIt) {
    CompiledProgram* first = Compile("function f() { return 1; }");
    // The debug record of a program is the key under which its tree is cached.
    ScriptObject* key = first->code->debug_info;
    ASSERT_NE(key, nullptr);
    EXPECT_NE(TreeCache::Find(key), nullptr);
    // Four further units fill the cache and push out the first.
    for (int i = 0; i < 4; ++i) Compile("function g" + std::to_string(i) + "() {}");
    // Evicted: the record comes from parsing the kept source again.
    EXPECT_EQ(TreeCache::Find(key), nullptr);
    // source_ holds the text of g3 by now, so the record of f can only come from the text kept
    // with the program. The lookup also puts the new tree back into the cache, as the next Find
    // shows.
    FunctionInfo* f = FindFunctionRecord(key, 1, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name->variable->name, InternAsciiName("f"));
    EXPECT_NE(TreeCache::Find(key), nullptr);
    GcCollect(GcReason::kThresholdPassed);
    EXPECT_EQ(TreeCache::Find(key), nullptr);
    // An index that no function has, or a null key, gives null instead of an error.
    EXPECT_EQ(FindFunctionRecord(key, 7, nullptr), nullptr);
    EXPECT_EQ(FindFunctionRecord(nullptr, 1, nullptr), nullptr);
}

TEST_F(CompileDriverTest, AHostAskedCollectionFreesThePooledContext) {
    Compile("x = 1;");
    // A finished compile leaves its context behind for the next one. A collection started by the
    // threshold keeps it, and only the kind run when worthwhile gives it up.
    EXPECT_NE(EngineState().spare_compile_context, nullptr);
    GcCollect(GcReason::kThresholdPassed);
    EXPECT_NE(EngineState().spare_compile_context, nullptr);
    for (int i = 0; i < 2000; ++i) NewAsciiString("enough garbage for a collection worth it");
    GcCollect(GcReason::kWhenWorthIt);
    EXPECT_EQ(EngineState().spare_compile_context, nullptr);
}

TEST_F(CompileDriverTest, AFunctionBodyFromTextGetsItsParameters) {
    std::u16string body = u"return a + b;";
    SourceSegment segment{body.data(), static_cast<int>(body.size())};
    InternedName* parameters[] = {InternAsciiName("a"), InternAsciiName("b")};
    FunctionTemplate* function = CompileFunctionFromText(&segment, 1, parameters, 2, nullptr, true, &report_);
    EXPECT_TRUE(function->IsSlotForm());
    EXPECT_EQ(function->parameter_count, 2);
    EXPECT_EQ(function->slot_count, 2);
    // Parameters take the slots in order, a in 0 and b in 1, and the body has no variables of its
    // own, hence two slots in all.
    EXPECT_EQ(DisassembleCode(function->code),
              "0 LOAD_LOCAL 0 0\n1 TO_PRIMITIVE\n2 LOAD_LOCAL 1 0\n3 TO_PRIMITIVE\n4 ADD\n5 RETURN\n");
    body = u"return (;";
    segment = {body.data(), static_cast<int>(body.size())};
    EXPECT_THROW(CompileFunctionFromText(&segment, 1, parameters, 2, nullptr, true, &report_), int);
    EXPECT_EQ(Message().rfind("Syntax error : line 1", 0), 0u) << Message();
}

TEST_F(CompileDriverTest, TemplatesTakeTheFormTheirVariablesNeed) {
    CompiledProgram* program = Compile(
        "function s(p, q) { return arguments; }\n"
        "function n(p, q) { eval(p); try { return q; } finally { p(); } }\n"
        "function d(p, p) { return p; }");
    ASSERT_NE(program, nullptr);
    void** constants = program->code->constants->Items();
    auto* slots = static_cast<FunctionTemplate*>(constants[1]);
    EXPECT_TRUE(slots->IsSlotForm());
    // p and q fill slots 0 and 1, so the arguments object gets slot 2 and the slot count is 3.
    EXPECT_EQ(slots->flags, kTemplateSlotForm | kTemplateArguments | kTemplateSharesStack);
    EXPECT_EQ(slots->parameter_count, 2);
    EXPECT_EQ(slots->slot_count, 3);
    EXPECT_EQ(slots->arguments_slot, 2);
    // The temporary of the return inside try is no parameter.
    auto* named = static_cast<FunctionTemplate*>(constants[3]);
    // The call of eval can reach variables by name, so this function keeps parameter names instead
    // of slots.
    EXPECT_FALSE(named->IsSlotForm());
    EXPECT_EQ(named->flags, kTemplateArguments);
    ASSERT_EQ(named->parameter_names->count, 2u);
    EXPECT_EQ(named->parameter_names->Items()[0], InternAsciiName("p"));
    EXPECT_EQ(named->parameter_names->Items()[1], InternAsciiName("q"));
    // A repeated parameter name means the later parameter.
    auto* repeated = static_cast<FunctionTemplate*>(constants[5]);
    EXPECT_EQ(repeated->parameter_count, 2);
    // Both parameters still count, but p reads slot 1, the second of them.
    EXPECT_EQ(DisassembleCode(repeated->code), "0 LOAD_LOCAL 1 0\n1 RETURN\n");
}

TEST_F(CompileDriverTest, RunningOutOfMemoryAtAnyStepLosesNothing) {
    const std::string text =
        "function f(a) { try { for (k in a) g(k); } catch (e) { return [e, {x: 1}]; } finally { h(); } }\n"
        "var s = 'text' + f(1); switch (s) { case 'a': break; default: s = /x+/; }";
    bool succeeded = false;
    int failures = 0;
    // Each round allows one more allocation than the last, moving the failure a step further into
    // the compile until a round gets through. The bound of 400 only stops the loop if none does.
    for (int budget = 0; budget < 400 && !succeeded; ++budget) {
        CompiledProgram* program = nullptr;
        {
            // The scope ends the limit before the checks below, which may allocate themselves.
            const testing::FailingAllocations failing(budget);
            program = Compile(text);
        }
        if (program) {
            succeeded = true;
        } else {
            EXPECT_EQ(status_, -2) << budget;
            ++failures;
        }
    }
    EXPECT_TRUE(succeeded);
    // Each round before the success counts one failure, so this shows that the compile was
    // interrupted at more than ten different points.
    EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace velka
