// The root of the class library: every class derives from Object, has one static ClassName
// holder whose address is its identity, and can be kept in the collections. Two objects
// are equal when neither isLess the other; a class's isLess answers 0 for objects of other
// classes, so objects of different classes count as equal unless one orders across classes.
#pragma once

// The identity of one class. Holders are constant-initialised, so a class's identity is
// usable from any static initialiser, whatever the order the program's statics are built.
class ClassName {
public:
    explicit constexpr ClassName(const char* name) : name_(name) {}
    ClassName(const ClassName&) = delete;
    ClassName& operator=(const ClassName&) = delete;

    constexpr const char* name() const { return name_; }

private:
    const char* name_;
};

class Object {
public:
    virtual ~Object() = default;
    // The address of the class's own holder.
    virtual const ClassName* classId() const = 0;
    virtual int hash() const = 0;
    // 1 when this object sorts before `other`, else 0.
    virtual int isLess(const Object& other) const = 0;

protected:
    constexpr Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

// The run-time type test: the object's class is exactly the one of `holder`.
inline bool IsMemberOf(const Object& object, const ClassName& holder) { return object.classId() == &holder; }

// The library's equality: neither object is less than the other.
inline bool IsEqual(const Object& a, const Object& b) { return !a.isLess(b) && !b.isLess(a); }

// The class of the nil object: no data, hash 0, never less than anything.
class Undefined final : public Object {
public:
    static constexpr ClassName className{"Undefined"};

    constexpr Undefined() = default;
    const ClassName* classId() const override { return &className; }
    int hash() const override { return 0; }
    int isLess(const Object& other) const override;
};

// The single Undefined instance, filling every empty collection place and standing for
// "nothing found". Recognised by pointer identity only. Valid for the whole run.
extern Object* const nilObject;

inline bool IsNil(const Object* object) { return object == nilObject; }
