// AVIFile and AVIStream calls: opening files, finding streams, stream information,
// formats and sample reads.
#include "platform/kernel.h"
#include "platform/media/avi_objects.h"
#include "platform/media/bytes.h"
#include "platform/vfw.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace platform::media {
namespace {

// The file handles given out and not yet fully released. Calls look a handle up here before they
// use it.
std::unordered_set<const AviFileObject*>& LiveFiles() {
    static auto* files =
        new std::unordered_set<const AviFileObject*>; // never destroyed: static objects call in at exit
    return *files;
}
std::unordered_set<const AviStreamObject*>& LiveStreams() {
    static auto* streams =
        new std::unordered_set<const AviStreamObject*>; // never destroyed: static objects call in at exit
    return *streams;
}
int g_initCount = 0;

// Open modes that ask to write or create; this layer reads AVI files only.
constexpr UINT kWriteModes = OF_WRITE | OF_READWRITE | OF_CREATE;

} // namespace

// The lookup compares addresses only, so a handle that is not in the set is turned down without
// being dereferenced.
bool IsLiveFile(const AviFileObject* f) { return f != nullptr && LiveFiles().count(f) != 0; }
bool IsLiveStream(const AviStreamObject* s) { return s != nullptr && LiveStreams().count(s) != 0; }
void RegisterStream(AviStreamObject* s) { LiveStreams().insert(s); }
void UnregisterStream(AviStreamObject* s) { LiveStreams().erase(s); }

// Parses the source and hands out a file handle with one reference. The caller's pointer is null
// after any failure past the first check.
HRESULT OpenAviFile(std::unique_ptr<ByteSource> source, PAVIFILE* ppfile) {
    if (ppfile == nullptr)
        return AVIERR_BADPARAM;
    *ppfile = nullptr;
    if (!source)
        return AVIERR_FILEOPEN;
    std::shared_ptr<const AviContainer> avi;
    const HRESULT hr = AviContainer::Parse(std::move(source), avi);
    if (hr != AVIERR_OK)
        return hr;
    auto* f = new AviFileObject{1, std::move(avi)};
    // Without this entry the other calls would treat the new handle as dead.
    LiveFiles().insert(f);
    *ppfile = f;
    return AVIERR_OK;
}

} // namespace platform::media

using namespace platform::media;

void AVIFileInit() { ++g_initCount; }
void AVIFileExit() {
    // Extra exit calls leave the count at zero.
    if (g_initCount > 0)
        --g_initCount;
}

HRESULT AVIFileOpen(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID) {
    if (ppfile == nullptr)
        return AVIERR_BADPARAM;
    *ppfile = nullptr;
    if (szFile == nullptr)
        return AVIERR_BADPARAM;
    // Turned down before the file is touched.
    if (uMode & kWriteModes)
        return AVIERR_READONLY;
    // A null source comes back as AVIERR_FILEOPEN from OpenAviFile.
    return OpenAviFile(OpenFileSource(szFile), ppfile);
}
HRESULT AVIFileOpenA(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID h) {
    return AVIFileOpen(ppfile, szFile, uMode, h);
}

ULONG AVIFileAddRef(PAVIFILE pfile) { return IsLiveFile(pfile) ? ++pfile->refs : 0; }

// Returns the references left, or 0 for a handle that is not live. Streams opened from the file go
// on working after the last release, because each shares the parsed container.
ULONG AVIFileRelease(PAVIFILE pfile) {
    if (!IsLiveFile(pfile))
        return 0;
    if (--pfile->refs != 0)
        return pfile->refs;
    // Taken out of the set before the delete, so no freed object stays listed as live.
    LiveFiles().erase(pfile);
    delete pfile;
    return 0;
}

