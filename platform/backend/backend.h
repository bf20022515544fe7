// The backend shows the virtual desktop and delivers the user's input. Two exist: SDL2
// (a real window) and headless (memory only, scripted input, virtual clock). The window
// layer above talks only to this interface.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::backend {

struct Mode {
    int width = 800;
    int height = 600;
    int bitsPerPixel = 24; // 24, or 8 for a palette display
};

enum class EventKind {
    MouseMove,
    ButtonDown,
    ButtonUp,
    KeyDown,
    KeyUp,
    CloseRequest, // the user closed the desktop window, or the session ends
    FocusGained,
    FocusLost,
    Exposed,      // the desktop must be shown again
    Minimized,    // the user minimized the desktop window
    Restored,     // the user brought the minimized desktop window back
    Text,         // a character the desktop's keyboard layout made, after the key that made it
    FilesDropped, // files dragged from the desktop and let go at (x, y)
};

struct Event {
    EventKind kind = EventKind::MouseMove;
    int x = 0; // desktop coordinates
    int y = 0;
    int button = 0;     // 0 left, 1 right, 2 middle
    int virtualKey = 0; // VK_ code; VK_SHIFT, VK_CONTROL and VK_MENU for either side
    bool repeat = false;
    int character = 0; // Text: the character in Windows-1252
    // KeyDown/KeyUp: the key was known only by its place on the keyboard (a key of a
    // non-US layout, a dead key): it makes only the characters the layout tells.
    bool byPlace = false;
    std::vector<std::string> files = {}; // FilesDropped: host paths (UTF-8)
};

// One frame of the desktop to show: rows top to bottom. 24-bit pixels are B, G, R;
// 8-bit pixels index `palette` (256 entries).
struct Frame {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    std::ptrdiff_t stride = 0;
    const std::uint8_t* pixels = nullptr;
    const RGBQUAD* palette = nullptr;
};

enum class Pointer {
    Arrow,
    IBeam,
    Wait,
    Cross,
    UpArrow,
    SizeAll,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    No,
    Hand,
    Hidden
};

// A picture of the program's own cursor or icon: pixels 0xAARRGGBB, rows top first.
// Images with the same key are the same image, so a backend may keep what it made of one.
struct Image {
    std::uintptr_t key = 0;
    int width = 0;
    int height = 0;
    int hotX = 0; // the hot spot of a pointer
    int hotY = 0;
    std::vector<std::uint32_t> argb;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    virtual Mode DesktopMode() const = 0;
    // True when the layer's clock should be virtual (no real time passes by itself).
    virtual bool UsesVirtualClock() const = 0;
    // Appends the input that is due now; never blocks.
    virtual void Poll(std::vector<Event>& out) = 0;
    // Blocks until input may be pending, Wake is called, or `timeoutMs` has passed
    // (nullopt: no limit). Never called on a virtual clock.
    virtual void Wait(std::optional<std::uint64_t> timeoutMs) = 0;
    // Ends a Wait early; callable from any thread.
    virtual void Wake() = 0;
    // The time (layer clock) of the next scripted input, for a virtual clock to jump to.
    virtual std::optional<std::uint64_t> NextInputTime() const { return std::nullopt; }
    virtual void Present(const Frame& frame) = 0;
    virtual void SetPointer(Pointer pointer) = 0;
    // Shows a cursor image; a backend that cannot shows the arrow.
    virtual void SetPointerImage(const Image& image) {
        (void)image;
        SetPointer(Pointer::Arrow);
    }
    virtual void MovePointer(int x, int y) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The desktop window's icon, shown by the desktop's task bar.
    virtual void SetIcon(const Image& image) { (void)image; }
    // Minimizes the desktop window, as when every window of the program is minimized.
    virtual void Minimize() {}
    // The desktop's clipboard text (UTF-8); a desktop without one keeps nothing.
    virtual void SetClipboardText(const std::string&) {}
    virtual std::optional<std::string> ClipboardText() const { return std::nullopt; }
};

// The headless backend's script: input due at given times of the layer clock.
class Script {
public:
    virtual ~Script() = default;
    virtual void Add(std::uint64_t due, const Event& event) = 0;
    virtual std::uint64_t LastDue() const = 0;
    virtual std::size_t Pending() const = 0;
    // What the pointer shows now: a shape of the backend's, or an image by its key.
    virtual Pointer ShownPointer() const = 0;
    virtual std::optional<std::uintptr_t> ShownPointerImage() const = 0;
    // The title and the key of the icon last given to the desktop window.
    virtual std::string ShownTitle() const = 0;
    virtual std::optional<std::uintptr_t> ShownIcon() const = 0;
    // True from Minimize until a Restored event is delivered.
    virtual bool Minimized() const = 0;
};

std::unique_ptr<Backend> CreateHeadless(const Mode& mode);
// Null when SDL cannot open its video driver or a window.
std::unique_ptr<Backend> CreateSdl(const Mode& mode);
// The script of a headless backend, null for any other.
Script* ScriptOf(Backend& backend);

// Reads TERROX_SCREEN ("800x600", "640x480x8"); nullopt when unset or malformed.
std::optional<Mode> ModeFromText(const std::string& text);

} // namespace platform::backend
