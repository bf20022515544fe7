// The window registry: a list binding window handles to their objects, newest first, and
// the count of registered windows. The registry never owns or deletes objects. When the
// count falls from 1 to 0 the quit message is posted, which ends the main loop.
#pragma once

#include "framework/WObj.h"

#include <cstdint>

struct WindowRegistryNode {
    HWND hwnd;
    Base_WObj* object;
    WindowRegistryNode* next;
};

// Registrations minus the removals of registered nodes.
extern std::int32_t registeredWindowCount;

// Binds the object's current handle to it (a new node at the head; duplicates allowed).
void RegisterWindowObject(Base_WObj* object);
// The object of the newest node for hwnd, or nilObject (hence an Object: nil is no window
// object). BoundWindowObject gives the object itself, or null.
Object* FindWindowObject(HWND hwnd);
Base_WObj* BoundWindowObject(HWND hwnd);
// Removes the newest node of the object. The count drops only when a node was removed,
// and the quit message is posted when it drops from 1 to 0.
void UnregisterWindowObject(Base_WObj* object);
// Removes every node of the object, each counted as UnregisterWindowObject counts it.
void UnregisterEveryBinding(const Base_WObj* object);
// The same, keyed by the node's handle.
void UnregisterWindowHandle(WindowHandle handle);

// A general list of (key, value) nodes, newest first, over the registry's node layout. Its
// removals neither count nor post anything.
class KeyValueList {
public:
    KeyValueList() = default;
    ~KeyValueList();
    KeyValueList(const KeyValueList&) = delete;
    KeyValueList& operator=(const KeyValueList&) = delete;

    void clear();
    void add(HWND key, Base_WObj* value);
    // Both remove the newest matching node; false when none matched.
    bool removeKey(HWND key);
    bool removeValue(const Base_WObj* value);
    // nilObject when the key is absent.
    Object* valueOf(HWND key) const;
    // 0 when the value is absent.
    HWND keyOf(const Base_WObj* value) const;

private:
    WindowRegistryNode* head_ = nullptr;
};

// Forgets every binding and sets the count and the input guard back to 0, for a fresh
// start (a new desktop) without telling any object.
void ResetWindowRegistry();