// lParam counts from zero among the streams of the wanted type, and a type of 0 matches every
// stream. In a file with video, audio, audio, asking for audio with lParam 1 gives the third
// stream.
HRESULT AVIFileGetStream(PAVIFILE pfile, PAVISTREAM* ppavi, DWORD fccType, LONG lParam) {
    if (ppavi == nullptr)
        return AVIERR_BADPARAM;
    *ppavi = nullptr;
    if (!IsLiveFile(pfile))
        return AVIERR_BADHANDLE;
    if (lParam < 0)
        return AVIERR_NODATA;
    LONG seen = 0;
    const auto& streams = pfile->avi->streams();
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (fccType != 0 && streams[i].info.fccType != fccType)
            continue;
        // seen goes up for every match, including those passed over on the way.
        if (seen++ != lParam)
            continue;
        // Each call makes a new object with its own reference count, even for a stream that is
        // already open.
        auto* s = new AviStreamObject{1, pfile->avi, i};
        RegisterStream(s);
        *ppavi = s;
        return AVIERR_OK;
    }
    return AVIERR_NODATA;
}

HRESULT AVIStreamOpenFromFile(PAVISTREAM* ppavi, LPCSTR szFile, DWORD fccType, LONG lParam, UINT mode,
                              LPCLSID handler) {
    if (ppavi == nullptr)
        return AVIERR_BADPARAM;
    *ppavi = nullptr;
    PAVIFILE file = nullptr;
    const HRESULT hr = AVIFileOpen(&file, szFile, mode, handler);
    if (hr != AVIERR_OK)
        return hr;
    // The result is held back until the file is released, so the temporary file handle goes away
    // whether or not a stream was found.
    const HRESULT got = AVIFileGetStream(file, ppavi, fccType, lParam);
    AVIFileRelease(file); // the stream keeps what it needs of the file
    return got;
}
HRESULT AVIStreamOpenFromFileA(PAVISTREAM* ppavi, LPCSTR szFile, DWORD fccType, LONG lParam, UINT mode,
                               LPCLSID handler) {
    return AVIStreamOpenFromFile(ppavi, szFile, fccType, lParam, mode, handler);
}

ULONG AVIStreamAddRef(PAVISTREAM pavi) { return IsLiveStream(pavi) ? ++pavi->refs : 0; }

// Counts down like AVIFileRelease. The container is freed once the last file or stream object
// sharing it is gone.
ULONG AVIStreamRelease(PAVISTREAM pavi) {
    if (!IsLiveStream(pavi))
        return 0;
    if (--pavi->refs != 0)
        return pavi->refs;
    UnregisterStream(pavi);
    delete pavi;
    return 0;
}

HRESULT AVIStreamInfo(PAVISTREAM pavi, LPAVISTREAMINFO psi, LONG lSize) {
    if (!IsLiveStream(pavi))
        return AVIERR_BADHANDLE;
    if (psi == nullptr || lSize < 0)
        return AVIERR_BADPARAM;
    // A caller with a smaller structure gets just the leading bytes, and a larger one is filled
    // only up to the structure's real size.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(lSize), sizeof(AVISTREAMINFOA));
    std::memcpy(psi, &pavi->data().info, n);
    return AVIERR_OK;
}
HRESULT AVIStreamInfoA(PAVISTREAM pavi, LPAVISTREAMINFO psi, LONG lSize) { return AVIStreamInfo(pavi, psi, lSize); }

LONG AVIStreamLength(PAVISTREAM pavi) {
    return IsLiveStream(pavi) ? static_cast<LONG>(pavi->data().info.dwLength) : -1;
}
LONG AVIStreamStart(PAVISTREAM pavi) {
    // Clearing the top bit keeps the start from being negative, so -1 can only mean a dead handle.
    return IsLiveStream(pavi) ? static_cast<LONG>(pavi->data().info.dwStart & 0x7FFFFFFF) : -1;
}

// Can be called twice: first with a null buffer to learn the size, then with a buffer to get the
// format. The position is ignored, as a stream has a single format.
HRESULT AVIStreamReadFormat(PAVISTREAM pavi, LONG, LPVOID lpFormat, LONG* lpcbFormat) {
    if (!IsLiveStream(pavi))
        return AVIERR_BADHANDLE;
    if (lpcbFormat == nullptr)
        return AVIERR_BADPARAM;
    const auto& format = pavi->data().format;
    if (lpFormat != nullptr && *lpcbFormat > 0) {
        // A short buffer gets the first part and the call still succeeds; the full size reported
        // below shows that something was cut off.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(*lpcbFormat), format.size());
        if (n > 0)
            std::memcpy(lpFormat, format.data(), n);
    }
    *lpcbFormat = static_cast<LONG>(format.size());
    return AVIERR_OK;
}

