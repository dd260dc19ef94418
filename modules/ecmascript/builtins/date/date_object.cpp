/*
 * Implements the script-visible Date: the constructor, its static functions and the prototype's
 * methods. A Date object carries one number, its time value in UTC milliseconds or NaN, in a
 * property that StoreTime writes and DateTimeValue reads. Getters and setters shift that value to
 * local time where needed and work on its calendar parts; setters then go back to UTC and clip
 * before storing. InstallDate ties the script names to a few shared handlers, and a magic number
 * tells each handler which field, component or text form is meant. A nonzero answer from argument
 * conversion is passed straight back to the caller.
 */
#include "ecmascript/builtins/date/date_object.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "ecmascript/builtins/date/date_host_hooks.h"
#include "ecmascript/builtins/date/date_parser.h"
#include "ecmascript/builtins/date/date_text.h"
#include "ecmascript/builtins/date/date_time.h"
#include "ecmascript/builtins/date/local_time.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/runtime/script_frame.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {


// Runtime error texts of Date.
constexpr int kTextDateToString = 24;
constexpr int kTextDateValueOf = 25;
constexpr int kTextDateGet = 26;
constexpr int kTextDateSet = 27;
constexpr int kTextDateParse = 28;
constexpr int kTextDateUtc = 29;

// The Date object this, or null.
ScriptObject* ThisDate() {
    ScriptObject* object = CurrentContext()->CurrentThis();
    return object && object->GetClassId() == static_cast<unsigned>(ClassId::kDate) ? object : nullptr;
}

// Stores the time as given, so callers clip it beforehand. Only numbers are written, which lets
// DateTimeValue read the slot with AsNumber and no type check.
void StoreTime(ScriptObject* date, double time) {
    date->PutName(Predefined(PredefinedName::kPrimitiveValue), ScriptValue::Number(time), date,
                  kAttributeDontEnum | kAttributeOverwrite);
}

// The buffer needs the full kDateTextCapacity units because the host's formatter may write that
// many. The returned length leaves out the terminator.
int ReturnText(ScriptFrame* own_frame, DateTextType type, double time) {
    char16_t text[kDateTextCapacity];
    size_t length = FormatDateText(type, time, text);
    return Answer(own_frame, ScriptValue::String(NewString(text, static_cast<int>(length))));
}

// The time of year, month [, date [, hours [, minutes [, seconds [, ms]]]]]
// converted on the own frame, in UTC terms (no zone applied).
double TimeFromArguments(ScriptFrame* own_frame, uint32_t count) {
    // The defaults stand for arguments not given: month 0 (January), date 1 and midnight. The
    // arguments (99, 5) therefore mean 1 June 1999, 00:00.
    double parts[7] = {0, 0, 1, 0, 0, 0, 0};
    for (uint32_t i = 0; i < count && i < 7; ++i) parts[i] = NumberArgument(own_frame, i);
    double year = parts[0];
    // Years 0 to 99 mean 1900 to 1999, judged by the truncated value: 99.9 gives 1999, while 100
    // stays the year 100. A NaN year is left alone and makes the result NaN.
    if (!std::isnan(year)) {
        double whole = std::trunc(year);
        if (whole >= 0 && whole <= 99) year = 1900 + whole;
    }
    return MakeDate(MakeDay(year, parts[1], parts[2]), MakeTime(parts[3], parts[4], parts[5], parts[6]));
}

}  // namespace

// Ignores its arguments and creates no object: Date(0) still answers the text of the current time.
int DateCall(ScriptFrame*, ScriptFrame* own_frame, int) {
    return ReturnText(own_frame, DateTextType::kString, CurrentTime());
}

