/*
 * Serves pictures by name from a fixed set of slots, reading a file or resource only when the name
 * is not found. The getters look the name up first and load on a miss; loading picks a slot in
 * rotation, empties it, fills it and stamps it with a serial number. The serial lets the temporary
 * slot be recognised later, even though its address stays the same when another picture takes it
 * over. Pointers handed out are the locked memory of the slot itself, so callers that must keep or
 * change a picture take one of the copies instead.
 */
#include "imaging/DibCache.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DIB.h"
#include "imaging/DibCopies.h"
#include "imaging/ImagingReports.h"
#include "imaging/PictureFiles.h"

namespace {

unsigned gNextSerial = 1;

} // namespace

HDIB LoadCachePicture(const char* name, int fromResource, std::string* fileName) {
    if (fromResource) {
        if (fileName)
            *fileName = "DIB_PTEXTURE";
        return DibFromDibResource(nullptr, "DIB_PTEXTURE");
    }
    // The extension is whatever follows the last "."; a name without one has no picture.
    const std::string_view asked = name ? name : "";
    const std::size_t dot = asked.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    const std::string bmp = std::string(asked.substr(0, dot)) + ".bmp";
    return imaging::ReadPictureFile(bmp, imaging::kBmpThenJpeg, 8, fileName);
}

// At least one slot exists even for zero or negative n, because load() takes a remainder by the
// slot count and reads a slot before testing it.
DibCacheBase::DibCacheBase(int n) : entries_(static_cast<std::size_t>(n > 0 ? n : 1)) {}

DibCacheBase::~DibCacheBase() {
    for (DibCacheEntry& e : entries_)
        DibCache::releaseEntry(&e);
}

void DibCacheBase::clear() {
    for (DibCacheEntry& e : entries_)
        DibCache::releaseEntry(&e);
}

DibCache::DibCache(int n) : DibCacheBase(n) {}

// Pinned entries go too, and pointers handed out earlier become invalid. The slots themselves
// remain, so count() does not change.
void DibCache::clear() {
    DibCacheBase::clear();
    temporary_ = nullptr;
}

// The handle stays locked from load() until here, which keeps lpbi valid meanwhile. Resetting the
// entry makes a second release do nothing.
void DibCache::releaseEntry(DibCacheEntry* entry) {
    if (!entry || !entry->lpbi)
        return;
    GlobalUnlock(entry->handle);
    GlobalFree(entry->handle);
    *entry = DibCacheEntry{};
}

DibCacheEntry* DibCache::find(const char* name) {
    if (!name)
        return nullptr;
    for (DibCacheEntry& e : entries_)
        if (e.lpbi && e.name == name)
            return &e;
    return nullptr;
}

// Does not look for the name first, so calling it for a cached name fills a second slot; the
// getters call find() before it.
DibCacheEntry* DibCache::load(const char* name, int pinned, int fromResource) {
    const int n = count();
    int chosen = next_;
    // Steps past pinned slots, wrapping at the end. With 3 slots, next_ 1 and slot 1 pinned, slot
    // 2 is chosen and next_ becomes 0. If all are pinned the step limit ends the walk on a pinned
    // slot, which the test below catches.
    for (int step = 0; step <= n && entries_[static_cast<std::size_t>(chosen)].pinned == 1; ++step)
        chosen = (chosen + 1) % n;
    next_ = chosen + 1 == n ? 0 : chosen + 1;
    DibCacheEntry& e = entries_[static_cast<std::size_t>(chosen)];
    if (e.pinned == 1) {
        Error(3005, 0, "dib Cache size too small (%d entries)", n);
        return nullptr;
    }
    // The old picture goes before the new one is read, so a failed load leaves this slot free.
    releaseEntry(&e);
    std::string fileName;
    HDIB dib = LoadCachePicture(name, fromResource, &fileName);
    auto* lpbi = dib ? static_cast<BITMAPINFOHEADER*>(GlobalLock(dib)) : nullptr;
    if (!lpbi) {
        if (dib)
            GlobalFree(dib);
        imaging::ReportPictureProblem(std::string("Could not load required bitmap ") + (name ? name : "") + ".");
        return nullptr;
    }
    e.lpbi = lpbi;
    e.handle = dib;
    e.name = name ? name : "";
    e.fileName = fileName;
    e.pinned = pinned;
    e.fromResource = fromResource;
    e.serial = gNextSerial++;
    return &e;
}

DibCacheEntry* DibCache::loadTemporary(const char* name, int pinned, int fromResource) {
    // The previous temporary picture goes only while its entry still holds it: an entry
    // reused since then holds another caller's picture.
    if (temporary_ && temporary_->lpbi && temporary_->serial == temporarySerial_)
        releaseEntry(temporary_);
    temporary_ = nullptr;
    DibCacheEntry* e = load(name, pinned, fromResource);
    if (e) {
        temporary_ = e;
        temporarySerial_ = e->serial;
    }
    return e;
}

int DibCache::setPinned(const char* name, int value) {
    DibCacheEntry* e = find(name);
    if (!e)
        return 0;
    e->pinned = value;
    return 1;
}

BITMAPINFOHEADER* DibCache::getDib(const char* name) { return getDib(name, 0, 0); }

// pinned and fromResource matter only on a miss: a picture already cached keeps the settings it
// was loaded with.
BITMAPINFOHEADER* DibCache::getDib(const char* name, int pinned, int fromResource) {
    DibCacheEntry* e = find(name);
    if (!e)
        e = load(name, pinned, fromResource);
    return e ? e->lpbi : nullptr;
}

BITMAPINFOHEADER* DibCache::getDib(const char* name, int mode, int pinned, int fromResource) {
    DibCacheEntry* e = find(name);
    if (!e)
        e = loadEntry(name, mode, pinned, fromResource);
    return e ? e->lpbi : nullptr;
}

DibCacheEntry* DibCache::loadEntry(const char* name, int mode, int pinned, int fromResource) {
    return mode == 2 ? loadTemporary(name, pinned, fromResource) : load(name, pinned, fromResource);
}

BITMAPINFOHEADER* DibCache::getPinnedDib(const char* name) { return getDib(name, 1, 0); }

BITMAPINFOHEADER* DibCache::getDibCopy(const char* name) { return copyDib(getPinnedDib(name)); }

BITMAPINFOHEADER* DibCache::getDibCopy(const char* name, int mode, int pinned) {
    return copyDib(getDib(name, mode, pinned, 0));
}

BITMAPINFOHEADER* DibCache::getTemporaryDibCopy(const char* name) { return copyDib(getDib(name, 2, 1, 0)); }

BITMAPINFOHEADER* DibCache::getTemporaryResourceDib(const char* name) { return getDib(name, 2, 1, 1); }

BITMAPINFOHEADER* DibCache::copyDib(const BITMAPINFOHEADER* lpbi) {
    if (!lpbi)
        return nullptr;
    return CreatePartDIBCopy(lpbi, 0, 0, lpbi->biWidth, lpbi->biHeight);
}
