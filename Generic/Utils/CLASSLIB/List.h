// A circular doubly linked list through a sentinel node whose element is nil. A list never
// deletes its elements. Unlike an OrderedCollection, add puts an element at the front:
// append with addLast. Positions count nodes from the front (0 = first).
#pragma once

#include "Generic/Utils/CLASSLIB/OrderedCollection.h"

struct ListNode {
    Object* element;
    ListNode* previous;
    ListNode* next;
};

class List : public OrderedCollection {
public:
    static constexpr ClassName className{"List"};

    explicit List(int ownsElements = 0);
    ~List() override;
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    const ClassName* classId() const override { return &className; }
    int hash() const override;
    int isLess(const Object& other) const override;

    void grow(int) override {}
    int isEmpty() const override { return count_ == 0 ? 1 : 0; }
    int includes(const Object* obj) const override;
    int capacity() const override { return count_; }
    int size() const override { return count_; }
    int occurrencesOf(const Object* obj) const override;
    // Walking by position over the nodes.
    int firstIndex() const override;
    Object* at(int i) const override;
    int nextIndex(int i) const override;
    int previousIndex(int i) const override;
    // The element of node i, nil when there is no such node.
    Object* safeAt(int i) const override;

    void add(Object* obj) override { addFirst(obj); }
    // Unlinks node i; nothing when there is no such node.
    void removeAt(int i) override;
    // Unlinks the first node whose element equals obj; nothing when none does.
    void remove(const Object* obj) override;
    void addAfter(const Object* old, Object* obj) override;
    void addBefore(const Object* old, Object* obj) override;
    // Only for an existing node i; larger positions do nothing.
    void insertAfter(int i, Object* obj) override;
    void insertAt(int i, Object* obj) override;
    void addFirst(Object* obj) override;
    void addLast(Object* obj) override;
    // Unlinks the first node, if any.
    void removeFirst();

    const ListNode* sentinel() const { return sentinel_; }

private:
    ListNode* nodeAt(int i) const;
    ListNode* nodeOf(const Object* obj) const;
    void linkBefore(ListNode* next, Object* obj);
    void unlink(ListNode* node);

    ListNode* sentinel_;
};
