// The SDL2 backend: one window showing the desktop, its events as input.
#include "platform/backend/backend.h"
#include "platform/backend/sdl_keys.h"

#include <SDL2/SDL.h>

#include <array>
#include <map>

namespace platform::backend {

namespace {

// Shows frames in a single SDL window and turns SDL's events into the backend's own. The static
// part of the picture is built once in Open: window, renderer, then a texture of the desktop's
// size that Present refills for each frame. Input goes through Translate whether Poll or Wait took
// it from SDL; Wait parks its result in waited_ and the next Poll hands it out. Cursors are made
// on first use and kept until the destructor, which also runs after a failed Open.
class Sdl final : public Backend {
public:
    explicit Sdl(const Mode& mode) : mode_(mode) {}
    // Open may have stopped half way, so each handle is tested. The order matters: cursors,
    // texture, renderer and window all belong to the video subsystem and must go before it is
    // quit, and the texture goes before the renderer that made it.
    ~Sdl() override {
        for (SDL_Cursor* c : cursors_)
            if (c)
                SDL_FreeCursor(c);
        // An entry can be null, because SetPointerImage also remembers the images it could not
        // convert.
        for (auto& [key, c] : imageCursors_)
            if (c)
                SDL_FreeCursor(c);
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        if (initialised_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last user of SDL shuts it down, with the services it started.
        if (initialised_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        initialised_ = true;
        // Translate has no case for this event type, so it falls to the default and adds no input:
        // its only effect is to make SDL_WaitEvent return.
        wakeEvent_ = SDL_RegisterEvents(1);
        // The user may enlarge the window: the desktop is scaled to fit it, and the pointer's
        // positions are scaled back to the desktop's.
        window_ = SDL_CreateWindow("Terrox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode_.width, mode_.height,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_)
            return false;
        // Any driver SDL picks will do; where none can be had, the software renderer is tried
        // before giving up.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_)
            return false;
        // SDL now maps mouse events to desktop coordinates by itself. With an 800x600 desktop in a
        // 1600x1200 window, a click at (260, 240) reaches Translate as (130, 120).
        SDL_RenderSetLogicalSize(renderer_, mode_.width, mode_.height);
        // BGR24 is the byte order of a 24-bit frame, which lets Present copy whole rows. Streaming
        // access is what allows the texture to be locked.
        texture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, mode_.width, mode_.height);
        return texture_ != nullptr;
    }

    const char* Name() const override { return "sdl"; }
    Mode DesktopMode() const override { return mode_; }
    bool UsesVirtualClock() const override { return false; }

    // Appends to the list and keeps what is in it. The events that Wait took left SDL's queue
    // earlier than those still there, so they must come out first to keep the order of input.
    void Poll(std::vector<Event>& out) override {
        out.insert(out.end(), waited_.begin(), waited_.end());
        waited_.clear();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Translate(e, out);
    }

    // Blocks until an event comes or the time is up; no timeout means no limit. It takes one event
    // at most and leaves the others in SDL's queue for Poll.
    void Wait(std::optional<std::uint64_t> timeoutMs) override {
        SDL_Event e;
        // SDL takes an int, so long timeouts are cut to 2^30 ms, about 12 days; without the cut a
        // large value could turn negative and be read below as endless.
        const int limit = timeoutMs ? static_cast<int>(std::min<std::uint64_t>(*timeoutMs, 1u << 30)) : -1;
        const int got = limit < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, limit);
        if (got)
            Translate(e, waited_);
    }

    // SDL_PushEvent may be called from any thread, so this can end a Wait that blocks in another
    // one.
    void Wake() override {
        SDL_Event e{};
        e.type = wakeEvent_;
        SDL_PushEvent(&e);
    }

    // The texture has the fixed size of the mode, so a frame of another size is dropped and the
    // window keeps its last picture.
    void Present(const Frame& frame) override {
        if (!texture_ || frame.width != mode_.width || frame.height != mode_.height || !frame.pixels)
            return;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0)
            return;
        for (int y = 0; y < frame.height; ++y) {
            // Both sides may pad their rows, each in its own way: the frame by its stride, the
            // texture by the pitch SDL reports. Each row is therefore located anew.
            const std::uint8_t* src = frame.pixels + frame.stride * y;
            auto* dst = static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(pitch) * y;
            if (frame.bitsPerPixel == 24) {
                // Only the 3 * width bytes of pixels are copied, not the padding.
                std::copy(src, src + 3 * frame.width, dst);
                continue;
            }
            for (int x = 0; x < frame.width; ++x) {
                // Other depths are read as one byte per pixel. The byte is an index into the
                // palette or, without a palette, a grey level: 200 becomes (200, 200, 200).
                const RGBQUAD c = frame.palette ? frame.palette[src[x]] : RGBQUAD{src[x], src[x], src[x], 0};
                dst[3 * x] = c.rgbBlue;
                dst[3 * x + 1] = c.rgbGreen;
                dst[3 * x + 2] = c.rgbRed;
            }
        }
        SDL_UnlockTexture(texture_);
        // The clear paints the bars that remain beside the desktop when the window has other
        // proportions.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Hiding leaves the current shape set; showing any other pointer makes the cursor visible
    // again first.
    void SetPointer(Pointer pointer) override {
        if (pointer == Pointer::Hidden) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_ShowCursor(SDL_ENABLE);
        const auto index = static_cast<std::size_t>(pointer);
        // A cursor SDL could not make stays null, so it is tried again at the next call, and
        // meanwhile the previous shape remains.
        if (!cursors_[index])
            cursors_[index] = SDL_CreateSystemCursor(SystemCursorFor(pointer));
        if (cursors_[index])
            SDL_SetCursor(cursors_[index]);
    }

    // Converts an image once per key. Later calls with a known key do not look at the pixels, so a
    // changed image needs a new key.
    void SetPointerImage(const Image& image) override {
        auto it = imageCursors_.find(image.key);
        if (it == imageCursors_.end())
            it = imageCursors_.emplace(image.key, MakeCursor(image)).first;
        // A failed conversion is kept as null and shown as the arrow, without trying again.
        if (!it->second) {
            SetPointer(Pointer::Arrow);
            return;
        }
        SDL_ShowCursor(SDL_ENABLE);
        SDL_SetCursor(it->second);
    }

    void MovePointer(int x, int y) override {
        if (!window_)
            return;
        // The reverse of the scaling done on events: the desktop's (130, 120) is warped to (260,
        // 240) in a window twice as large.
        int wx = x, wy = y;
        SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
        SDL_WarpMouseInWindow(window_, wx, wy);
    }

    void SetTitle(const std::string& title) override {
        if (window_)
            SDL_SetWindowTitle(window_, title.c_str());
    }

    void SetIcon(const Image& image) override {
        // Declared outside the if because the surface only refers to these pixels and must not
        // outlive them. SDL copies the icon, so both can go afterwards.
        std::vector<std::uint32_t> pixels;
        if (SDL_Surface* surface = window_ ? SurfaceOf(image, pixels) : nullptr) {
            SDL_SetWindowIcon(window_, surface);
            SDL_FreeSurface(surface);
        }
    }

    void Minimize() override {
        if (window_)
            SDL_MinimizeWindow(window_);
    }

    void SetClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }

