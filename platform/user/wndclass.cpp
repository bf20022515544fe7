// Window classes: registration, lookup by name (without regard to case) or atom.
#include "platform/user/controls/control.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform::user {

namespace {

// Registered classes get atoms from 0xC000 up, as string atoms do on Windows.
constexpr ATOM kFirstClassAtom = 0xC000;

// Each class sits in its own heap block, so the WindowClass pointers that Lookup gives out stay
// good when the vector grows or another class is erased.
struct ClassTable {
    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = kFirstClassAtom;
    bool systemClasses = false; // "Button", "Edit", ... registered since the last reset
};

ClassTable& Classes() {
    static auto* table = new ClassTable; // never destroyed: static objects call in at exit
    return *table;
}

// Lengths are compared first, so the loop stays inside both strings. The casts matter because
// tolower is undefined for negative char values.
bool SameName(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A class registered by another module is reachable only when global; our own modules
// share one name space, so instances are not compared.
WindowClass* Lookup(LPCSTR name) {
    if (!name)
        return nullptr;
    // The flag goes up before the call, so a registration that comes back here through Lookup does
    // not start the system classes a second time.
    if (!Classes().systemClasses) {
        Classes().systemClasses = true;
        controls::RegisterSystemClasses();
    }
    // The dialog class is known by its atom too.
    if (name == WC_DIALOG)
        name = "#32770";
    // A name whose high bits are zero is an atom in disguise and is compared as a number; anything
    // else is read as text.
    for (auto& c : Classes().classes) {
        if (IS_INTRESOURCE(name) ? c->atom == reinterpret_cast<std::uintptr_t>(name) : SameName(c->name, name))
            return c.get();
    }
    return nullptr;
}

// Returns 0 on refusal: the class needs a text name that is not empty, a window procedure, and a
// name not yet taken. The Lookup also brings in the system classes first, so their names count as
// taken.
ATOM Register(const WNDCLASSEX& wc) {
    if (!wc.lpszClassName || !wc.lpfnWndProc || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName)
        return 0;
    if (Lookup(wc.lpszClassName))
        return 0;
    auto& table = Classes();
    auto c = std::make_unique<WindowClass>();
    // The first class gets 0xC000 and the next 0xC001. Unregistering gives no atom back; only
    // ResetClasses starts the count again.
    c->atom = table.nextAtom++;
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->windowExtra = std::max(0, wc.cbWndExtra);
    c->classExtra.assign(static_cast<std::size_t>(std::max(0, wc.cbClsExtra)), 0);
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->smallIcon = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // A text menu name is copied, since the caller's buffer may go away; a resource id is kept as
    // the pointer value it came in. GetClassInfo tells them apart by whether menuNameText is
    // empty.
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
        c->menuNameText = wc.lpszMenuName;
        c->menuName = nullptr;
    } else {
        c->menuName = wc.lpszMenuName;
    }
    // Read before the move, which leaves c null.
    const ATOM atom = c->atom;
    table.classes.push_back(std::move(c));
    return atom;
}

} // namespace

WindowClass* FindClass(LPCSTR name, HINSTANCE) { return Lookup(name); }

// Destroys the classes, so pointers from FindClass must not outlive this call. The next lookup
// registers the system classes afresh.
void ResetClasses() {
    Classes().classes.clear();
    Classes().nextAtom = kFirstClassAtom;
    Classes().systemClasses = false;
}

} // namespace platform::user

using namespace platform::user;

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc)
        return 0;
    WNDCLASSEX ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return Register(ex);
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) { return wc ? Register(*wc) : 0; }

// Lookup may add the system classes, but the reference names the vector itself and so survives its
// growth. A class that still counts windows is refused.
BOOL UnregisterClass(LPCSTR name, HINSTANCE) {
    auto& classes = Classes().classes;
    WindowClass* c = Lookup(name);
    if (!c || c->windowCount > 0)
        return FALSE;
    classes.erase(std::find_if(classes.begin(), classes.end(), [&](const auto& p) { return p.get() == c; }));
    return TRUE;
}

// The name and a text menu name point into the class's own strings, so they last only as long as
// the class stays registered.
BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS* out) {
    const WindowClass* c = Lookup(name);
    if (!c || !out)
        return FALSE;
    *out = WNDCLASS{c->style,       c->proc,       static_cast<int>(c->classExtra.size()),
                    c->windowExtra, c->instance,   c->icon,
                    c->cursor,      c->background, c->menuNameText.empty() ? c->menuName : c->menuNameText.c_str(),
                    c->name.c_str()};
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int max) {
    const Window* w = Find(hwnd);
    if (!w || !w->cls || !buffer || max <= 0)
        return 0;
    // One byte is kept for the terminator: with max 5, "Button" becomes "Butt" and the result is
    // 4.
    const auto n = std::min<std::size_t>(w->cls->name.size(), static_cast<std::size_t>(max - 1));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