// The argument count decides: none takes the clock, one is a date text or a time value, two or
// more are local calendar parts. DateCreate clips the result, so the branches need not.
int DateConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    uint32_t count = caller_frame->stack_count;
    double time;
    if (count == 0) {
        time = CurrentTime();
    } else if (count == 1) {
        // An object becomes a primitive first (valueOf before toString); a
        // string, given or answered, is a date text.
        if (int converted = ConvertArguments(caller_frame, own_frame, "p", 1); converted != 0) return converted;
        ScriptValue value = own_frame->stack_data[0];
        // A primitive that is not a string counts as UTC milliseconds: new Date(true) holds the
        // time value 1.
        time = value.IsString() ? DateParse(StringChars(value.AsString()), value.AsString()->length)
                                : PrimitiveToNumber(value).AsNumber();
    } else {
        if (int converted = ConvertArguments(caller_frame, own_frame, "n", 1); converted != 0) return converted;
        // The parts are meant as local time, hence the step to UTC, which DateUtc leaves out
        // although it uses the same helper.
        time = UtcTime(TimeFromArguments(own_frame, count));
    }
    ScriptObject* global = CurrentContext()->GlobalObject();
    return Answer(own_frame, ScriptValue::Object(DateCreate(StandardPrototype(global, StandardClass::kDate), time)));
}

