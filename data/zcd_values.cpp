/*
 * Gives typed access to the values of a ZCD key, addressed by argument number. Every public
 * function finds its value through Argument, which alone knows how single values and arrays are
 * numbered. The ZCD_Is functions test the kind silently, while the ZCD_Get functions go through
 * Checked, which logs any mismatch and hands back null. A failed read then becomes an empty text
 * or a zero, so callers get a usable result in either case.
 */
#include "data/zcd_file.h"
#include "platform/log.h"

namespace {

// The value of an argument, or null when the argument is out of range: a single value has
// argument 0 only, an array arguments 1 to count.
const ZCD_Value* Argument(const ZCD_Key* key, unsigned argument) {
    if (!key || !key->values) return nullptr;
    // A count of 0 marks a single value, not an empty array. With count 3, arguments 1 to 3 map to
    // values[0] to values[2] and argument 0 is refused.
    if (key->count == 0) return argument == 0 ? &key->values[0] : nullptr;
    if (argument == 0 || argument > key->count) return nullptr;
    return &key->values[argument - 1];
}

bool IsIntegerKind(uint8_t kind) {
    // Only the low three bits decide, so integers may carry further marks in the upper bits. The
    // other kinds are compared as whole bytes.
    return (kind & 7) == ZCD_INT;
}

const char* KindName(uint8_t kind) {
    // Tested before the switch because an integer's upper bits can differ, which no single case
    // label would cover.
    if (IsIntegerKind(kind)) return "an integer";
    switch (kind) {
        case ZCD_STRING:
            return "a string";
        case ZCD_BOOL:
            return "a boolean";
        case ZCD_FLOAT:
            return "a float";
        default:
            return "a value of no known form";
    }
}

// The second line of a reading error: which key and value, and what was found.
void LogWhichKey(const ZCD_Key* key, unsigned argument, const char* found, const char* wanted) {
    LogPrint(
        "zorvane: Error: ZCD reading error at key \"%s\", argument %u: %s where %s was "
        "expected.",
        key && key->name ? key->name : "?", argument, found, wanted);
}

// The value when it has the accepted kind; otherwise the reading error lines and null.
const ZCD_Value* Checked(const ZCD_Key* key, unsigned argument, bool (*accepts)(uint8_t),
                         const char* wanted) {
    const ZCD_Value* value = Argument(key, argument);
    // A null key ends up here too, and the last log line tells the two cases apart.
    if (!value) {
        LogPrint("zorvane: Error: ZCD reading error: can't get argument number %d.", int(argument));
        LogPrint("zorvane: Error: ZCD reading error: invalid argument type.");
        LogWhichKey(key, argument, key ? "no such argument" : "no key", wanted);
        return nullptr;
    }
    if (!accepts(value->kind)) {
        LogPrint("zorvane: Error: ZCD reading error: invalid argument type.");
        LogWhichKey(key, argument, KindName(value->kind), wanted);
        return nullptr;
    }
    return value;
}

bool AcceptsString(uint8_t k) {
    return k == ZCD_STRING;
}
bool AcceptsBool(uint8_t k) {
    return k == ZCD_BOOL;
}
bool AcceptsFloat(uint8_t k) {
    return k == ZCD_FLOAT;
}
bool AcceptsInt(uint8_t k) {
    return IsIntegerKind(k);
}

char g_emptyText[1] = "";

}  // namespace

int ZCD_IsString(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Argument(key, a);
    return v && v->kind == ZCD_STRING;
}
int ZCD_IsInt(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Argument(key, a);
    return v && IsIntegerKind(v->kind);
}
int ZCD_IsBool(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Argument(key, a);
    return v && v->kind == ZCD_BOOL;
}
int ZCD_IsFloat(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Argument(key, a);
    return v && v->kind == ZCD_FLOAT;
}

char* ZCD_GetString(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Checked(key, a, AcceptsString, "a string");
    g_emptyText[0] = '\0';  // a caller may have written into the fallback
    // On success this is the value's own pointer, not a copy. The fallback is one shared byte with
    // room for the terminator only.
    return v ? v->s : g_emptyText;
}
int32_t ZCD_GetBool(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Checked(key, a, AcceptsBool, "a boolean");
    // The stored number comes back as it is, not reduced to 0 or 1.
    return v ? v->i : 0;
}
float ZCD_GetFloat(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Checked(key, a, AcceptsFloat, "a float");
    return v ? v->f : 0.0f;
}
uint8_t ZCD_GetInt8(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Checked(key, a, AcceptsInt, "an integer");
    // Keeps the low eight bits without a range check: 300 reads as 44 and -1 as 255.
    return v ? uint8_t(uint32_t(v->i) & 0xFF) : 0;
}
uint16_t ZCD_GetInt16(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Checked(key, a, AcceptsInt, "an integer");
    // Keeps the low sixteen bits, so 70000 reads as 4464.
    return v ? uint16_t(uint32_t(v->i) & 0xFFFF) : 0;
}
int32_t ZCD_GetInt32(const ZCD_Key* key, unsigned a) {
    const ZCD_Value* v = Checked(key, a, AcceptsInt, "an integer");
    // A stored 0 and a failed read look the same here; ZCD_IsInt tells them apart beforehand.
    return v ? v->i : 0;
}