    std::optional<std::string> ClipboardText() const override {
        if (!SDL_HasClipboardText())
            return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text)
            return std::nullopt;
        // SDL allocated the text, so it is copied and then released with SDL_free, not with delete
        // or free.
        std::string out = text;
        SDL_free(text);
        return out;
    }

private:
    // A surface over a copy of the image's pixels, kept in `pixels` while it is used;
    // null for an inconsistent image.
    static SDL_Surface* SurfaceOf(const Image& image, std::vector<std::uint32_t>& pixels) {
        // The surface will read width * height pixels, so the vector must hold exactly that many:
        // a 32x32 image needs 1024. The product is taken in std::size_t to keep large sizes from
        // overflowing an int.
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
            return nullptr;
        pixels = image.argb;
        return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32, image.width * 4,
                                                  SDL_PIXELFORMAT_ARGB8888);
    }

    static SDL_Cursor* MakeCursor(const Image& image) {
        std::vector<std::uint32_t> pixels;
        SDL_Surface* surface = SurfaceOf(image, pixels);
        if (!surface)
            return nullptr;
        // SDL refuses a hot spot outside the image; the null then goes to the caller like that of
        // an inconsistent image.
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
        SDL_FreeSurface(surface);
        return cursor;
    }

    static SDL_SystemCursor SystemCursorFor(Pointer p) {
        switch (p) {
        case Pointer::IBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case Pointer::Wait:
            return SDL_SYSTEM_CURSOR_WAIT;
        case Pointer::Cross:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case Pointer::SizeAll:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case Pointer::SizeNWSE:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case Pointer::SizeNESW:
            return SDL_SYSTEM_CURSOR_SIZENESW;
        case Pointer::SizeWE:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case Pointer::SizeNS:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case Pointer::No:
            return SDL_SYSTEM_CURSOR_NO;
        case Pointer::Hand:
            return SDL_SYSTEM_CURSOR_HAND;
        // Takes Arrow and whatever has no shape above. Hidden does not get here, as SetPointer
        // returns before asking.
        default:
            return SDL_SYSTEM_CURSOR_ARROW;
        }
    }