namespace {

// A call without an argument is a type error, but a text that holds no date or time is not: it
// answers NaN.
int DateParseFunction(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    if (caller_frame->stack_count == 0) return ReportRuntimeError(own_frame, kTypeError, kTextDateParse);
    if (int converted = ConvertArguments(caller_frame, own_frame, "s", 1); converted != 0) return converted;
    StringValue* text = own_frame->stack_data[0].AsString();
    return AnswerNumber(own_frame, DateParse(StringChars(text), text->length));
}

// Needs at least a year and a month. The parts already are UTC, so Date.UTC(70, 0) answers 0 in
// every time zone.
int DateUtc(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    if (caller_frame->stack_count < 2) return ReportRuntimeError(own_frame, kTypeError, kTextDateUtc);
    if (int converted = ConvertArguments(caller_frame, own_frame, "n", 1); converted != 0) return converted;
    return AnswerNumber(own_frame, TimeClip(TimeFromArguments(own_frame, caller_frame->stack_count)));
}

// Here magic is the DateTextType itself. A date holding NaN is no error; FormatDateText gives it
// the text NaN.
int DateToText(ScriptFrame*, ScriptFrame* own_frame, int magic) {
    ScriptObject* date = ThisDate();
    if (!date) return ReportRuntimeError(own_frame, kTypeError, kTextDateToString);
    return ReturnText(own_frame, static_cast<DateTextType>(magic), DateTimeValue(date));
}

// Serves both valueOf and getTime; an invalid date answers NaN.
int DateValueOf(ScriptFrame*, ScriptFrame* own_frame, int) {
    ScriptObject* date = ThisDate();
    if (!date) return ReportRuntimeError(own_frame, kTypeError, kTextDateValueOf);
    return AnswerNumber(own_frame, DateTimeValue(date));
}

// Getters: the field, of local time (even magic) or of UTC (odd magic).
enum DateField { kYear, kFullYear, kMonth, kDate, kDay, kHours, kMinutes, kSeconds, kMilliseconds, kZoneOffset };

// The caller has already chosen local time or UTC, so no zone is applied here. Milliseconds take
// the default branch; kZoneOffset does not get this far because DateGetter answers it first.
double FieldOf(int field, double t) {
    switch (field) {
        case kYear:
            // Counts from 1900: the year 1999 gives 99 and 2024 gives 124.
            return YearFromTime(t) - 1900;
        case kFullYear:
            return YearFromTime(t);
        case kMonth:
            return MonthFromTime(t);
        case kDate:
            return DateFromTime(t);
        case kDay:
            return WeekDay(t);
        case kHours:
            return HourFromTime(t);
        case kMinutes:
            return MinFromTime(t);
        case kSeconds:
            return SecFromTime(t);
        default:
            return MsFromTime(t);
    }
}

// Splits magic into field and zone: 5 is field 2 (kMonth) of UTC, 4 the same field of local time.
// NaN is answered before any field is computed, so FieldOf does not have to handle it.
int DateGetter(ScriptFrame*, ScriptFrame* own_frame, int magic) {
    ScriptObject* date = ThisDate();
    if (!date) return ReportRuntimeError(own_frame, kTypeError, kTextDateGet);
    double t = DateTimeValue(date);
    if (std::isnan(t)) return AnswerNumber(own_frame, kNaN);
    int field = magic / 2;
    // UTC minus local time, so the sign is the reverse of the usual zone notation: a local time
    // two hours ahead of UTC gives -120.
    if (field == kZoneOffset) return AnswerNumber(own_frame, (t - LocalTime(t)) / kMsPerMinute);
    return AnswerNumber(own_frame, FieldOf(field, magic % 2 == 1 ? t : LocalTime(t)));
}

// Setters: magic = the first component set * 2, + 1 for UTC. The time
// setters set from hours to milliseconds, the date setters from year to date.
enum DateComponent { kSetHours, kSetMinutes, kSetSeconds, kSetMilliseconds, kSetYear, kSetMonth, kSetDate };
// Both tables are indexed by DateComponent and must keep its order. A signature has as many n as
// the length beside it plus a closing -, which is why DateSetter passes the length plus one.
constexpr const char* kSetterSignatures[] = {"nnnn-", "nnn-", "nn-", "n-", "nnn-", "nn-", "n-"};
constexpr int kSetterLengths[] = {4, 3, 2, 1, 3, 2, 1};

// Splits the old time into parts, overwrites the given ones from the first component on and
// rebuilds the value. For setMinutes(5, 7) first is 1, so parts[1] becomes 5 and parts[2] becomes
// 7, while hours and milliseconds stay.
int DateSetter(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    int first = magic / 2;
    bool utc = magic % 2 == 1;
    if (int converted = ConvertArguments(caller_frame, own_frame, kSetterSignatures[first], kSetterLengths[first] + 1);
        converted != 0) {
        return converted;
    }
    ScriptObject* date = ThisDate();
    if (!date) return ReportRuntimeError(own_frame, kTypeError, kTextDateSet);
    // Read after the arguments are converted, since converting an object can run script that
    // changes this same date.
    double value = DateTimeValue(date);
    double t = utc ? value : LocalTime(value);
    // Setting the year revives an invalid date, starting from 1 January 1970, 00:00. With the
    // other setters NaN carries through to the stored result.
    if (first == kSetYear && std::isnan(value)) t = 0;
    // Surplus arguments are ignored. The limit also keeps the index inside parts: for setMinutes
    // it ends at 1 + 3 - 1 = 3, the last of the four.
    uint32_t given = std::min<uint32_t>(caller_frame->stack_count, static_cast<uint32_t>(kSetterLengths[first]));
    double result;
    if (first < kSetYear) {
        double parts[4] = {HourFromTime(t), MinFromTime(t), SecFromTime(t), MsFromTime(t)};
        for (uint32_t i = 0; i < given; ++i) parts[first + i] = NumberArgument(own_frame, i);
        // The day is kept and hours beyond 23 run on from it: hour 25 on 1 January gives 01:00 on
        // 2 January.
        result = MakeDate(Day(t), MakeTime(parts[0], parts[1], parts[2], parts[3]));
    } else {
        double parts[3] = {YearFromTime(t), MonthFromTime(t), DateFromTime(t)};
        // The date components start at kSetYear, so that is subtracted: for setMonth first is 5
        // and its first argument lands in parts[1].
        for (uint32_t i = 0; i < given; ++i) parts[first - kSetYear + i] = NumberArgument(own_frame, i);
        result = MakeDate(MakeDay(parts[0], parts[1], parts[2]), TimeWithinDay(t));
    }
    // Local results go back to UTC before clipping, because the range limit applies to the stored
    // UTC value.
    result = TimeClip(utc ? result : UtcTime(result));
    StoreTime(date, result);
    return AnswerNumber(own_frame, result);
}

// The argument already is a UTC time value, so no zone is applied. Without an argument NaN is
// stored and the date becomes invalid.
int DateSetTime(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ScriptObject* date = ThisDate();
    if (!date) return ReportRuntimeError(own_frame, kTypeError, kTextDateSet);
    if (int converted = ConvertArguments(caller_frame, own_frame, "n-", 2); converted != 0) return converted;
    double result = TimeClip(caller_frame->stack_count == 0 ? kNaN : NumberArgument(own_frame, 0));
    StoreTime(date, result);
    return AnswerNumber(own_frame, result);
}

// Sets the year in local time and keeps month, date and time of day. An invalid date starts from 1
// January 1970, 00:00; a missing or NaN year stores NaN.
int DateSetYear(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ScriptObject* date = ThisDate();
    if (!date) return ReportRuntimeError(own_frame, kTypeError, kTextDateSet);
    if (int converted = ConvertArguments(caller_frame, own_frame, "n-", 2); converted != 0) return converted;
    double t = LocalTime(DateTimeValue(date));
    if (std::isnan(t)) t = 0;
    double year = caller_frame->stack_count == 0 ? kNaN : NumberArgument(own_frame, 0);
    // 95 becomes 1995 and 2005 stays. NaN fails both comparisons and passes through unchanged.
    if (year >= 0 && year <= 99) year += 1900;
    double result =
        TimeClip(UtcTime(MakeDate(MakeDay(year, MonthFromTime(t), DateFromTime(t)), TimeWithinDay(t))));
    StoreTime(date, result);
    return AnswerNumber(own_frame, result);
}

// Packs the field and the zone choice for DateGetter, which takes them apart with / 2 and % 2:
// Get(kDate, true) is 3 * 2 + 1 = 7.
constexpr int Get(int field, bool utc) {
    return field * 2 + (utc ? 1 : 0);
}

// The same packing for DateSetter: Set(kSetMonth, false) is 5 * 2 = 10.
constexpr int Set(DateComponent first, bool utc) {
    return first * 2 + (utc ? 1 : 0);
}

constexpr int Text(DateTextType type) {
    return static_cast<int>(type);
}

}  // namespace

