/*
 * Compiles, runs and prints RegExp objects. RegExpCompile turns a pattern and flags into a
 * compiled pattern owned by the object and writes the properties script can see. A search goes
 * from RegExpExecArray through RegExpExecCaptures and RegExpMatchAt to RegExpSearchFrom, which
 * runs the pattern; on the way back lastIndex is updated and the group texts are kept in the
 * running context. Matches are pairs of a start and an inclusive end, so an empty match ends one
 * before its start.
 */
#include "ecmascript/builtins/regexp/regexp_object.h"

#include <cmath>
#include <limits>
#include <new>

#include "core/allocation.h"
#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

constexpr int kGroupsKept = 9;

// The pattern is constructed in storage from AllocateOrThrow, so it must be released through
// DeletePattern and not with a delete expression.
CompiledPattern* NewPattern() {
    auto* pattern = new (AllocateOrThrow(sizeof(CompiledPattern))) CompiledPattern();
    InitPattern(*pattern);
    return pattern;
}

// Undoes NewPattern in reverse order. Null is accepted because RegExpCompile also comes here when
// NewPattern itself threw.
void DeletePattern(CompiledPattern* pattern) {
    if (!pattern) return;
    FreePattern(*pattern);
    pattern->~CompiledPattern();
    Deallocate(pattern);
}

// The flag bits of a flags text, or -1 for a repeated or unknown letter.
int ParseFlags(StringValue* flags) {
    if (!flags) return 0;
    int bits = 0;
    const char16_t* chars = StringChars(flags);
    for (uint32_t i = 0; i < flags->length; ++i) {
        int bit = chars[i] == u'g' ? kRegExpGlobal : chars[i] == u'i' ? kRegExpIgnoreCase
                                                   : chars[i] == u'm' ? kRegExpMultiline
                                                                      : 0;
        // For "gig" the first g gives 4 and the i makes it 5; the second g finds its bit already
        // set and the text is refused.
        if (bit == 0 || (bits & bit) != 0) return -1;
        bits |= bit;
    }
    return bits;
}

void PutOwn(RegExpObject* object, PredefinedName name, ScriptValue value, unsigned attributes) {
    // The overwrite attribute is added because a recompile writes again to properties that the
    // first compile made ReadOnly.
    object->ScriptObject::PutName(Predefined(name), value, object, attributes | kAttributeOverwrite);
}

void WriteProperties(RegExpObject* object, StringValue* source) {
    constexpr unsigned kFixed = kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete;
    PutOwn(object, PredefinedName::kSource, ScriptValue::String(NewString(StringChars(source),
                                                                          static_cast<int>(source->length))),
           kFixed);
    // The three flag properties are read from the object's bits, so RegExpCompile has to store the
    // new flags before it calls this.
    PutOwn(object, PredefinedName::kGlobal, ScriptValue::Boolean(object->flags & kRegExpGlobal), kFixed);
    PutOwn(object, PredefinedName::kIgnoreCase, ScriptValue::Boolean(object->flags & kRegExpIgnoreCase), kFixed);
    PutOwn(object, PredefinedName::kMultiline, ScriptValue::Boolean(object->flags & kRegExpMultiline), kFixed);
    // Unlike the others, lastIndex is not ReadOnly, since searches and script write it. Each
    // successful compile sets it back to 0.
    PutOwn(object, PredefinedName::kLastIndex, ScriptValue::Number(0), kAttributeDontEnum | kAttributeDontDelete);
}

// The own slot that holds lastIndex, from the object's memory of it or
// found again; false when the object has no own lastIndex.
bool FindLastIndexSlot(RegExpObject* object, PropertySlot* out) {
    InternedName* name = Predefined(PredefinedName::kLastIndex);
    const uint32_t collections = EngineState().heap.statistics.collections;
    PropertySegment* segment = object->last_index_segment;
    const int32_t slot = object->last_index_slot;
    // The collection count is compared before HoldsName touches the segment: after a collection
    // the remembered pointer may refer to freed memory.
    if (segment && object->last_index_collections == collections && segment->HoldsName(slot, name)) {
        out->segment = segment;
        out->slot = slot;
        return true;
    }
    if (!object->properties.FindName(name, out)) return false;
    object->last_index_segment = out->segment;
    object->last_index_slot = out->slot;
    object->last_index_collections = collections;
    return true;
}

