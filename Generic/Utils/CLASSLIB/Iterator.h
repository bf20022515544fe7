// Walking a collection: IteratorList follows a List's nodes; IteratorCollection follows the
// indices of any other collection (vector-backed or hashed), in place order.
#pragma once

#include "Generic/Utils/CLASSLIB/Collection.h"
#include "Generic/Utils/CLASSLIB/List.h"

class Iterator {
public:
    virtual ~Iterator() = default;
    virtual int isDone() const = 0;
    virtual Object* current() const = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
};

// Starts at the first node; moving past either end lands on the sentinel (done).
class IteratorList : public Iterator {
public:
    explicit IteratorList(const List& list) : list_(list), cursor_(list.sentinel()->next) {}
    int isDone() const override { return cursor_ == list_.sentinel() ? 1 : 0; }
    Object* current() const override { return cursor_->element; }
    void next() override { cursor_ = cursor_->next; }
    void previous() override { cursor_ = cursor_->previous; }

private:
    const List& list_;
    const ListNode* cursor_;
};

// Starts at firstIndex(); done when the index is below 0.
class IteratorCollection : public Iterator {
public:
    explicit IteratorCollection(const Collection& collection)
        : collection_(collection), index_(collection.firstIndex()) {}
    int isDone() const override { return index_ < 0 ? 1 : 0; }
    Object* current() const override { return collection_.at(index_); }
    void next() override { index_ = collection_.nextIndex(index_); }
    void previous() override { index_ = collection_.previousIndex(index_); }
    int index() const { return index_; }

private:
    const Collection& collection_;
    int index_;
};