// Clipping comes before storing, so a time beyond the range that TimeClip accepts makes an invalid
// date, not an error.
ScriptObject* DateCreate(ScriptObject* prototype, double time) {
    ScriptObject* date = NewObject(prototype, ClassId::kDate);
    StoreTime(date, TimeClip(time));
    return date;
}

// An object without the value property answers NaN and so behaves like an invalid date.
double DateTimeValue(ScriptObject* date) {
    PropertySlot slot;
    if (!date->properties.FindName(Predefined(PredefinedName::kPrimitiveValue), &slot)) return kNaN;
    return slot.Value().AsNumber();
}

void InstallDate(ScriptObject* global, ScriptObject* date_prototype, ScriptObject* constructor) {
    using P = PredefinedName;
    // UTC declares a length of 7 although DateUtc is content with two arguments.
    static constexpr NativeFunctionEntry kStatics[] = {
        {P::kParse, DateParseFunction, 1, 0},
        {P::kUTC, DateUtc, 7, 0},
    };
    InstallNativeFunctions(constructor, global, kStatics, std::size(kStatics));
    date_prototype->PutName(Predefined(P::kConstructor), ScriptValue::Object(constructor), date_prototype,
                           kAttributeDontEnum);
    // A row gives the script name, the handler, the function's length and the magic. Build the
    // magic with the helper that fits the handler (Text, Get or Set), because each handler decodes
    // it differently.
    static constexpr NativeFunctionEntry kMethods[] = {
        {P::kToString, DateToText, 0, Text(DateTextType::kString)},
        {P::kToLocaleString, DateToText, 0, Text(DateTextType::kLocaleString)},
        {P::kToUTCString, DateToText, 0, Text(DateTextType::kUtcString)},
        {P::kToGMTString, DateToText, 0, Text(DateTextType::kUtcString)},
        {P::kToDateString, DateToText, 0, Text(DateTextType::kDateString)},
        {P::kToTimeString, DateToText, 0, Text(DateTextType::kTimeString)},
        {P::kToLocaleDateString, DateToText, 0, Text(DateTextType::kLocaleDateString)},
        {P::kToLocaleTimeString, DateToText, 0, Text(DateTextType::kLocaleTimeString)},
        {P::kValueOf, DateValueOf, 0, 0},
        {P::kGetTime, DateValueOf, 0, 0},
        {P::kGetYear, DateGetter, 0, Get(kYear, false)},
        {P::kGetFullYear, DateGetter, 0, Get(kFullYear, false)},
        {P::kGetUTCFullYear, DateGetter, 0, Get(kFullYear, true)},
        {P::kGetMonth, DateGetter, 0, Get(kMonth, false)},
        {P::kGetUTCMonth, DateGetter, 0, Get(kMonth, true)},
        {P::kGetDate, DateGetter, 0, Get(kDate, false)},
        {P::kGetUTCDate, DateGetter, 0, Get(kDate, true)},
        {P::kGetDay, DateGetter, 0, Get(kDay, false)},
        {P::kGetUTCDay, DateGetter, 0, Get(kDay, true)},
        {P::kGetHours, DateGetter, 0, Get(kHours, false)},
        {P::kGetUTCHours, DateGetter, 0, Get(kHours, true)},
        {P::kGetMinutes, DateGetter, 0, Get(kMinutes, false)},
        {P::kGetUTCMinutes, DateGetter, 0, Get(kMinutes, true)},
        {P::kGetSeconds, DateGetter, 0, Get(kSeconds, false)},
        {P::kGetUTCSeconds, DateGetter, 0, Get(kSeconds, true)},
        {P::kGetMilliseconds, DateGetter, 0, Get(kMilliseconds, false)},
        {P::kGetUTCMilliseconds, DateGetter, 0, Get(kMilliseconds, true)},
        {P::kGetTimezoneOffset, DateGetter, 0, Get(kZoneOffset, false)},
        {P::kSetTime, DateSetTime, 1, 0},
        {P::kSetYear, DateSetYear, 1, 0},
        {P::kSetMilliseconds, DateSetter, 1, Set(kSetMilliseconds, false)},
        {P::kSetUTCMilliseconds, DateSetter, 1, Set(kSetMilliseconds, true)},
        {P::kSetSeconds, DateSetter, 2, Set(kSetSeconds, false)},
        {P::kSetUTCSeconds, DateSetter, 2, Set(kSetSeconds, true)},
        {P::kSetMinutes, DateSetter, 3, Set(kSetMinutes, false)},
        {P::kSetUTCMinutes, DateSetter, 3, Set(kSetMinutes, true)},
        {P::kSetHours, DateSetter, 4, Set(kSetHours, false)},
        {P::kSetUTCHours, DateSetter, 4, Set(kSetHours, true)},
        {P::kSetDate, DateSetter, 1, Set(kSetDate, false)},
        {P::kSetUTCDate, DateSetter, 1, Set(kSetDate, true)},
        {P::kSetMonth, DateSetter, 2, Set(kSetMonth, false)},
        {P::kSetUTCMonth, DateSetter, 2, Set(kSetMonth, true)},
        {P::kSetFullYear, DateSetter, 3, Set(kSetYear, false)},
        {P::kSetUTCFullYear, DateSetter, 3, Set(kSetYear, true)},
    };
    InstallNativeFunctions(date_prototype, global, kMethods, std::size(kMethods));
}

}  // namespace velka
