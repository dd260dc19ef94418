#pragma once

namespace velka {

// An object that tells its kind (a type code) and its id: the face of the
// items of a ListModel.
class TypedObject {
public:
    virtual int GetType() const = 0;
    virtual int GetId() const = 0;
    virtual ~TypedObject() = default;
};

}  // namespace velka
