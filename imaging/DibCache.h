// A small fixed-size cache of pictures loaded by file name, for views that show the
// same few large pictures again and again. Entries are replaced in rotation; a pinned
// entry is never replaced; one entry at a time can be the temporary one, released when
// the next temporary picture is loaded.
//
// Entries are found by the name they were asked for, whatever file ("x.bmp", or failing
// that "x.jpg") finally held the picture. Cached pictures belong to the cache and stay
// valid until their entry is replaced, released or cleared.
#pragma once

#include "imaging/DibTypes.h"

#include <string>
#include <vector>

struct DibCacheEntry {
    BITMAPINFOHEADER* lpbi = nullptr; // null when free
    HDIB handle = nullptr;
    std::string name;     // the name asked for
    std::string fileName; // the file the picture came from
    int pinned = 0;       // 1: never replaced
    int fromResource = 0;
    unsigned serial = 0; // which load filled the entry
};

class DibCacheBase {
public:
    explicit DibCacheBase(int n);
    virtual ~DibCacheBase();
    DibCacheBase(const DibCacheBase&) = delete;
    DibCacheBase& operator=(const DibCacheBase&) = delete;
    virtual void clear();

protected:
    std::vector<DibCacheEntry> entries_;
    int next_ = 0;
};

class DibCache : public DibCacheBase {
public:
    explicit DibCache(int n);
    void clear() override;

    DibCacheEntry* find(const char* name);
    // Loads into the next replaceable entry; null after a report when the picture cannot
    // be read or every entry is pinned.
    DibCacheEntry* load(const char* name, int pinned, int fromResource);
    int setPinned(const char* name, int value);
    BITMAPINFOHEADER* getDib(const char* name);
    BITMAPINFOHEADER* getDib(const char* name, int pinned, int fromResource);
    // mode 2 loads the picture as the temporary entry.
    BITMAPINFOHEADER* getDib(const char* name, int mode, int pinned, int fromResource);
    DibCacheEntry* loadEntry(const char* name, int mode, int pinned, int fromResource);
    BITMAPINFOHEADER* getPinnedDib(const char* name);
    BITMAPINFOHEADER* getDibCopy(const char* name);
    BITMAPINFOHEADER* getDibCopy(const char* name, int mode, int pinned);
    BITMAPINFOHEADER* getTemporaryDibCopy(const char* name);
    BITMAPINFOHEADER* getTemporaryResourceDib(const char* name);

    static void releaseEntry(DibCacheEntry* entry);
    // A whole copy the caller frees with FreeDIBCopy; null for null.
    static BITMAPINFOHEADER* copyDib(const BITMAPINFOHEADER* lpbi);

    int count() const { return static_cast<int>(entries_.size()); }
    const DibCacheEntry& entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }

private:
    DibCacheEntry* loadTemporary(const char* name, int pinned, int fromResource);
    DibCacheEntry* temporary_ = nullptr;
    unsigned temporarySerial_ = 0;
};

// Loads one picture as the cache does: the "DIB_PTEXTURE" resource, or the name as
// ".bmp" and failing that as ".jpg" at 8 bits. `fileName` receives the file used.
HDIB LoadCachePicture(const char* name, int fromResource, std::string* fileName = nullptr);
