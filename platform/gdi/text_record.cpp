/*
 * Keeps, for each surface, the texts whose pixels can still be seen, in one Recorder shared by the
 * process. NoteText adds a text with its visible region, NoteCovered cuts painted areas out of
 * those regions and drops a text with nothing left, NoteCopied carries texts along with copied
 * pixels, and NoteReplaced empties a surface's list. They do nothing until RecordTexts switches
 * recording on.
 */
#include "platform/gdi/text_record.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace platform::gdi {

namespace {

// The weak pointer lets a surface die while its texts are on record, and shows when its address
// has passed to another surface.
struct SurfaceTexts {
    std::weak_ptr<Surface> owner;
    std::vector<TextRecord> texts;
};

struct Recorder {
    bool on = false;
    WindowOfDc windowOf = nullptr;
    std::unordered_map<const Surface*, SurfaceTexts> surfaces;
};

Recorder& TheRecorder() {
    static auto* recorder = new Recorder; // never destroyed: drawing may run at exit
    return *recorder;
}

// The texts of a surface still alive; null when it has none.
std::vector<TextRecord>* TextsOf(const Surface* s) {
    auto& all = TheRecorder().surfaces;
    const auto it = all.find(s);
    if (it == all.end())
        return nullptr;
    if (it->second.owner.lock().get() != s) {
        all.erase(it); // a surface freed, its address used again
        return nullptr;
    }
    return &it->second.texts;
}

std::vector<TextRecord>& TextsFor(const std::shared_ptr<Surface>& s) {
    SurfaceTexts& entry = TheRecorder().surfaces[s.get()];
    // A new entry has an empty owner and a stale one an expired owner; neither equals `s`, so both
    // start afresh here.
    if (entry.owner.lock() != s)
        entry = SurfaceTexts{s, {}};
    return entry.texts;
}

RECT SurfaceBounds(const Surface& s) { return RECT{0, 0, s.width, s.height}; }

// Narrows a rectangle to another, leaving it empty when they do not meet.
void Narrow(RECT& r, const RECT& by) {
    if (!ClipRect(r, by))
        r = RECT{};
}

// Takes what `cover` hides off the parts of a text still showing; false when none is left.
bool Uncover(TextRecord& t, const RECT& cover) {
    // The box test is a cheap first check; a cover may meet the box and still fall in a gap of the
    // region.
    RECT overlap = t.shown;
    if (!ClipRect(overlap, cover))
        return true;
    t.showing = Region::Combine(t.showing, Region::FromRect(cover), RGN_DIFF);
    if (t.showing.Empty())
        return false;
    // Covering columns 60 to 100 of a text 0 to 100 wide shrinks the box to 0 to 60; covering 40
    // to 60 leaves two parts and the same box.
    t.shown = t.showing.Box();
    return true;
}

void Cover(std::vector<TextRecord>& texts, const RECT& cover) {
    std::erase_if(texts, [&](TextRecord& t) { return !Uncover(t, cover); });
}

// The window a DC draws into, with `room` narrowed to its area.
HWND WindowOf(DeviceContext& dc, RECT& room) {
    const WindowOfDc windowOf = TheRecorder().windowOf;
    RECT area{};
    HWND window = !dc.memory && windowOf ? windowOf(dc.self, &area) : nullptr;
    if (window)
        Narrow(room, area);
    return window;
}

} // namespace

void RecordTexts(bool on, WindowOfDc windowOf) {
    Recorder& r = TheRecorder();
    r.on = on;
    r.windowOf = windowOf;
    r.surfaces.clear();
}

bool RecordingTexts() { return TheRecorder().on; }

std::vector<TextRecord> RecordedTexts(const Surface& surface) {
    const std::vector<TextRecord>* texts = TextsOf(&surface);
    return texts ? *texts : std::vector<TextRecord>{};
}

