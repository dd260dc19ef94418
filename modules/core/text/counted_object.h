#pragma once

namespace velka {

// An object shared by counted references: AssignCountedRef keeps the count.
class CountedObject {
public:
    CountedObject() = default;
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;
    virtual ~CountedObject() = default;

    int UseCount() const { return use_count_; }

private:
    friend void AssignCountedRef(CountedObject*& slot, CountedObject* object);
    int use_count_ = 0;
};

// Stores object (which may be null) in slot: raises its count, lowers the
// count of the object held before and deletes that one when its count was 1
// or already 0. Assigning the object already held changes nothing.
void AssignCountedRef(CountedObject*& slot, CountedObject* object);

// The same for a slot of a derived type.
template <typename T>
void AssignCountedRef(T*& slot, T* object) {
    CountedObject* held = slot;
    AssignCountedRef(held, object);
    slot = object;
}

}  // namespace velka
