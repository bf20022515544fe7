/*
 * Keeps the elements in a ring of nodes closed by a sentinel, so no link in the ring is null and
 * the two ends need no special cases. Positions are resolved by nodeAt and matches by nodeOf, both
 * walking from the front. Insertions then go through linkBefore and removals through unlink, which
 * change count_ together with the links.
 */
#include "Generic/Utils/CLASSLIB/List.h"

// The flag is taken for the shape of the other collections; a list never owns its elements.
List::List(int) : OrderedCollection(1, 0), sentinel_(new ListNode{nilObject, nullptr, nullptr}) {
    sentinel_->previous = sentinel_;
    sentinel_->next = sentinel_;
}

List::~List() {
    // The sentinel goes last, because unlinking a node writes to its neighbours, and for the final
    // node both are the sentinel.
    while (count_ > 0)
        removeFirst();
    delete sentinel_;
}

int List::hash() const {
    int h = 0;
    // XOR ignores the order of the elements, and two elements of equal hash cancel out; an empty
    // list gives 0.
    for (const ListNode* n = sentinel_->next; n != sentinel_; n = n->next)
        h ^= n->element->hash();
    return h;
}

int List::isLess(const Object& other) const {
    if (!IsMemberOf(other, className))
        return 0;
    const auto& theirs = static_cast<const List&>(other);
    const ListNode* mine = sentinel_->next;
    const ListNode* their = theirs.sentinel_->next;
    // The first pair that differs decides: (1, 5) is less than (2, 0). If their list ends first
    // the answer is 0, and if this one ends first it is 1.
    for (; mine != sentinel_; mine = mine->next, their = their->next) {
        if (their == theirs.sentinel_)
            return 0;
        if (mine->element->isLess(*their->element))
            return 1;
        if (their->element->isLess(*mine->element))
            return 0;
    }
    return their != theirs.sentinel_ ? 1 : 0;
}

int List::includes(const Object* obj) const { return nodeOf(obj) ? 1 : 0; }

int List::occurrencesOf(const Object* obj) const {
    int n = 0;
    for (const ListNode* node = sentinel_->next; node != sentinel_; node = node->next)
        if (IsEqual(*node->element, *obj))
            ++n;
    return n;
}

int List::firstIndex() const { return count_ > 0 ? 0 : -1; }
Object* List::at(int i) const { return safeAt(i); }
int List::nextIndex(int i) const { return i >= 0 && i + 1 < count_ ? i + 1 : -1; }
// A position past the end steps back to the last node: with three nodes, 7 gives 2, 2 gives 1 and
// 0 gives -1.
int List::previousIndex(int i) const { return i > 0 && count_ > 0 ? (i < count_ ? i : count_) - 1 : -1; }

Object* List::safeAt(int i) const {
    const ListNode* node = nodeAt(i);
    return node ? node->element : nilObject;
}

ListNode* List::nodeAt(int i) const {
    // As unsigned numbers, negative positions become larger than any count, so one comparison
    // rejects both ends.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(count_))
        return nullptr;
    ListNode* node = sentinel_->next;
    while (i-- > 0)
        node = node->next;
    return node;
}

ListNode* List::nodeOf(const Object* obj) const {
    for (ListNode* node = sentinel_->next; node != sentinel_; node = node->next)
        if (IsEqual(*node->element, *obj))
            return node;
    return nullptr;
}

// With the sentinel as next, this appends; in an empty list the sentinel is both neighbours. The
// old predecessor must be linked to the new node before next->previous is overwritten, as it is
// reached through that link.
void List::linkBefore(ListNode* next, Object* obj) {
    auto* node = new ListNode{obj, next->previous, next};
    next->previous->next = node;
    next->previous = node;
    ++count_;
}

void List::unlink(ListNode* node) {
    node->previous->next = node->next;
    node->next->previous = node->previous;
    delete node;
    --count_;
}

void List::removeAt(int i) {
    if (ListNode* node = nodeAt(i))
        unlink(node);
}

void List::remove(const Object* obj) {
    if (ListNode* node = nodeOf(obj))
        unlink(node);
}

void List::removeFirst() {
    // In an empty list sentinel_->next is the sentinel itself, which unlink would delete.
    if (count_ > 0)
        unlink(sentinel_->next);
}

void List::addAfter(const Object* old, Object* obj) {
    if (ListNode* node = nodeOf(old))
        linkBefore(node->next, obj);
}

void List::addBefore(const Object* old, Object* obj) {
    if (ListNode* node = nodeOf(old))
        linkBefore(node, obj);
}

void List::insertAfter(int i, Object* obj) {
    if (ListNode* node = nodeAt(i))
        linkBefore(node->next, obj);
}

void List::insertAt(int i, Object* obj) {
    if (ListNode* node = nodeAt(i))
        linkBefore(node, obj);
}

void List::addFirst(Object* obj) { linkBefore(sentinel_->next, obj); }
void List::addLast(Object* obj) { linkBefore(sentinel_, obj); }