void NoteText(DeviceContext& dc, std::string_view text, const RECT& ink, const RECT& bound) {
    // A run without ink, such as one of glyphs with no width, leaves no record.
    if (!TheRecorder().on || dc.printerJob || !dc.surface || RectEmpty(ink))
        return;
    TextRecord record;
    record.text = std::string(text);
    record.ink = ink;
    record.showing = dc.Clip().Intersect(Region::FromRect(ink)).Intersect(Region::FromRect(bound));
    if (record.showing.Empty())
        return; // nothing of it reached the surface
    record.shown = record.showing.Box();
    record.room = SurfaceBounds(*dc.surface);
    Narrow(record.room, bound);
    record.window = WindowOf(dc, record.room);
    TextsFor(dc.surface).push_back(std::move(record));
}

void NoteCovered(DeviceContext& dc, const RECT& area) {
    if (!TheRecorder().on || !dc.surface)
        return;
    std::vector<TextRecord>* texts = TextsOf(dc.surface.get());
    if (!texts || texts->empty())
        return;
    // Painting reaches the surface only inside the clip, so a text under a clipped-out part stays
    // on record.
    for (RECT c : dc.Clip().Rects())
        if (ClipRect(c, area))
            Cover(*texts, c);
}

void NoteReplaced(const Surface& surface) {
    if (!TheRecorder().on)
        return;
    if (std::vector<TextRecord>* texts = TextsOf(&surface))
        texts->clear();
}

void NoteCopied(DeviceContext& dst, const RECT& to, const Surface* src, int sx, int sy, int sw, int sh, bool opaque) {
    if (!TheRecorder().on || !dst.surface || to.right <= to.left || to.bottom <= to.top)
        return;
    // The source's texts, moved (and scaled) onto the destination, before the copy hides
    // anything: source and destination may be one surface.
    std::vector<TextRecord> moved;
    const std::vector<TextRecord>* from = src && sw > 0 && sh > 0 ? TextsOf(src) : nullptr;
    if (from && !from->empty()) {
        const int w = to.right - to.left, h = to.bottom - to.top;
        // With to.left = 100, sx = 10 and 50 columns stretched to 200, x = 20 maps to 100 + 10 *
        // 200 / 50 = 140. The product is formed in 64 bits so that it cannot overflow before the
        // division.
        auto mapX = [&](int x) { return to.left + static_cast<int>((static_cast<long long>(x) - sx) * w / sw); };
        auto mapY = [&](int y) { return to.top + static_cast<int>((static_cast<long long>(y) - sy) * h / sh); };
        auto map = [&](const RECT& r) { return RECT{mapX(r.left), mapY(r.top), mapX(r.right), mapY(r.bottom)}; };
        RECT windowRoom = to;
        HWND window = WindowOf(dst, windowRoom);
        for (const TextRecord& t : *from) {
            TextRecord m = t;
            m.ink = map(t.ink);
            Region showing;
            for (const RECT& r : t.showing.Rects())
                showing = Region::Combine(showing, Region::FromRect(map(r)), RGN_OR);
            // Mapped texts may reach beyond the copied rectangle, so they are cut to it and to the
            // destination's clip.
            m.showing = showing.Intersect(dst.Clip()).Intersect(Region::FromRect(to));
            if (m.showing.Empty())
                continue;
            m.shown = m.showing.Box();
            m.room = map(t.room);
            Narrow(m.room, windowRoom);
            // A destination without a window, such as a memory DC, keeps the window the text came
            // from.
            if (window)
                m.window = window;
            moved.push_back(std::move(m));
        }
    }
    // This must run before the moved texts are added, or the copy would hide the very texts it
    // brings.
    if (opaque)
        NoteCovered(dst, to);
    if (!moved.empty()) {
        std::vector<TextRecord>& texts = TextsFor(dst.surface);
        std::move(moved.begin(), moved.end(), std::back_inserter(texts));
    }
}

} // namespace platform::gdi
