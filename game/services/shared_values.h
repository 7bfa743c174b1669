#pragma once

#include "engine/core/object.h"

/// A shared float (a data asset). Making it with an initial value is loading it: the runtime
/// value starts as the initial one.
class FloatData : public Object {
  public:
    float InitialValue = 0;
    float RuntimeValue = 0;

    FloatData() = default;
    explicit FloatData(float initialValue) : InitialValue(initialValue) { ResetValue(); }
    void ResetValue() { RuntimeValue = InitialValue; }
};

/// A shared int (a data asset), with the same rule as `FloatData`.
class IntVariable : public Object {
  public:
    int InitialValue = 0;
    int RuntimeValue = 0;

    IntVariable() = default;
    explicit IntVariable(int initialValue) : InitialValue(initialValue) { ResetValue(); }
    void ResetValue() { RuntimeValue = InitialValue; }
};