// lastIndex as a signed 32-bit integer, cut toward zero (NaN is 0, values
// out of range saturate).
int32_t ReadLastIndex(RegExpObject* object) {
    ScriptValue value;
    PropertySlot slot;
    if (FindLastIndexSlot(object, &slot)) {
        value = slot.Value();
    } else if (object->GetName(Predefined(PredefinedName::kLastIndex), &value, object) != GetAnswer::kFound) {
        return 0;
    }
    // An object would need script to become a number, which must not run here; exec and test
    // convert it beforehand.
    if (value.IsObject()) return 0;
    double number = PrimitiveToNumber(value).AsNumber();
    if (std::isnan(number)) return 0;
    number = std::trunc(number);
    // The range is checked before the cast because converting an out-of-range double to an integer
    // is undefined in C++. So 2.9 gives 2, -0.5 gives 0 and 1e10 gives 2147483647.
    if (number <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (number >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(number);
}

StringValue* PairText(StringValue* text, int offset, const int* pair) {
    // A negative start marks a group that took no part, which differs from a group that matched
    // nothing: the pair (3, 2) gives an empty string, while (2, 4) gives three characters from
    // offset + 2.
    if (pair[0] < 0) return nullptr;
    return Substring(text, offset + pair[0], pair[1] - pair[0] + 1);
}

}  // namespace

RegExpObject::~RegExpObject() {
    DeletePattern(pattern);
}

RegExpObject* RegExpCreate(ScriptObject* prototype, StringValue* pattern, StringValue* flags) {
    // The class id put into the cell's header here is what AsRegExpObject later recognises the
    // object by.
    void* cell = AllocateCell(sizeof(RegExpObject), CellType::kObject, static_cast<unsigned>(ClassId::kRegExp));
    auto* object = new (cell) RegExpObject(prototype);
    return RegExpCompile(object, pattern, flags) ? object : nullptr;
}

RegExpObject* RegExpFromLiteral(ScriptObject* prototype, StringValue* literal) {
    const char16_t* chars = StringChars(literal);
    // The closing slash is searched from the end because the pattern may contain slashes itself.
    // In /a\/b/gi, eight characters long, it is at index 5: the pattern is the four characters
    // from 1 and the flags are the two from 6. An empty text, or one with no slash after index 0,
    // gives null.
    int last_slash = static_cast<int>(literal->length) - 1;
    while (last_slash > 0 && chars[last_slash] != u'/') --last_slash;
    if (last_slash <= 0) return nullptr;
    StringValue* pattern = Substring(literal, 1, last_slash - 1);
    StringValue* flags = Substring(literal, last_slash + 1, static_cast<int>(literal->length) - last_slash - 1);
    return RegExpCreate(prototype, pattern, flags);
}

int RegExpCompile(RegExpObject* object, StringValue* pattern, StringValue* flags) {
    CompiledPattern* old_pattern = object->pattern;
    int old_flags = object->flags;
    object->pattern = nullptr;
    object->flags = 0;
    auto restore = [&] {
        object->pattern = old_pattern;
        object->flags = old_flags;
    };
    int bits = ParseFlags(flags);
    if (bits < 0) {
        restore();
        return 0;
    }
    CompiledPattern* compiled = nullptr;
    int status;
    try {
        compiled = NewPattern();
        // The compiler reads up to a terminating 0; a copy of its own keeps
        // the pattern's string untouched.
        StringValue* text = NewString(StringChars(pattern), static_cast<int>(pattern->length));
        status = CompilePattern(*compiled, GetChars(text), nullptr, (bits & kRegExpIgnoreCase) ? 1 : 0,
                                (bits & kRegExpMultiline) ? 1 : 0);
    } catch (...) {
        // `compiled` is still null when NewPattern threw, and otherwise holds a pattern no object
        // owns yet. Either way the old state returns before the exception goes on.
        DeletePattern(compiled);
        restore();
        throw;
    }
    if (status != 0) {
        DeletePattern(compiled);
        restore();
        return 0;
    }
    // The old pattern is freed only now that the new one has compiled, because the failure paths
    // above put it back.
    DeletePattern(old_pattern);
    object->pattern = compiled;
    object->flags = bits;
    WriteProperties(object, pattern);
    return 1;
}

int RegExpSearchFrom(RegExpObject* object, StringValue* text, int offset, int start, MatchPairs& results) {
    const int length = static_cast<int>(text->length) - offset;
    // A start equal to the length is allowed, so an empty match at the end of the text can be
    // found. With 5 characters and offset 2, starts 0 to 3 are searched; a negative lastIndex
    // counts as no match.
    if (start < 0 || start > length || !object->pattern) return 0;
    return ExecutePatternInto(*object->pattern, StringChars(text) + offset, length, start, results.Data());
}

void RegExpKeepGroups(StringValue* text, int offset, const int* results, int pairs, StringValue* const* made,
                      int made_count) {
    ExecutionContext* context = CurrentContext();
    if (!context) return;
    // The array starts out null, so groups the pattern lacks replace those of an earlier match:
    // with two groups, $3 to $9 are stored as null.
    StringValue* groups[kGroupsKept] = {};
    // Pair 0 is the whole match and is skipped; group i has its pair at results[2 * i] and goes to
    // index i - 1.
    for (int i = 1; i < pairs && i <= kGroupsKept; ++i) {
        groups[i - 1] = i < made_count ? made[i] : PairText(text, offset, results + 2 * i);
    }
    context->SetRegExpGroups(groups);
}

int RegExpMatchAt(RegExpObject* object, StringValue* text, int offset, MatchPairs& results) {
    const int32_t start = RegExpIsGlobal(object) ? ReadLastIndex(object) : 0;
    const int pairs = RegExpSearchFrom(object, text, offset, start, results);
    if (pairs == 0) {
        // A failed search resets lastIndex even without the global flag, while a successful one
        // moves it only for a global object.
        RegExpSetLastIndex(object, 0);
        return 0;
    }
    // The end is inclusive, so the next search starts one after it. For /ab/g on "abab" the pairs
    // (0, 1) and (2, 3) set lastIndex to 2 and then 4; the third search finds nothing and sets it
    // to 0.
    if (RegExpIsGlobal(object)) RegExpSetLastIndex(object, results.Data()[1] + 1);
    return pairs;
}

int RegExpExecCaptures(RegExpObject* object, StringValue* text, int offset, int wanted, RegExpCaptures* out) {
    MatchPairs pairs_of_match(object);
    const int pairs = RegExpMatchAt(object, text, offset, pairs_of_match);
    if (pairs == 0) return 0;
    const int* results = pairs_of_match.Data();
    if (out) {
        out->match_start = results[0];
        out->match_length = results[1] - results[0] + 1;
        // Limiting the count to the pairs found keeps the loop from reading results that the match
        // did not write.
        out->count = wanted < pairs ? wanted : pairs;
        for (int i = 0; i < out->count; ++i) {
            if (out->strings) out->strings[i] = PairText(text, offset, results + 2 * i);
            if (out->starts) out->starts[i] = results[2 * i];
        }
    }
    // A group's text made for the caller above serves the statics too.
    const bool made = out && out->strings;
    RegExpKeepGroups(text, offset, results, pairs, made ? out->strings : nullptr, made ? out->count : 0);
    return pairs;
}

ArrayObject* RegExpExecArray(RegExpObject* object, StringValue* text) {
    GroupTexts texts(object);
    RegExpCaptures captures;
    captures.strings = texts.Data();
    int pairs = RegExpExecCaptures(object, text, 0, texts.Wanted(), &captures);
    if (pairs == 0) return nullptr;
    // A new array holds nothing yet: its elements go in ascending order at
    // the end of its table and its names are added without a search.
    ArrayObject* array = NewArrayObject(StandardPrototype(CurrentContext()->GlobalObject(), StandardClass::kArray));
    for (int i = 0; i < captures.count; ++i) {
        StringValue* group = captures.strings[i];
        // A group that took no part leaves a hole in the array. When AppendIndex does not take the
        // element, the ordinary put stores it.
        if (group && !array->properties.AppendIndex(static_cast<uint32_t>(i), 0, ScriptValue::String(group))) {
            array->PutIndex(static_cast<uint32_t>(i), ScriptValue::String(group), array, 0);
        }
    }
    // The length is set from the pairs because trailing holes would not count otherwise: /(a)|(b)/
    // on "a" stores elements 0 and 1, yet the length is 3.
    array->SetLength(static_cast<uint32_t>(pairs));
    array->properties.AddName(Predefined(PredefinedName::kIndex), 0, ScriptValue::Number(captures.match_start));
    array->properties.AddName(Predefined(PredefinedName::kInput), 0, ScriptValue::String(text));
    return array;
}

void RegExpSetLastIndex(RegExpObject* object, double value) {
    // As the object's own put would: a ReadOnly lastIndex keeps its value.
    PropertySlot slot;
    if (FindLastIndexSlot(object, &slot)) {
        // Writing straight to the slot bypasses the put, so the ReadOnly test has to be made here.
        if (!(slot.Attributes() & kAttributeReadOnly)) slot.segment->SetValue(slot.slot, ScriptValue::Number(value));
        return;
    }
    object->PutName(Predefined(PredefinedName::kLastIndex), ScriptValue::Number(value), object, 0);
}

bool RegExpIsGlobal(const RegExpObject* object) {
    return (object->flags & kRegExpGlobal) != 0;
}

StringValue* RegExpGetSource(RegExpObject* object) {
    ScriptValue source;
    // The text comes from the source property and not from the compiled pattern, so callers must
    // handle null when it is missing or not a string.
    if (object->GetName(Predefined(PredefinedName::kSource), &source, object) != GetAnswer::kFound ||
        !source.IsString()) {
        return nullptr;
    }
    return source.AsString();
}

void RegExpFlagsText(const RegExpObject* object, char16_t* buffer) {
    int n = 0;
    if (object->flags & kRegExpGlobal) buffer[n++] = u'g';
    if (object->flags & kRegExpIgnoreCase) buffer[n++] = u'i';
    if (object->flags & kRegExpMultiline) buffer[n++] = u'm';
    buffer[n] = 0;
}

StringValue* AppendRegExpText(StringValue* output, RegExpObject* object) {
    output = AppendAscii(output, "/", 1);
    if (StringValue* source = RegExpGetSource(object)) {
        output = AppendString(output, source, static_cast<int>(source->length));
    }
    // Five units hold the closing slash, up to three letters and the final 0; writing from flags +
    // 1 leaves the four that RegExpFlagsText needs.
    char16_t flags[5] = u"/";
    RegExpFlagsText(object, flags + 1);
    return AppendChars(output, flags, -1);
}

RegExpObject* AsRegExpObject(ScriptObject* object) {
    // RegExp objects are the only plain cells of class RegExp (a host
    // proxy may give its objects any class): the header tells without a
    // run-time type search.
    if (!object) return nullptr;
    HeaderWord header = *HeaderOfCell(object);
    // The static_cast below checks nothing at run time, so the cell type, the host bit and the
    // class id must all fit first.
    if (HeaderCellType(header) != CellType::kObject || (header & kHeaderHostBacked) ||
        HeaderClassId(header) != static_cast<unsigned>(ClassId::kRegExp)) {
        return nullptr;
    }
    return static_cast<RegExpObject*>(object);
}

RegExpObject* AsRegExpObject(ScriptValue value) {
    return value.IsObject() ? AsRegExpObject(value.AsObject()) : nullptr;
}

}  // namespace velka
