/*
 * Binds window handles to objects in a singly linked list and counts the bindings. Unlink serves
 * both the global registry and KeyValueList: it only detaches a node, and the caller deletes it.
 * Registry removals then go through CountRemoval, which can end the main loop; KeyValueList skips
 * that step.
 */
#include "framework/Registry.h"

#include "framework/Dispatch.h"

#include <new>

std::int32_t registeredWindowCount = 0;

namespace {

WindowRegistryNode* registryHead = nullptr;

// Walks the links rather than the nodes, so removing the head is no special case. In A, B, C with
// B matching, link is the address of A's next, which is set to C. The result is null when nothing
// matches.
template <typename Match> WindowRegistryNode* Unlink(WindowRegistryNode*& head, Match match) {
    for (WindowRegistryNode** link = &head; *link; link = &(*link)->next) {
        if (match(**link)) {
            WindowRegistryNode* node = *link;
            *link = node->next;
            return node;
        }
    }
    return nullptr;
}

// Call once for each node taken out: from 2 to 1 nothing happens, from 1 to 0 the quit message is
// posted.
void CountRemoval() {
    if (--registeredWindowCount == 0)
        PostQuitMessage(0);
}

} // namespace

// The handle is read here and stored in the node, so the object must already have its window; a
// later change of its handle does not reach the node.
void RegisterWindowObject(Base_WObj* object) {
    // A registration that cannot be stored leaves the list and the count as they were.
    auto* node = new (std::nothrow) WindowRegistryNode{object->getHwnd(), object, registryHead};
    if (!node)
        return;
    registryHead = node;
    ++registeredWindowCount;
}

Object* FindWindowObject(HWND hwnd) {
    Base_WObj* object = BoundWindowObject(hwnd);
    return object ? static_cast<Object*>(object) : nilObject;
}

Base_WObj* BoundWindowObject(HWND hwnd) {
    for (const WindowRegistryNode* node = registryHead; node; node = node->next)
        if (node->hwnd == hwnd)
            return node->object;
    return nullptr;
}

void UnregisterWindowObject(Base_WObj* object) {
    WindowRegistryNode* node =
        Unlink(registryHead, [object](const WindowRegistryNode& n) { return n.object == object; });
    if (!node)
        return;
    delete node;
    CountRemoval();
}

void UnregisterEveryBinding(const Base_WObj* object) {
    while (WindowRegistryNode* node =
               Unlink(registryHead, [object](const WindowRegistryNode& n) { return n.object == object; })) {
        delete node;
        CountRemoval();
    }
}

// Only the newest node for the handle goes. If an older one exists, lookups find that object from
// then on.
void UnregisterWindowHandle(WindowHandle handle) {
    const HWND hwnd = handle.handle();
    WindowRegistryNode* node = Unlink(registryHead, [hwnd](const WindowRegistryNode& n) { return n.hwnd == hwnd; });
    if (!node)
        return;
    delete node;
    CountRemoval();
}

KeyValueList::~KeyValueList() { clear(); }

void KeyValueList::clear() {
    while (head_) {
        WindowRegistryNode* next = head_->next;
        delete head_;
        head_ = next;
    }
}

void KeyValueList::add(HWND key, Base_WObj* value) { head_ = new WindowRegistryNode{key, value, head_}; }

bool KeyValueList::removeKey(HWND key) {
    WindowRegistryNode* node = Unlink(head_, [key](const WindowRegistryNode& n) { return n.hwnd == key; });
    delete node;
    return node != nullptr;
}

bool KeyValueList::removeValue(const Base_WObj* value) {
    WindowRegistryNode* node = Unlink(head_, [value](const WindowRegistryNode& n) { return n.object == value; });
    delete node;
    return node != nullptr;
}

Object* KeyValueList::valueOf(HWND key) const {
    for (const WindowRegistryNode* node = head_; node; node = node->next)
        if (node->hwnd == key)
            return node->object;
    return nilObject;
}

HWND KeyValueList::keyOf(const Base_WObj* value) const {
    for (const WindowRegistryNode* node = head_; node; node = node->next)
        if (node->object == value)
            return node->hwnd;
    return nullptr;
}

// Nodes are deleted directly and not through CountRemoval, so emptying the list posts no quit
// message.
void ResetWindowRegistry() {
    while (registryHead) {
        WindowRegistryNode* next = registryHead->next;
        delete registryHead;
        registryHead = next;
    }
    registeredWindowCount = 0;
    inputGuard = 0;
    SetInputGuardExemption(nullptr);
}
