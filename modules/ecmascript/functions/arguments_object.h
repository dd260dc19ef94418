#pragma once

#include "ecmascript/objects/script_object.h"

namespace velka {

struct FunctionTemplate;

// The arguments object of a call (cell type 12, class id Object, prototype
// the realm's Array prototype). An index whose value is the engine's alias
// marker stands for the call's argument of that index: reads and writes go
// through to the parameter slot or variable. The object keeps the
// function's template and the call's value source (its value node or
// variable object node).
class ArgumentsObject : public ScriptObject {
public:
    ArgumentsObject(ScriptObject* prototype, FunctionTemplate* function_template, void* value_source)
        : ScriptObject(prototype), function_template_(function_template), value_source_(value_source) {}

    PutAnswer PutIndex(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes) override;
    bool GetIndexAt(uint32_t n, uint32_t* index, unsigned* attributes, ScriptValue* value) override;
    void SetIndexAt(uint32_t n, const uint32_t* index, const unsigned* attributes,
                    const ScriptValue* value) override;
    GetAnswer GetIndex(uint32_t index, ScriptValue* out, ScriptObject* receiver) override;

    void GcTrace() override;

    // Points the aliases at another value source (the copy made when the
    // call's slots leave the caller's stack).
    void SetValueSource(void* node) { value_source_ = node; }
    void* ValueSource() const { return value_source_; }

private:
    ScriptValue ReadAlias(uint32_t index);
    void WriteAlias(uint32_t index, ScriptValue value);

    FunctionTemplate* function_template_;
    void* value_source_;
};

// An arguments object for n arguments, each index holding the alias marker.
// Out of memory throws -2.
ArgumentsObject* NewArgumentsObject(ScriptObject* prototype, uint32_t n, FunctionTemplate* function_template,
                                    void* value_source);

bool IsAliasMarker(ScriptValue value);

// The argument of the index as the call's parameters and extra slots hold
// it now, from the call's value node (slot form) or variable object node.
ScriptValue ReadArgumentValue(const FunctionTemplate* function_template, void* value_source, uint32_t index);
// ReadArgumentValue of the first count arguments, into out.
void ReadArgumentValues(const FunctionTemplate* function_template, void* value_source, uint32_t count,
                        ScriptValue* out);

}  // namespace velka