// Reads one whole frame from a video stream, or a run of samples from an audio stream, which may
// span several chunks. With a null buffer it only reports the sizes.
HRESULT AVIStreamRead(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, LONG* plBytes,
                      LONG* plSamples) {
    if (plBytes)
        *plBytes = 0;
    if (plSamples)
        *plSamples = 0;
    if (!IsLiveStream(pavi))
        return AVIERR_BADHANDLE;
    const AviStreamData& s = pavi->data();
    // Positions count from the stream's start: with dwStart 10, lStart 12 is sample 2. The 64-bit
    // type keeps the subtraction from overflowing.
    const std::int64_t first = std::int64_t{lStart} - s.info.dwStart;
    const std::int64_t length = s.info.dwLength;
    // first may equal length: audio then succeeds with zero samples, while video answers
    // AVIERR_NODATA.
    if (lSamples < 0 || cbBuffer < 0 || first < 0 || first > length)
        return AVIERR_BADPARAM;

    if (s.info.fccType != streamtypeAUDIO) {
        // A video sample is one whole frame chunk.
        if (first >= length)
            return AVIERR_NODATA;
        const AviChunk& c = s.chunks[static_cast<std::size_t>(first)];
        // Set before the buffer is tested, so a caller told AVIERR_BUFFERTOOSMALL knows how many
        // bytes the frame needs.
        if (plBytes)
            *plBytes = static_cast<LONG>(c.size);
        if (plSamples)
            *plSamples = 1;
        if (lpBuffer == nullptr)
            return AVIERR_OK;
        if (static_cast<std::uint64_t>(cbBuffer) < c.size)
            return AVIERR_BUFFERTOOSMALL;
        return pavi->avi->read(c, 0, {static_cast<BYTE*>(lpBuffer), c.size});
    }

    std::int64_t count = std::min<std::int64_t>(lSamples, length - first);
    if (lpBuffer != nullptr) {
        // Only whole samples are copied: a 10-byte buffer with 4-byte samples takes 2. A buffer
        // too small for even one is an error, unless no samples were due.
        const std::int64_t fits = cbBuffer / s.sampleBytes;
        if (fits == 0 && count > 0)
            return AVIERR_BUFFERTOOSMALL;
        count = std::min(count, fits);
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * s.sampleBytes;
    if (lpBuffer != nullptr && bytes > 0) {
        // Copy from each chunk the part of [from, from + bytes) it holds.
        std::uint64_t from = static_cast<std::uint64_t>(first) * s.sampleBytes;
        const std::uint64_t to = from + bytes;
        // Finds the last chunk that starts at or before from. With totals 0, 100, 150 and from 120
        // the search stops at 150, so the chunk is number 1 and skip is 20. The first total is 0,
        // so stepping back by one never leaves the list, and empty chunks before the wanted one
        // are passed over.
        auto it = std::upper_bound(s.bytesBefore.begin(), s.bytesBefore.end(), from);
        std::size_t i = static_cast<std::size_t>(it - s.bytesBefore.begin()) - 1;
        BYTE* out = static_cast<BYTE*>(lpBuffer);
        while (from < to && i < s.chunks.size()) {
            const std::uint64_t skip = from - s.bytesBefore[i];
            // Takes the rest of this chunk or what is still wanted, whichever is less. After the
            // first chunk skip is 0, as from then lies on a chunk's start.
            const std::uint64_t take = std::min<std::uint64_t>(s.chunks[i].size - skip, to - from);
            const HRESULT hr =
                pavi->avi->read(s.chunks[i], static_cast<std::uint32_t>(skip), {out, static_cast<std::size_t>(take)});
            // The counts are still zero here, though earlier chunks may already have been copied
            // into the buffer.
            if (hr != AVIERR_OK)
                return hr;
            out += take;
            from += take;
            ++i;
        }
    }
    if (plBytes)
        *plBytes = static_cast<LONG>(bytes);
    if (plSamples)
        *plSamples = static_cast<LONG>(count);
    return AVIERR_OK;
}

DWORD VideoForWindowsVersion() {
    // Reported as 1.0: the layer's decoders take an explicit request to decode again
    // and need no knowledge of their internals.
    return 0x01000000;
}
