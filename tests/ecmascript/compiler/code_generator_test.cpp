/*
 * Compiles small pieces of script and compares the complete disassembly with an expected listing,
 * so the exact instruction choice and order are fixed here. One table holds bodies of a function
 * with two parameters, where variables normally live in slots; the other holds top-level programs,
 * where variables are reached by name. Temporary names are numbered by a counter in the shared
 * engine state, which both table loops set back so that a row does not depend on the rows before
 * it. A last test covers how the compile context numbers its constants.
 */
#include <gtest/gtest.h>

#include <string>

#include "compiler/compiler_test_support.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/objects/script_object.h"
#include "engine_fixture.h"

namespace velka {
namespace {

// Adds nothing to the engine fixture; the separate type gives these tests their own suite name
// while they still run with an engine set up, which compiling needs for names and strings.
class CodeGeneratorTest : public EngineTest {};

// A row is matched as one whole text. Adding or dropping a single instruction therefore shifts the
// later offsets and the jump targets beyond it, and the expected text has to be renumbered, not
// just extended. When the generator changes on purpose, check the new listing by following its
// stack effects before putting it here.
struct EmittedCase {
    // Slots are handed out in order: a is 0, b is 1, and the first declared variable, an implicit
    // arguments object or a temporary takes 2. In "for (k in a) b(k);" the three temporaries get
    // 2, 3 and 4. A body containing with, try or a direct eval call switches the function to
    // access by name, so a becomes GET_VAR a 0 instead of LOAD_LOCAL 0 0, and outer names get skip
    // count 0 instead of 1.
    const char* body;  // of function f(a, b)
    // Instructions are separated by semicolons and start with their word offset; jump targets use
    // the same offsets. PUSH_DOUBLE fills three words, so in "return 1.5;" RETURN stands at 3. A
    // nested function is listed after its parent and starts again at 0. The second operand of
    // LOAD_LOCAL counts functions outward: a declared g reads b as "1 1", while a named function
    // expression sits inside an extra wrapper that holds its name, so it reads a as "0 2".
    const char* code;
};

// The code of each construct inside a function whose variables live in
// slots (a and b are slots 0 and 1, further vars follow); names not
// declared are reached by name with the skip count of f.
const EmittedCase kEmittedFunctionCases[] = {
    {"return a + b;", "0 LOAD_LOCAL 0 0; 1 TO_PRIMITIVE; 2 LOAD_LOCAL 1 0; 3 TO_PRIMITIVE; 4 ADD; 5 RETURN"},
    {"return a - 1;", "0 LOAD_LOCAL 0 0; 1 TO_NUMBER 0; 2 PUSH_INT 1; 3 SUB; 4 RETURN"},
    {"var x = 1; x++; return x;",
     "0 PUSH_INT 1; 1 STORE_LOCAL 2 0; 2 LOAD_LOCAL 2 0; 3 TO_NUMBER 0; 4 ADD_INT 1; 5 STORE_LOCAL 2 0; "
     "6 LOAD_LOCAL 2 0; 7 RETURN"},
    {"return a++;", "0 LOAD_LOCAL 0 0; 1 TO_NUMBER 0; 2 DUP; 3 ADD_INT 1; 4 STORE_LOCAL 0 0; 5 RETURN"},
    {"return --a;", "0 LOAD_LOCAL 0 0; 1 TO_NUMBER 0; 2 ADD_INT -1; 3 DUP; 4 STORE_LOCAL 0 0; 5 RETURN"},
    // The negation of a condition becomes the opposite jump.
    {"if (!a) b();",
     "0 LOAD_LOCAL 0 0; 1 TO_BOOLEAN; 2 JUMP_IF_TRUE ->8; 3 LOAD_LOCAL 1 0; 4 CHECK_TYPE 0; 5 "
     "PUSH_DEFAULT_THIS; "
     "6 CALL 0 0; 7 POP; 8 PUSH_UNDEFINED; 9 RETURN"},
    {"if (a) b = 1; else b = 2;",
     "0 LOAD_LOCAL 0 0; 1 TO_BOOLEAN; 2 JUMP_IF_FALSE ->6; 3 PUSH_INT 1; 4 STORE_LOCAL 1 0; 5 JUMP ->8; "
     "6 PUSH_INT 2; 7 STORE_LOCAL 1 0; 8 PUSH_UNDEFINED; 9 RETURN"},
    // -0 keeps its sign; other integers fold.
    {"return -0;", "0 PUSH_INT 0; 1 NEGATE; 2 RETURN"},
    {"return -5;", "0 PUSH_INT -5; 1 RETURN"},
    {"return 1.5;", "0 PUSH_DOUBLE 1.5; 3 RETURN"},
    {"return 8388608;", "0 PUSH_DOUBLE 8388608; 3 RETURN"},
    {"return ~a;", "0 LOAD_LOCAL 0 0; 1 TO_NUMBER 0; 2 BIT_NOT; 3 RETURN"},
    {"return +a;", "0 LOAD_LOCAL 0 0; 1 TO_NUMBER 0; 2 RETURN"},
    {"return void a;", "0 PUSH_UNDEFINED; 1 RETURN"},
    {"return !a;", "0 LOAD_LOCAL 0 0; 1 TO_BOOLEAN; 2 NOT; 3 RETURN"},
    {"return this;", "0 PUSH_THIS; 1 RETURN"},
    {"return null;", "0 PUSH_NULL; 1 RETURN"},
    {"return true;", "0 PUSH_BOOLEAN 1; 1 RETURN"},
    // The body runs after the test at the bottom.
    {"while (false) a();",
     "0 JUMP ->6; 1 LOAD_LOCAL 0 0; 2 CHECK_TYPE 0; 3 PUSH_DEFAULT_THIS; 4 CALL 0 0; 5 POP; 6 PUSH_BOOLEAN "
     "0; "
     "7 JUMP_BACK_IF_TRUE ->1; 8 PUSH_UNDEFINED; 9 RETURN"},
    {"do a(); while (false)",
     "0 LOAD_LOCAL 0 0; 1 CHECK_TYPE 0; 2 PUSH_DEFAULT_THIS; 3 CALL 0 0; 4 POP; 5 PUSH_BOOLEAN 0; "
     "6 JUMP_BACK_IF_TRUE ->0; 7 PUSH_UNDEFINED; 8 RETURN"},
    {"for (;;) {}", "0 JUMP_BACK ->0; 1 PUSH_UNDEFINED; 2 RETURN"},
    {"for (;;) { break; }", "0 JUMP ->2; 1 JUMP_BACK ->0; 2 PUSH_UNDEFINED; 3 RETURN"},
    {"for (var i = 0; i < 10; i++) a(i);",
     "0 PUSH_INT 0; 1 STORE_LOCAL 2 0; 2 JUMP ->13; 3 LOAD_LOCAL 0 0; 4 CHECK_TYPE 0; 5 PUSH_DEFAULT_THIS; "
     "6 LOAD_LOCAL 2 0; 7 CALL 1 0; 8 POP; 9 LOAD_LOCAL 2 0; 10 TO_NUMBER 0; 11 ADD_INT 1; 12 STORE_LOCAL 2 "
     "0; "
     "13 LOAD_LOCAL 2 0; 14 TO_NUMBER 1; 15 PUSH_INT 10; 16 LT; 17 JUMP_BACK_IF_TRUE ->3; 18 PUSH_UNDEFINED; "
     "19 RETURN"},
    // Three slot temporaries: object, keys, counter; deleted keys are skipped.
    {"for (k in a) b(k);",
     "0 LOAD_LOCAL 0 0; 1 DUP; 2 PUSH_NULL; 3 STRICT_EQ; 4 JUMP_IF_TRUE ->41; 5 DUP; 6 PUSH_UNDEFINED; "
     "7 STRICT_EQ; 8 JUMP_IF_TRUE ->41; 9 TO_OBJECT; 10 DUP; 11 STORE_LOCAL 2 0; 12 FORIN_ENUMERATE; "
     "13 STORE_LOCAL 3 0; 14 PUSH_INT 0; 15 STORE_LOCAL 4 0; 16 LOAD_LOCAL 3 0; 17 LOAD_LOCAL 4 0; "
     "18 FORIN_NEXT; 19 DUP; 20 PUSH_BOOLEAN 0; 21 STRICT_EQ; 22 JUMP_IF_TRUE ->41; 23 LOAD_LOCAL 4 0; "
     "24 ADD_INT 1; 25 STORE_LOCAL 4 0; 26 DUP; 27 LOAD_LOCAL 2 0; 28 IN; 29 JUMP_IF_TRUE ->32; 30 POP; "
     "31 JUMP_BACK ->16; 32 TO_STRING 0; 33 PUT_VAR k 1; 34 LOAD_LOCAL 1 0; 35 CHECK_TYPE 0; "
     "36 PUSH_DEFAULT_THIS; 37 GET_VAR k 1; 38 CALL 1 0; 39 POP; 40 JUMP_BACK ->16; 41 POP; 42 "
     "PUSH_UNDEFINED; "
     "43 RETURN"},
    {"for (a.x in b);",
     "0 LOAD_LOCAL 1 0; 1 DUP; 2 PUSH_NULL; 3 STRICT_EQ; 4 JUMP_IF_TRUE ->37; 5 DUP; 6 PUSH_UNDEFINED; "
     "7 STRICT_EQ; 8 JUMP_IF_TRUE ->37; 9 TO_OBJECT; 10 DUP; 11 STORE_LOCAL 2 0; 12 FORIN_ENUMERATE; "
     "13 STORE_LOCAL 3 0; 14 PUSH_INT 0; 15 STORE_LOCAL 4 0; 16 LOAD_LOCAL 3 0; 17 LOAD_LOCAL 4 0; "
     "18 FORIN_NEXT; 19 DUP; 20 PUSH_BOOLEAN 0; 21 STRICT_EQ; 22 JUMP_IF_TRUE ->37; 23 LOAD_LOCAL 4 0; "
     "24 ADD_INT 1; 25 STORE_LOCAL 4 0; 26 DUP; 27 LOAD_LOCAL 2 0; 28 IN; 29 JUMP_IF_TRUE ->32; 30 POP; "
     "31 JUMP_BACK ->16; 32 TO_STRING 0; 33 LOAD_LOCAL 0 0; 34 SWAP; 35 PUT_PROPERTY x; 36 JUMP_BACK ->16; "
     "37 POP; 38 PUSH_UNDEFINED; 39 RETURN"},
    // continue L goes to the outer loop's test.
    {"L: while (a) { while (b) continue L; }",
     "0 JUMP ->6; 1 JUMP ->3; 2 JUMP ->6; 3 LOAD_LOCAL 1 0; 4 TO_BOOLEAN; 5 JUMP_BACK_IF_TRUE ->2; "
     "6 LOAD_LOCAL 0 0; 7 TO_BOOLEAN; 8 JUMP_BACK_IF_TRUE ->1; 9 PUSH_UNDEFINED; 10 RETURN"},
    {"L: { a(); break L; }",
     "0 LOAD_LOCAL 0 0; 1 CHECK_TYPE 0; 2 PUSH_DEFAULT_THIS; 3 CALL 0 0; 4 POP; 5 JUMP ->6; 6 "
     "PUSH_UNDEFINED; "
     "7 RETURN"},
    // Nothing follows a return, unless the function uses goto.
    {"return 1; a();", "0 PUSH_INT 1; 1 RETURN"},
    {"goto L; a(); L: b();",
     "0 JUMP ->6; 1 LOAD_LOCAL 0 0; 2 CHECK_TYPE 0; 3 PUSH_DEFAULT_THIS; 4 CALL 0 0; 5 POP; 6 LOAD_LOCAL 1 "
     "0; "
     "7 CHECK_TYPE 0; 8 PUSH_DEFAULT_THIS; 9 CALL 0 0; 10 POP; 11 PUSH_UNDEFINED; 12 RETURN"},
    {"L: a(); goto L;",
     "0 LOAD_LOCAL 0 0; 1 CHECK_TYPE 0; 2 PUSH_DEFAULT_THIS; 3 CALL 0 0; 4 POP; 5 JUMP_BACK ->0; 6 "
     "PUSH_UNDEFINED; "
     "7 RETURN"},
    // with makes the function reach its variables by name; return leaves
    // the scope without POP_WITH.
    {"with (a) { return x; }",
     "0 GET_VAR a 0; 1 TO_OBJECT; 2 PUSH_WITH; 3 GET_VAR x 0; 4 RETURN; 5 POP_WITH"},
    {"try { return a(); } finally { b(); }",
     "0 TRY ->11; 1 GET_VAR a 0; 2 CHECK_TYPE 0; 3 PUSH_CALL_THIS a 0; 4 CALL 0 0; "
     "5 DECLARE_VAR .TAAAAAAAA DontEnum; 6 PUT_VAR .TAAAAAAAA 0; 7 LEAVE_TRY; 8 CALL_FINALLY ->15; "
     "9 GET_VAR .TAAAAAAAA 0; 10 RETURN; 11 PUT_VAR .TAAAAAAAA 0; 12 CALL_FINALLY ->15; 13 GET_VAR "
     ".TAAAAAAAA 0; "
     "14 THROW; 15 GET_VAR b 0; 16 CHECK_TYPE 0; 17 PUSH_CALL_THIS b 0; 18 CALL 0 0; 19 POP; 20 END_FINALLY; "
     "21 PUSH_UNDEFINED; 22 RETURN"},
    {"try { a(); } catch (e) { b(e); }",
     "0 TRY ->8; 1 GET_VAR a 0; 2 CHECK_TYPE 0; 3 PUSH_CALL_THIS a 0; 4 CALL 0 0; 5 POP; 6 LEAVE_TRY; "
     "7 JUMP ->21; 8 NEW_OBJECT; 9 DUP; 10 UNROT3; 11 SWAP; 12 PUT_PROPERTY e; 13 PUSH_WITH; 14 GET_VAR b 0; "
     "15 CHECK_TYPE 0; 16 PUSH_CALL_THIS b 0; 17 GET_VAR e 0; 18 CALL 1 0; 19 POP; 20 POP_WITH; "
     "21 PUSH_UNDEFINED; 22 RETURN"},
    {"try { return 1; } catch (e) { x = e; } finally { b(); }",
     "0 TRY ->16; 1 PUSH_INT 1; 2 DECLARE_VAR .TAAAAAAAA DontEnum; 3 PUT_VAR .TAAAAAAAA 0; 4 LEAVE_TRY; "
     "5 CALL_FINALLY ->10; 6 GET_VAR .TAAAAAAAA 0; 7 RETURN; 8 CALL_FINALLY ->10; 9 JUMP ->33; 10 GET_VAR b "
     "0; "
     "11 CHECK_TYPE 0; 12 PUSH_CALL_THIS b 0; 13 CALL 0 0; 14 POP; 15 END_FINALLY; 16 NEW_OBJECT; 17 DUP; "
     "18 UNROT3; 19 SWAP; 20 PUT_PROPERTY e; 21 PUSH_WITH; 22 TRY ->28; 23 GET_VAR e 0; 24 PUT_VAR x 0; "
     "25 LEAVE_TRY; 26 POP_WITH; 27 JUMP_BACK ->8; 28 POP_WITH; 29 PUT_VAR .TAAAAAAAA 0; "
     "30 CALL_FINALLY_BACK ->10; 31 GET_VAR .TAAAAAAAA 0; 32 THROW; 33 PUSH_UNDEFINED; 34 RETURN"},
    {"throw a;", "0 LOAD_LOCAL 0 0; 1 THROW"},
    // A local cannot be deleted; an undeclared name deletes to true.
    {"var v; return delete v;", "0 PUSH_BOOLEAN 0; 1 RETURN"},
    {"return delete u;",
     "0 FIND_VAR_HOLDER u 1; 1 DUP; 2 TO_BOOLEAN; 3 JUMP_IF_TRUE ->6; 4 NOT; 5 JUMP ->9; 6 PUSH_STRING "
     "\"u\"; "
     "7 TO_PROPERTY_KEY; 8 DELETE; 9 RETURN"},
    {"return delete 5;", "0 PUSH_BOOLEAN 1; 1 RETURN"},
    {"return delete a.x;",
     "0 LOAD_LOCAL 0 0; 1 DUP; 2 TEST_TYPE 0; 3 JUMP_IF_FALSE ->7; 4 PUSH_STRING \"x\"; 5 DELETE; 6 JUMP "
     "->9; "
     "7 POP; 8 PUSH_BOOLEAN 1; 9 RETURN"},
    {"return typeof u;",
     "0 FIND_VAR_HOLDER u 1; 1 TO_BOOLEAN; 2 JUMP_IF_TRUE ->5; 3 PUSH_STRING \"undefined\"; 4 JUMP ->7; "
     "5 GET_VAR u 1; 6 TYPEOF; 7 RETURN"},
    {"var v; return typeof v;", "0 LOAD_LOCAL 2 0; 1 TYPEOF; 2 RETURN"},
    // eval makes the function reach its variables by name.
    {"return eval(5);",
     "0 DECLARE_VAR arguments DontDelete; 1 FIND_VAR_HOLDER eval 0; 2 DUP; 3 GET_PROPERTY eval; "
     "4 IS_DIRECT_EVAL; 5 JUMP_IF_FALSE ->12; 6 PUSH_INT 5; 7 DUP; 8 TEST_TYPE 11; 9 JUMP_IF_FALSE ->17; "
     "10 EVAL; 11 JUMP ->17; 12 GET_VAR eval 0; 13 CHECK_TYPE 0; 14 PUSH_CALL_THIS eval 0; 15 PUSH_INT 5; "
     "16 CALL 1 0; 17 RETURN"},
    {"return eval();",
     "0 DECLARE_VAR arguments DontDelete; 1 FIND_VAR_HOLDER eval 0; 2 DUP; 3 GET_PROPERTY eval; "
     "4 IS_DIRECT_EVAL; 5 JUMP_IF_FALSE ->8; 6 PUSH_UNDEFINED; 7 JUMP ->12; 8 GET_VAR eval 0; 9 CHECK_TYPE "
     "0; "
     "10 PUSH_CALL_THIS eval 0; 11 CALL 0 0; 12 RETURN"},
    {"var e = eval; e(1);",
     "0 DECLARE_VAR e DontDelete; 1 DECLARE_VAR arguments DontDelete; 2 GET_VAR eval 0; 3 PUT_VAR e 0; "
     "4 GET_VAR e 0; 5 CHECK_TYPE 0; 6 PUSH_CALL_THIS e 0; 7 PUSH_INT 1; 8 CALL 1 0; 9 POP; 10 "
     "PUSH_UNDEFINED; "
     "11 RETURN"},
    // A string's length without making an object.
    {"return a.length;",
     "0 LOAD_LOCAL 0 0; 1 DUP; 2 TEST_TYPE 11; 3 JUMP_IF_FALSE ->6; 4 STRING_LENGTH; 5 JUMP ->8; 6 "
     "TO_OBJECT; "
     "7 GET_PROPERTY length; 8 RETURN"},
    {"return a[b];",
     "0 LOAD_LOCAL 0 0; 1 TO_OBJECT; 2 LOAD_LOCAL 1 0; 3 TO_PROPERTY_KEY; 4 GET_ELEMENT; 5 RETURN"},
    {"[a, , b] = [1, 2, 3];",
     "0 NEW_ARRAY; 1 DUP; 2 PUSH_INT 1; 3 PUT_INDEX 0; 4 DUP; 5 PUSH_INT 2; 6 PUT_INDEX 1; 7 DUP; 8 PUSH_INT "
     "3; "
     "9 PUT_INDEX 2; 10 STORE_LOCAL 2 0; 11 LOAD_LOCAL 2 0; 12 TO_OBJECT; 13 PUSH_INT 0; 14 GET_ELEMENT; "
     "15 STORE_LOCAL 0 0; 16 LOAD_LOCAL 2 0; 17 TO_OBJECT; 18 PUSH_INT 2; 19 GET_ELEMENT; 20 STORE_LOCAL 1 "
     "0; "
     "21 PUSH_UNDEFINED; 22 RETURN"},
    {"return [1, , ];",
     "0 NEW_ARRAY; 1 DUP; 2 PUSH_INT 1; 3 PUT_INDEX 0; 4 DUP; 5 PUSH_INT 2; 6 PUT_PROPERTY length; 7 RETURN"},
    {"return {x: 1, 2: b};",
     "0 NEW_OBJECT; 1 DUP; 2 PUSH_INT 1; 3 PUT_PROPERTY x; 4 DUP; 5 LOAD_LOCAL 1 0; 6 PUT_INDEX 2; 7 RETURN"},
    {"return /ab+/g;", "0 PUSH_REGEXP /ab+/g; 1 RETURN"},
    {"return a ? b : 1;",
     "0 LOAD_LOCAL 0 0; 1 TO_BOOLEAN; 2 JUMP_IF_FALSE ->5; 3 LOAD_LOCAL 1 0; 4 JUMP ->6; 5 PUSH_INT 1; 6 "
     "RETURN"},
    {"return a && b || c;",
     "0 LOAD_LOCAL 0 0; 1 DUP; 2 TO_BOOLEAN; 3 JUMP_IF_FALSE ->6; 4 POP; 5 LOAD_LOCAL 1 0; 6 DUP; 7 "
     "TO_BOOLEAN; "
     "8 JUMP_IF_TRUE ->11; 9 POP; 10 GET_VAR c 1; 11 RETURN"},
    {"if (a && b || c) d();",
     "0 LOAD_LOCAL 0 0; 1 TO_BOOLEAN; 2 JUMP_IF_FALSE ->7; 3 LOAD_LOCAL 1 0; 4 TO_BOOLEAN; 5 JUMP_IF_FALSE "
     "->7; "
     "6 JUMP ->10; 7 GET_VAR c 1; 8 TO_BOOLEAN; 9 JUMP_IF_FALSE ->15; 10 GET_VAR d 1; 11 CHECK_TYPE 0; "
     "12 PUSH_CALL_THIS d 1; 13 CALL 0 0; 14 POP; 15 PUSH_UNDEFINED; 16 RETURN"},
    {"a.x += 2; a[b] -= 1; a.y++; --a[0];",
     "0 LOAD_LOCAL 0 0; 1 TO_OBJECT; 2 DUP; 3 GET_PROPERTY x; 4 TO_PRIMITIVE; 5 PUSH_INT 2; 6 ADD; "
     "7 PUT_PROPERTY x; 8 LOAD_LOCAL 0 0; 9 TO_OBJECT; 10 LOAD_LOCAL 1 0; 11 TO_PROPERTY_KEY; 12 DUP2; "
     "13 GET_ELEMENT; 14 TO_NUMBER 0; 15 PUSH_INT 1; 16 SUB; 17 PUT_ELEMENT; 18 LOAD_LOCAL 0 0; 19 "
     "TO_OBJECT; "
     "20 DUP; 21 GET_PROPERTY y; 22 TO_NUMBER 0; 23 ADD_INT 1; 24 PUT_PROPERTY y; 25 LOAD_LOCAL 0 0; "
     "26 TO_OBJECT; 27 PUSH_INT 0; 28 DUP2; 29 GET_ELEMENT; 30 TO_NUMBER 0; 31 ADD_INT -1; 32 PUT_ELEMENT; "
     "33 PUSH_UNDEFINED; 34 RETURN"},
    {"return a.x = b;",
     "0 LOAD_LOCAL 0 0; 1 TO_OBJECT; 2 LOAD_LOCAL 1 0; 3 DUP; 4 UNROT3; 5 PUT_PROPERTY x; 6 RETURN"},
    {"return a[0] = b;",
     "0 LOAD_LOCAL 0 0; 1 TO_OBJECT; 2 PUSH_INT 0; 3 LOAD_LOCAL 1 0; 4 DUP; 5 UNROT4; 6 PUT_ELEMENT; 7 "
     "RETURN"},
    {"return a *= b;",
     "0 LOAD_LOCAL 0 0; 1 TO_NUMBER 0; 2 LOAD_LOCAL 1 0; 3 TO_NUMBER 0; 4 MUL; 5 DUP; 6 STORE_LOCAL 0 0; 7 "
     "RETURN"},
    {"a = b = 1;", "0 PUSH_INT 1; 1 DUP; 2 STORE_LOCAL 1 0; 3 STORE_LOCAL 0 0; 4 PUSH_UNDEFINED; 5 RETURN"},
    {"return new a(1, 2);",
     "0 LOAD_LOCAL 0 0; 1 CHECK_TYPE 0; 2 PUSH_DEFAULT_THIS; 3 PUSH_INT 1; 4 PUSH_INT 2; 5 CALL 2 2; 6 "
     "RETURN"},
    {"return a.b(1);",
     "0 LOAD_LOCAL 0 0; 1 TO_OBJECT; 2 DUP; 3 GET_PROPERTY b; 4 CHECK_TYPE 0; 5 SWAP; 6 PUSH_INT 1; 7 CALL 1 "
     "1; "
     "8 RETURN"},
    {"return a[b](1);",
     "0 LOAD_LOCAL 0 0; 1 TO_OBJECT; 2 DUP; 3 LOAD_LOCAL 1 0; 4 TO_PROPERTY_KEY; 5 GET_ELEMENT; 6 CHECK_TYPE "
     "0; "
     "7 SWAP; 8 PUSH_INT 1; 9 CALL 1 1; 10 RETURN"},
    {"switch (a) { case 1: b(); break; case c: d(); default: e(); }",
     "0 JUMP ->18; 1 LOAD_LOCAL 1 0; 2 CHECK_TYPE 0; 3 PUSH_DEFAULT_THIS; 4 CALL 0 0; 5 POP; 6 JUMP ->33; "
     "7 GET_VAR d 1; 8 CHECK_TYPE 0; 9 PUSH_CALL_THIS d 1; 10 CALL 0 0; 11 POP; 12 GET_VAR e 1; 13 "
     "CHECK_TYPE 0; "
     "14 PUSH_CALL_THIS e 1; 15 CALL 0 0; 16 POP; 17 JUMP ->33; 18 LOAD_LOCAL 0 0; 19 DUP; 20 PUSH_INT 1; "
     "21 STRICT_EQ; 22 JUMP_IF_FALSE ->25; 23 POP; 24 JUMP_BACK ->1; 25 DUP; 26 GET_VAR c 1; 27 STRICT_EQ; "
     "28 JUMP_IF_FALSE ->31; 29 POP; 30 JUMP_BACK ->7; 31 POP; 32 JUMP_BACK ->12; 33 PUSH_UNDEFINED; 34 "
     "RETURN"},
    {"return a instanceof b;", "0 LOAD_LOCAL 0 0; 1 LOAD_LOCAL 1 0; 2 CHECK_TYPE 0; 3 INSTANCEOF; 4 RETURN"},
    {"return 'x' in a;",
     "0 PUSH_STRING \"x\"; 1 TO_PROPERTY_KEY; 2 LOAD_LOCAL 0 0; 3 CHECK_TYPE 0; 4 IN; 5 RETURN"},
    {"return a < b;", "0 LOAD_LOCAL 0 0; 1 TO_NUMBER 1; 2 LOAD_LOCAL 1 0; 3 TO_NUMBER 1; 4 LT; 5 RETURN"},
    {"return a >= 1;", "0 LOAD_LOCAL 0 0; 1 TO_NUMBER 1; 2 PUSH_INT 1; 3 GE; 4 RETURN"},
    {"return a !== b;", "0 LOAD_LOCAL 0 0; 1 LOAD_LOCAL 1 0; 2 STRICT_NE; 3 RETURN"},
    {"return (a, b);", "0 LOAD_LOCAL 1 0; 1 RETURN"},
    {"var arguments; return arguments;", "0 LOAD_LOCAL 2 0; 1 RETURN"},
    {"return arguments[0];", "0 LOAD_LOCAL 2 0; 1 TO_OBJECT; 2 PUSH_INT 0; 3 GET_ELEMENT; 4 RETURN"},
    // "arguments" used only as apply's second argument is forwarded.
    {"return a.apply(this, arguments);",
     "0 LOAD_LOCAL 0 0; 1 TO_OBJECT; 2 DUP; 3 GET_PROPERTY apply; 4 CHECK_TYPE 0; 5 SWAP; 6 PUSH_THIS; "
     "7 FORWARD_ARGUMENTS; 8 CALL 2 1; 9 RETURN"},
    // A nested function reaches f's slot two functions out.
    {"return function g() { return a; };",
     "0 MAKE_CLOSURE function (anonymous); 1 PUSH_DEFAULT_THIS; 2 CALL 0 0; 3 RETURN; function (anonymous):; "
     "0 MAKE_CLOSURE function g; 1 STORE_LOCAL 0 0; 2 LOAD_LOCAL 0 0; 3 RETURN; function g:; 0 LOAD_LOCAL 0 "
     "2; "
     "1 RETURN"},
    {"function g() { return b; } return g;",
     "0 MAKE_CLOSURE function g; 1 STORE_LOCAL 2 0; 2 LOAD_LOCAL 2 0; 3 RETURN; function g:; 0 LOAD_LOCAL 1 "
     "1; "
     "1 RETURN"},
};

// Conversions appear where an operand's type is unknown: "a - 1" converts a but not the literal.
// Integers are pushed directly while they fit a signed 24-bit operand, so 8388608, which is 2^23,
// becomes a double. The place of DUP decides the value of an increment: "return a++;" copies
// before adding, "return --a;" copies after, and the plain statement "x++" copies nothing. Loops
// with a condition jump first to the test at the bottom, so a turn costs one backward jump;
// do-while leaves out that first jump.
TEST_F(CodeGeneratorTest, EachConstructEmitsItsCode) {
    // The rows with finally show one block serving several exits. A return inside try saves its
    // value in a temporary, leaves the try, runs the block through CALL_FINALLY and loads the
    // value again before RETURN. An exception arrives at the TRY target, is saved in the same way
    // and is thrown again after the block. END_FINALLY goes back to whichever call entered it. If
    // the value stayed on the stack instead of in the temporary, the block's own code would run on
    // top of it.
    for (const EmittedCase& c : kEmittedFunctionCases) {
        // The second operand of CALL tells the kinds apart: 0 for a plain call, 1 for a method
        // call with its object as this, 2 for new. Conditions skip the value copy that expressions
        // need: "return a && b || c;" duplicates an operand before testing it, while the same
        // expression in an if just jumps. The body is printed on failure because the listing alone
        // does not tell which row it came from.
        EXPECT_EQ(FunctionListing(c.body), c.code) << c.body;
        // Compiling again starts the temporary names over.
        EngineState().temporary_counter = 0;
    }
}

// Unlike the function rows, a program row also chooses whether the value of the last statement is
// wanted, since this changes the code produced from the same source.
struct ProgramCase {
    const char* source;
    // When false, the program ends with PUSH_UNDEFINED and RETURN. When true, a temporary starts
    // as undefined, expression statements store their value in it, and the end loads it before
    // deleting it. That order matters, because after the deletion the value could no longer be
    // read by name.
    bool completion;
    // Names of temporaries count up in their first letter after the prefix: .GAAAAAAAA,
    // .GBAAAAAAA, .GCAAAAAAA. Removing one takes five instructions, from FIND_VAR_HOLDER to the
    // POP that drops the result of DELETE. The for-in row removes its three in reverse order of
    // creation.
    const char* code;
};

// Top-level code reaches every variable by name; its temporaries are
// global properties that are deleted again.
const ProgramCase kProgramCases[] = {
    {"var x = 1; x;", false, "0 DECLARE_VAR x DontDelete; 1 PUSH_INT 1; 2 PUT_VAR x 0; 3 PUSH_UNDEFINED; 4 RETURN"},
    {"var x = 1; x;", true,
     "0 DECLARE_VAR x DontDelete; 1 DECLARE_VAR .GAAAAAAAA DontEnum; 2 PUSH_UNDEFINED; 3 PUT_VAR .GAAAAAAAA 0; "
     "4 PUSH_INT 1; 5 PUT_VAR x 0; 6 GET_VAR x 0; 7 PUT_VAR .GAAAAAAAA 0; 8 GET_VAR .GAAAAAAAA 0; "
     "9 FIND_VAR_HOLDER .GAAAAAAAA 0; 10 PUSH_STRING \".GAAAAAAAA\"; 11 TO_PROPERTY_KEY; 12 DELETE; 13 POP; "
     "14 RETURN"},
    {"function f() {} f();", false,
     "0 DECLARE_VAR f DontDelete; 1 MAKE_CLOSURE function f; 2 PUT_VAR f 0; 3 GET_VAR f 0; 4 CHECK_TYPE 0; "
     "5 PUSH_CALL_THIS f 0; 6 CALL 0 0; 7 POP; 8 PUSH_UNDEFINED; 9 RETURN; function f:; 0 PUSH_UNDEFINED; "
     "1 RETURN"},
    {"for (k in o) ;", false,
     "0 DECLARE_VAR .GAAAAAAAA DontEnum; 1 DECLARE_VAR .GBAAAAAAA DontEnum; 2 DECLARE_VAR .GCAAAAAAA DontEnum; "
     "3 GET_VAR o 0; 4 DUP; 5 PUSH_NULL; 6 STRICT_EQ; 7 JUMP_IF_TRUE ->38; 8 DUP; 9 PUSH_UNDEFINED; "
     "10 STRICT_EQ; 11 JUMP_IF_TRUE ->38; 12 TO_OBJECT; 13 DUP; 14 PUT_VAR .GAAAAAAAA 0; 15 FORIN_ENUMERATE; "
     "16 PUT_VAR .GBAAAAAAA 0; 17 PUSH_INT 0; 18 PUT_VAR .GCAAAAAAA 0; 19 GET_VAR .GBAAAAAAA 0; "
     "20 GET_VAR .GCAAAAAAA 0; 21 FORIN_NEXT; 22 DUP; 23 PUSH_BOOLEAN 0; 24 STRICT_EQ; 25 JUMP_IF_TRUE ->38; "
     "26 GET_VAR .GCAAAAAAA 0; 27 ADD_INT 1; 28 PUT_VAR .GCAAAAAAA 0; 29 DUP; 30 GET_VAR .GAAAAAAAA 0; 31 IN; "
     "32 JUMP_IF_TRUE ->35; 33 POP; 34 JUMP_BACK ->19; 35 TO_STRING 0; 36 PUT_VAR k 0; 37 JUMP_BACK ->19; "
     "38 POP; 39 FIND_VAR_HOLDER .GCAAAAAAA 0; 40 PUSH_STRING \".GCAAAAAAA\"; 41 TO_PROPERTY_KEY; 42 DELETE; "
     "43 POP; 44 FIND_VAR_HOLDER .GBAAAAAAA 0; 45 PUSH_STRING \".GBAAAAAAA\"; 46 TO_PROPERTY_KEY; 47 DELETE; "
     "48 POP; 49 FIND_VAR_HOLDER .GAAAAAAAA 0; 50 PUSH_STRING \".GAAAAAAAA\"; 51 TO_PROPERTY_KEY; 52 DELETE; "
     "53 POP; 54 PUSH_UNDEFINED; 55 RETURN"},
    // A clause that runs to the end leaves the completion value as before.
    {"switch (x) { case 1: 2; }", true,
     "0 DECLARE_VAR .GAAAAAAAA DontEnum; 1 PUSH_UNDEFINED; 2 PUT_VAR .GAAAAAAAA 0; "
     "3 DECLARE_VAR .GBAAAAAAA DontEnum; 4 GET_VAR .GAAAAAAAA 0; 5 PUT_VAR .GBAAAAAAA 0; 6 JUMP ->17; "
     "7 PUSH_INT 2; 8 PUT_VAR .GAAAAAAAA 0; 9 GET_VAR .GBAAAAAAA 0; 10 PUT_VAR .GAAAAAAAA 0; "
     "11 FIND_VAR_HOLDER .GBAAAAAAA 0; 12 PUSH_STRING \".GBAAAAAAA\"; 13 TO_PROPERTY_KEY; 14 DELETE; 15 POP; "
     "16 JUMP ->25; 17 GET_VAR x 0; 18 DUP; 19 PUSH_INT 1; 20 STRICT_EQ; 21 JUMP_IF_FALSE ->24; 22 POP; "
     "23 JUMP_BACK ->7; 24 POP; 25 GET_VAR .GAAAAAAAA 0; 26 FIND_VAR_HOLDER .GAAAAAAAA 0; "
     "27 PUSH_STRING \".GAAAAAAAA\"; 28 TO_PROPERTY_KEY; 29 DELETE; 30 POP; 31 RETURN"},
    {"with (o) x;", true,
     "0 DECLARE_VAR .GAAAAAAAA DontEnum; 1 PUSH_UNDEFINED; 2 PUT_VAR .GAAAAAAAA 0; 3 GET_VAR o 0; 4 TO_OBJECT; "
     "5 PUSH_WITH; 6 GET_VAR x 0; 7 PUT_VAR .GAAAAAAAA 0; 8 POP_WITH; 9 GET_VAR .GAAAAAAAA 0; "
     "10 FIND_VAR_HOLDER .GAAAAAAAA 0; 11 PUSH_STRING \".GAAAAAAAA\"; 12 TO_PROPERTY_KEY; 13 DELETE; 14 POP; "
     "15 RETURN"},
    {"", false, "0 PUSH_UNDEFINED; 1 RETURN"},
};

// Declarations come first in the listing, and a function is created and stored before the
// statements run, which is why f can be called wherever it is declared. Script variables are
// declared DontDelete, whereas temporaries are DontEnum: they stay out of for-in loops over the
// global object and can still be deleted at the end.
TEST_F(CodeGeneratorTest, TopLevelCodeReachesVariablesByName) {
    for (const ProgramCase& c : kProgramCases) {
        // Setting the counter back before compiling makes the first temporary .GAAAAAAAA in each
        // row, whatever earlier rows used up. Otherwise the expected names would depend on the
        // order of the table.
        EngineState().temporary_counter = 0;
        EXPECT_EQ(ProgramListing(c.source, c.completion), c.code) << c.source;
    }
}

// Instructions refer to constants by index, so a repeated constant should reuse its index, but two
// different ones must never share it. Null is the delicate case, since it has to be found again
// without being taken for an object.
TEST_F(CodeGeneratorTest, ObjectConstantsMatchByIdentityAndNullOnlyItself) {
    PooledCompileContext context(0);
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    // The later checks are relative to this index, so the test does not assume that a new context
    // starts numbering at 0.
    std::uint32_t none = (*context).AddConstant(nullptr);
    EXPECT_EQ((*context).AddConstant(object), none + 1);
    // Null comes back to its own entry even though an object was added after it.
    EXPECT_EQ((*context).AddConstant(nullptr), none);
    // The same object pointer finds its earlier entry, so no third constant is created and the
    // string below takes the next index.
    EXPECT_EQ((*context).AddConstant(object), none + 1);
    EXPECT_EQ((*context).AddConstant(NewAsciiString("s")), none + 2);
    // Strings are matched by their text: a second call creating "s" gets the index of the first
    // one.
    EXPECT_EQ((*context).AddConstant(NewAsciiString("s")), none + 2);
}

}  // namespace
}  // namespace velka