    // Numbers the buttons 0 left, 1 right, 2 middle, unlike SDL, which has the middle one second.
    // Any further button also gives 0.
    static int ButtonFor(Uint8 sdlButton) {
        switch (sdlButton) {
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return 0;
        }
    }

    // The files go where the pointer is.
    void EmitDrop(std::vector<Event>& out) {
        // A drop can complete without having brought a file, and then no event is sent.
        if (dropped_.empty())
            return;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        Event drop{EventKind::FilesDropped, x, y};
        drop.files = std::move(dropped_);
        // A moved-from vector has no promised content, so it is emptied explicitly for the next
        // drop.
        dropped_.clear();
        out.push_back(std::move(drop));
    }

    // Appends zero, one or several events for one SDL event; types without a case add nothing.
    void Translate(const SDL_Event& e, std::vector<Event>& out) {
        switch (e.type) {
        case SDL_QUIT:
            out.push_back(Event{EventKind::CloseRequest});
            break;
        case SDL_MOUSEMOTION:
            out.push_back(Event{EventKind::MouseMove, e.motion.x, e.motion.y});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.push_back(Event{e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp, e.button.x,
                                e.button.y, ButtonFor(e.button.button)});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The key code comes first so that letters follow the user's layout; the place is only
            // the fallback. A German "ä" has key code 0xE4, which has no virtual key, and its
            // place, the US apostrophe, gives VK_OEM_7 with byPlace set.
            int vk = VirtualKeyFor(e.key.keysym.sym);
            const bool byPlace = !vk;
            if (byPlace)
                vk = VirtualKeyForPlace(e.key.keysym.scancode);
            if (vk) {
                Event key{
                    e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp, 0, 0, 0, vk, e.key.repeat != 0};
                key.byPlace = byPlace;
                out.push_back(key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            // One SDL text event can hold several characters, and each becomes an event of its
            // own.
            for (const int ch : TextCharacters(e.text.text)) {
                Event text{EventKind::Text};
                text.character = ch;
                out.push_back(text);
            }
            break;
        case SDL_DROPBEGIN:
            // From here on files are only collected, so that a drop of several arrives as one
            // event at SDL_DROPCOMPLETE.
            dropping_ = true;
            dropped_.clear();
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                dropped_.push_back(e.drop.file);
                // The receiver of the event owns the file name; the vector holds a copy by now.
                SDL_free(e.drop.file);
            }
            // A drop outside a begin-complete pair is complete at once.
            if (!dropping_)
                EmitDrop(out);
            break;
        case SDL_DROPCOMPLETE:
            dropping_ = false;
            EmitDrop(out);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                out.push_back(Event{EventKind::FocusGained});
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                out.push_back(Event{EventKind::FocusLost});
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                out.push_back(Event{EventKind::Exposed});
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                out.push_back(Event{EventKind::Restored});
            else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                out.push_back(Event{EventKind::Minimized});
            break;
        default:
            break;
        }
    }

    Mode mode_;
    // Set only after SDL_InitSubSystem succeeded, so the destructor's quit matches exactly one
    // start.
    bool initialised_ = false;
    Uint32 wakeEvent_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Indexed by the value of Pointer. The size relies on Hidden being the highest value; one
    // added after it would index past the end.
    std::array<SDL_Cursor*, static_cast<std::size_t>(Pointer::Hidden) + 1> cursors_{};
    std::map<std::uintptr_t, SDL_Cursor*> imageCursors_;
    std::vector<Event> waited_;
    std::vector<std::string> dropped_;
    bool dropping_ = false;
};

} // namespace

// When Open fails, the returned null also destroys the object, which frees whatever had been
// created by then.
std::unique_ptr<Backend> CreateSdl(const Mode& mode) {
    auto sdl = std::make_unique<Sdl>(mode);
    if (!sdl->Open())
        return nullptr;
    return sdl;
}

} // namespace platform::backend
