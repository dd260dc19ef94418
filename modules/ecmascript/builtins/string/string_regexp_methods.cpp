/*
 * Implements the match and search methods of strings and the splitting of a string at a RegExp.
 * Both methods begin with PrepareSearch, which converts this and supplies a RegExp, either the one
 * given or one compiled from the argument's text. SplitByRegExp instead fills an array supplied by
 * its caller. Searching and splitting set the RegExp's lastIndex property around the matching, so
 * that a value left by earlier use does not decide where it begins.
 */
#include "ecmascript/builtins/string/string_regexp_methods.h"

#include <iterator>
#include <vector>

#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/builtins/object/standard_class_setup.h"
#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/builtins/string/string_replace.h"
#include "ecmascript/builtins/string/string_this_value.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

ArrayObject* NewResultArray() {
    return NewArrayObject(StandardPrototype(CurrentRealm(), StandardClass::kArray));
}

// Goes through the ordinary property write, so lastIndex changes as script code would see it.
void SetLastIndex(RegExpObject* regexp, ScriptValue value) {
    regexp->PutName(Predefined(PredefinedName::kLastIndex), value, regexp, 0);
}

// Converts this and the argument (a RegExp argument stays as it is) and
// makes the RegExp to search with: 0 with both, else the word or result to
// answer.
int PrepareSearch(ScriptFrame* caller_frame, ScriptFrame* own_frame, int missing_text, StringValue** self,
                  RegExpObject** regexp) {
    // A missing argument is reported before this is converted, so none of that conversion's
    // effects occur.
    if (caller_frame->stack_count == 0) return ReportRuntimeError(own_frame, kTypeError, missing_text);
    // Looked up again on each entry from the caller's unconverted argument, so a resumed call
    // picks the same conversion format as the first one.
    RegExpObject* given = AsRegExpObject(caller_frame->stack_data[0]);
    int status = PrepareStringMethod(caller_frame, own_frame, given ? "-" : "s", self);
    if (status != 0) return status;
    *regexp = given ? given
                    : RegExpCreate(StandardPrototype(CurrentRealm(), StandardClass::kRegExp),
                                   own_frame->stack_data[0].AsString(), nullptr);
    // A null result means that the text could not be compiled as a pattern.
    if (!*regexp) return ReportRuntimeError(own_frame, kSyntaxError, kTextRegExpSyntax);
    return 0;
}

}  // namespace

// Without the global flag the answer is the array for the first match; with it, an array of the
// matched texts alone, without their groups. Either way the answer is null if nothing matches.
int StringMatch(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    StringValue* self;
    RegExpObject* regexp;
    int status = PrepareSearch(caller_frame, own_frame, kTextStringMatchArguments, &self, &regexp);
    if (status != 0) return status;
    if (!RegExpIsGlobal(regexp)) {
        ArrayObject* match = RegExpExecArray(regexp, self);
        return Answer(own_frame, match ? ScriptValue::Object(match) : ScriptValue::Null());
    }
    ArrayObject* result = nullptr;
    uint32_t count = 0;
    RegExpForEachMatch(regexp, self, [&](const int* pairs, int) {
        // The array is made at the first match, so a null result afterwards means there was none.
        // Pushing it onto the frame makes it the answer returned at the end.
        if (!result) {
            result = NewResultArray();
            own_frame->Push(ScriptValue::Object(result));
        }
        // pairs[1] is the index of the last matched character, hence the + 1: a match over 2 .. 4
        // has three characters.
        StringValue* whole = Substring(self, pairs[0], pairs[1] - pairs[0] + 1);
        result->PutIndex(count++, ScriptValue::String(whole), result, 0);
    });
    return result ? kFrameReturned : Answer(own_frame, ScriptValue::Null());
}

int StringSearch(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    StringValue* self;
    RegExpObject* regexp;
    int status = PrepareSearch(caller_frame, own_frame, kTextStringSearchArguments, &self, &regexp);
    if (status != 0) return status;
    // The search starts at 0 whatever lastIndex holds, and the saved value is put back before
    // answering, so a search leaves the property as it was.
    ScriptValue saved;
    regexp->GetName(Predefined(PredefinedName::kLastIndex), &saved, regexp);
    SetLastIndex(regexp, ScriptValue::Number(0));
    RegExpCaptures captures;
    int pairs = RegExpExecCaptures(regexp, self, 0, 0, &captures);
    SetLastIndex(regexp, saved);
    return Answer(own_frame, ScriptValue::Number(pairs > 0 ? captures.match_start : -1));
}

void SplitByRegExp(StringValue* text, RegExpObject* separator, int64_t limit, ArrayObject* result) {
    uint32_t count = 0;
    // Stores nothing and returns false once the limit is reached; the loops below then give up at
    // once.
    auto add = [&](ScriptValue piece) {
        if (static_cast<int64_t>(count) == limit) return false;
        result->PutIndex(count++, piece, result, 0);
        return true;
    };
    auto slice = [text](int start, int end) { return ScriptValue::String(Substring(text, start, end - start)); };
    const int n = static_cast<int>(text->length);
    SetLastIndex(separator, ScriptValue::Number(0));
    if (n == 0) {
        // An empty text gives one empty element only if the separator does not match it; if it
        // does, the array stays empty.
        if (RegExpExecCaptures(separator, text, 0, 0, nullptr) == 0) add(ScriptValue::String(text));
        return;
    }
    // One slot for the whole match and one for each group. The captures borrow the vector's
    // storage, so it must not be resized while they are in use.
    int wanted = separator->pattern ? separator->pattern->group_count + 1 : 1;
    std::vector<StringValue*> strings(static_cast<size_t>(wanted));
    RegExpCaptures captures;
    captures.strings = strings.data();
    // p is where the piece not yet added begins, and q is where the next search starts; q runs
    // ahead of p only while empty matches are being skipped.
    int p = 0;
    int q = 0;
    while (q < n) {
        SetLastIndex(separator, ScriptValue::Number(0));
        if (RegExpExecCaptures(separator, text, q, wanted, &captures) == 0) break;
        // match_start counts from q, not from the beginning of the text.
        int start = q + captures.match_start;
        int end = start + captures.match_length;
        // An empty match at the very end would otherwise cut off one more, empty piece.
        if (start >= n) break;
        // An empty match at p would add an empty piece without advancing. Splitting "ab" at an
        // empty match skips 0, cuts "a" at 1, skips 1 and leaves "b" as the rest.
        if (captures.match_length == 0 && start == p) {
            ++q;
            continue;
        }
        if (!add(slice(p, start))) return;
        // Slot 0 is the whole match and is left out. "a1b" split at a digit in a group gives "a",
        // "1", "b"; the group texts count toward the limit like the pieces.
        for (int i = 1; i < captures.count; ++i) {
            if (!add(strings[i] ? ScriptValue::String(strings[i]) : ScriptValue::Undefined())) return;
        }
        p = q = end;
    }
    add(slice(p, n));
}

void InstallStringRegExpMethods(ScriptGlobalObject* global) {
    // match and search are installed here, and the same prototype object is then handed to
    // InstallStringReplace for the remaining method.
    ScriptObject* prototype = StandardPrototype(global, StandardClass::kString);
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kMatch, StringMatch, 1, 0},
        {PredefinedName::kSearch, StringSearch, 1, 0},
    };
    InstallNativeFunctions(prototype, global, kMethods, std::size(kMethods));
    InstallStringReplace(global, prototype);
}

}  // namespace velka
