// Video calls of the platform layer: AVI files and streams, frame decoders, the image
// decompressor, DrawDib and the MCI movie window. See win.h.
#pragma once

#include "platform/mmsystem.h"
#include "platform/types.h"
#include "platform/user.h"

#include <cstdint>

// ---- Results. AVI errors are HRESULTs with the severity bit set; AVIERR_OK is 0.
constexpr HRESULT MakeAviError(int code) { return static_cast<HRESULT>(0x80044000u + static_cast<DWORD>(code)); }
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = MakeAviError(101);
constexpr HRESULT AVIERR_BADFORMAT = MakeAviError(102);
constexpr HRESULT AVIERR_MEMORY = MakeAviError(103);
constexpr HRESULT AVIERR_INTERNAL = MakeAviError(104);
constexpr HRESULT AVIERR_BADFLAGS = MakeAviError(105);
constexpr HRESULT AVIERR_BADPARAM = MakeAviError(106);
constexpr HRESULT AVIERR_BADSIZE = MakeAviError(107);
constexpr HRESULT AVIERR_BADHANDLE = MakeAviError(108);
constexpr HRESULT AVIERR_FILEREAD = MakeAviError(109);
constexpr HRESULT AVIERR_FILEWRITE = MakeAviError(110);
constexpr HRESULT AVIERR_FILEOPEN = MakeAviError(111);
constexpr HRESULT AVIERR_COMPRESSOR = MakeAviError(112);
constexpr HRESULT AVIERR_NOCOMPRESSOR = MakeAviError(113);
constexpr HRESULT AVIERR_READONLY = MakeAviError(114);
constexpr HRESULT AVIERR_NODATA = MakeAviError(115);
constexpr HRESULT AVIERR_BUFFERTOOSMALL = MakeAviError(116);
constexpr HRESULT AVIERR_CANTCOMPRESS = MakeAviError(117);
constexpr HRESULT AVIERR_USERABORT = MakeAviError(198);
constexpr HRESULT AVIERR_ERROR = MakeAviError(199);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// ---- Stream types and handlers.
constexpr FOURCC streamtypeVIDEO = MAKEFOURCC('v', 'i', 'd', 's');
constexpr FOURCC streamtypeAUDIO = MAKEFOURCC('a', 'u', 'd', 's');
constexpr FOURCC streamtypeMIDI = MAKEFOURCC('m', 'i', 'd', 's');
constexpr FOURCC streamtypeTEXT = MAKEFOURCC('t', 'x', 't', 's');
// Motion-JPEG frames: each frame is one complete JPEG image.
constexpr DWORD BI_MJPG = MAKEFOURCC('M', 'J', 'P', 'G');

// ---- Objects. Files, streams and frame decoders are reference-counted objects of the
// layer, reached through these opaque pointers.
struct AviFileObject;
struct AviStreamObject;
struct AviFrameDecoder;
using PAVIFILE = AviFileObject*;
using PAVISTREAM = AviStreamObject*;
using PGETFRAME = AviFrameDecoder*;
struct CLSID;
using LPCLSID = const CLSID*;

// Stream information, 140 bytes as the program's callers size it.
struct AVISTREAMINFOA {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate; // dwRate / dwScale = samples per second
    DWORD dwStart;
    DWORD dwLength; // in samples: frames for video
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
};
using AVISTREAMINFO = AVISTREAMINFOA;
using LPAVISTREAMINFO = AVISTREAMINFOA*;
static_assert(sizeof(AVISTREAMINFOA) == 140);

// ---- AVI files. The library is reference-counted: every AVIFileInit is paired with an
// AVIFileExit. Opening reads the headers and the index only, never the movie data.
void AVIFileInit();
void AVIFileExit();
// Opens an AVI file for reading. Modes asking for write access give AVIERR_READONLY;
// the handler is ignored. Paths may use "\" and differ in case from the file names.
HRESULT AVIFileOpen(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID lpHandler);
HRESULT AVIFileOpenA(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID lpHandler);
// The lParam-th stream of type fccType (0 = any type). AVIERR_NODATA when there is none.
HRESULT AVIFileGetStream(PAVIFILE pfile, PAVISTREAM* ppavi, DWORD fccType, LONG lParam);
ULONG AVIFileAddRef(PAVIFILE pfile);
// Drops one reference; returns the references left.
ULONG AVIFileRelease(PAVIFILE pfile);

// ---- Streams.
HRESULT AVIStreamOpenFromFile(PAVISTREAM* ppavi, LPCSTR szFile, DWORD fccType, LONG lParam, UINT mode,
                              LPCLSID pclsidHandler);
HRESULT AVIStreamOpenFromFileA(PAVISTREAM* ppavi, LPCSTR szFile, DWORD fccType, LONG lParam, UINT mode,
                               LPCLSID pclsidHandler);
// Fills up to lSize bytes of the stream's information (the rest of the record is zero).
HRESULT AVIStreamInfo(PAVISTREAM pavi, LPAVISTREAMINFO psi, LONG lSize);
HRESULT AVIStreamInfoA(PAVISTREAM pavi, LPAVISTREAMINFO psi, LONG lSize);
// Length and start in samples (frames for video); -1 for a bad stream.
LONG AVIStreamLength(PAVISTREAM pavi);
LONG AVIStreamStart(PAVISTREAM pavi);
// The stream's format (BITMAPINFOHEADER and palette, or WAVEFORMATEX). With a null
// buffer only the size is returned; a short buffer gets the first bytes.
HRESULT AVIStreamReadFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG* lpcbFormat);
// Reads lSamples samples from lStart (audio streams). With a null buffer only the sizes
// are returned. AVIERR_BUFFERTOOSMALL when not even one sample fits.
HRESULT AVIStreamRead(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, LONG* plBytes,
                      LONG* plSamples);
ULONG AVIStreamAddRef(PAVISTREAM pavi);
ULONG AVIStreamRelease(PAVISTREAM pavi);

// ---- Frame decoders. lpbiWanted null means the stream's own depth (8 or 24); otherwise
// a BI_RGB header of depth 8 or 24 with width and height 0 or the stream's size.
// Returns null when the stream cannot be decoded to that format.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM pavi, LPBITMAPINFOHEADER lpbiWanted);
// Frame lPos as a packed bottom-up DIB (40-byte header, colour table for 8 bits, bits).
// The decoder owns it; callers may write into it until the next request on this
// decoder. Asking again for the frame last returned gives the same buffer as it now
// stands, unless platform::AVIStreamGetFrameForceDecode was called. Null on failure.
LPVOID AVIStreamGetFrame(PGETFRAME pg, LONG lPos);
HRESULT AVIStreamGetFrameClose(PGETFRAME pg);

// Version of the video library: major in the high byte of the high word, minor in its low byte.
DWORD VideoForWindowsVersion();

// ---- Image decompressor.
TERROX_DECLARE_HANDLE(HIC);
// Decompresses an RLE8 or RLE4 packed DIB (header and colour table at lpbiIn, data at
// lpBits, biSizeImage bytes) to BI_RGB of the same depth and colours; pixels the codes
// skip are index 0. The result is a new movable global memory block holding the packed
// DIB with a 40-byte header; null when the bitmap is not a valid RLE bitmap. Only the
// default output format is made: lpbiOut must be null.
HANDLE ICImageDecompress(HIC hic, UINT uiFlags, LPBITMAPINFO lpbiIn, LPVOID lpBits, LPBITMAPINFO lpbiOut);

// ---- DrawDib: packed DIBs drawn onto any device context, stretched when the sizes
// differ (nearest pixel), within the context's clip region.
TERROX_DECLARE_HANDLE(HDRAWDIB);
constexpr UINT DDF_UPDATE = 0x0002;
constexpr UINT DDF_SAME_HDC = 0x0004;
constexpr UINT DDF_SAME_DRAW = 0x0008;
constexpr UINT DDF_DONTDRAW = 0x0010;
constexpr UINT DDF_ANIMATE = 0x0020;
constexpr UINT DDF_BUFFER = 0x0040;
constexpr UINT DDF_JUSTDRAWIT = 0x0080;
constexpr UINT DDF_FULLSCREEN = 0x0100;
constexpr UINT DDF_BACKGROUNDPAL = 0x0200;
constexpr UINT DDF_NOTKEYFRAME = 0x0400;
constexpr UINT DDF_HURRYUP = 0x0800;
constexpr UINT DDF_HALFTONE = 0x1000;

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// Notes the sizes of a sequence of draws; each draw still gives its own parameters.
BOOL DrawDibBegin(HDRAWDIB hdd, HDC hdc, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi, int dxSrc, int dySrc,
                  UINT wFlags);
BOOL DrawDibEnd(HDRAWDIB hdd);
// Draws the source rectangle (xSrc, ySrc counted from the picture's top; -1 sizes mean
// the whole picture) into the destination rectangle (-1 sizes: the source's). Null
// lpBits means the bits follow the header and colour table.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi,
                 LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT wFlags);
// The palette 8-bit pictures are shown through on an 8-bit display.
BOOL DrawDibSetPalette(HDRAWDIB hdd, HPALETTE hpal);
HPALETTE DrawDibGetPalette(HDRAWDIB hdd);
// Selects and realizes the palette in the context; returns the entries that changed.
UINT DrawDibRealize(HDRAWDIB hdd, HDC hdc, BOOL fBackground);

// ---- The MCI movie window ("MCIWndClass"). Its styles share the low word of the
// window style; its messages are the MCI commands and MCIWNDM_ messages below.
constexpr DWORD MCIWNDF_NOAUTOSIZEWINDOW = 0x0001;
constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
constexpr DWORD MCIWNDF_NOAUTOSIZEMOVIE = 0x0004;
constexpr DWORD MCIWNDF_NOMENU = 0x0008;
constexpr DWORD MCIWNDF_SHOWNAME = 0x0010;
constexpr DWORD MCIWNDF_SHOWPOS = 0x0020;
constexpr DWORD MCIWNDF_SHOWMODE = 0x0040;
constexpr DWORD MCIWNDF_SHOWALL = 0x0070;
constexpr DWORD MCIWNDF_NOTIFYMODE = 0x0100;
constexpr DWORD MCIWNDF_NOTIFYPOS = 0x0200;
constexpr DWORD MCIWNDF_NOTIFYSIZE = 0x0400;
constexpr DWORD MCIWNDF_NOTIFYERROR = 0x1000;
constexpr DWORD MCIWNDF_NOTIFYALL = 0x1F00;
constexpr DWORD MCIWNDF_NOERRORDLG = 0x4000;
constexpr DWORD MCIWNDF_NOOPEN = 0x8000;

constexpr UINT MCIWNDM_GETDEVICEID = 0x0400 + 100;
constexpr UINT MCIWNDM_GETPOSITION = 0x0400 + 102;
constexpr UINT MCIWNDM_GETSTART = 0x0400 + 103;
constexpr UINT MCIWNDM_GETLENGTH = 0x0400 + 104;
constexpr UINT MCIWNDM_GETEND = 0x0400 + 105;
constexpr UINT MCIWNDM_GETMODE = 0x0400 + 106; // wParam: buffer length, lParam: buffer or 0
constexpr UINT MCIWNDM_REALIZE = 0x0400 + 118; // wParam: realize as a background palette
constexpr UINT MCIWNDM_PLAYFROM = 0x0400 + 122;
constexpr UINT MCIWNDM_PLAYTO = 0x0400 + 123;
constexpr UINT MCIWNDM_GETPALETTE = 0x0400 + 126;
constexpr UINT MCIWNDM_SETPALETTE = 0x0400 + 127; // wParam: HPALETTE
constexpr UINT MCIWNDM_GETERROR = 0x0400 + 128;
// Sent to the parent with MCIWNDF_NOTIFYMODE: wParam the movie window, lParam the mode.
constexpr UINT MCIWNDM_NOTIFYMODE = 0x0400 + 200;
constexpr UINT MCIWNDM_NOTIFYERROR = 0x0400 + 205;
constexpr LONG MCIWND_START = -1;
constexpr LONG MCIWND_END = -2;
constexpr const char* MCIWND_WINDOW_CLASS = "MCIWndClass";

// Creates a movie window for szFile (may be null) with WS_ and MCIWNDF_ styles. Without
// MCIWNDF_NOAUTOSIZEWINDOW it takes the movie's size (and the play bar's 16 pixels).
// Without MCIWNDF_NOMENU it has a pop-up menu, opened by a button on the play bar or a
// right click: the picture's size (half, normal, double), the sound's volume (the
// device's own, through MCI_SETAUDIO), copying the frame as CF_DIB, and closing the movie.
// A file that does not open leaves a window without a device (MCIWNDM_GETERROR says why).
HWND MCIWndCreate(HWND hwndParent, HINSTANCE hInstance, DWORD dwStyle, LPCSTR szFile);
inline LONG MCIWndPlay(HWND h) { return static_cast<LONG>(SendMessage(h, MCI_PLAY, 0, 0)); }
inline LONG MCIWndPlayFrom(HWND h, LONG from) { return static_cast<LONG>(SendMessage(h, MCIWNDM_PLAYFROM, 0, from)); }
inline LONG MCIWndPlayTo(HWND h, LONG to) { return static_cast<LONG>(SendMessage(h, MCIWNDM_PLAYTO, 0, to)); }
inline LONG MCIWndStop(HWND h) { return static_cast<LONG>(SendMessage(h, MCI_STOP, 0, 0)); }
inline LONG MCIWndPause(HWND h) { return static_cast<LONG>(SendMessage(h, MCI_PAUSE, 0, 0)); }
inline LONG MCIWndResume(HWND h) { return static_cast<LONG>(SendMessage(h, MCI_RESUME, 0, 0)); }
inline LONG MCIWndSeek(HWND h, LONG pos) { return static_cast<LONG>(SendMessage(h, MCI_SEEK, 0, pos)); }
inline LONG MCIWndHome(HWND h) { return MCIWndSeek(h, MCIWND_START); }
inline LONG MCIWndEnd(HWND h) { return MCIWndSeek(h, MCIWND_END); }
inline LONG MCIWndClose(HWND h) { return static_cast<LONG>(SendMessage(h, MCI_CLOSE, 0, 0)); }
inline void MCIWndDestroy(HWND h) { SendMessage(h, WM_CLOSE, 0, 0); }
inline UINT MCIWndGetDeviceID(HWND h) { return static_cast<UINT>(SendMessage(h, MCIWNDM_GETDEVICEID, 0, 0)); }
inline LONG MCIWndGetMode(HWND h, LPSTR text, UINT len) {
    return static_cast<LONG>(SendMessage(h, MCIWNDM_GETMODE, len, reinterpret_cast<LPARAM>(text)));
}
inline LONG MCIWndGetPosition(HWND h) { return static_cast<LONG>(SendMessage(h, MCIWNDM_GETPOSITION, 0, 0)); }
inline LONG MCIWndGetLength(HWND h) { return static_cast<LONG>(SendMessage(h, MCIWNDM_GETLENGTH, 0, 0)); }
inline LONG MCIWndGetError(HWND h) { return static_cast<LONG>(SendMessage(h, MCIWNDM_GETERROR, 0, 0)); }
inline LONG MCIWndSetPalette(HWND h, HPALETTE p) {
    return static_cast<LONG>(SendMessage(h, MCIWNDM_SETPALETTE, reinterpret_cast<WPARAM>(p), 0));
}
inline HPALETTE MCIWndGetPalette(HWND h) {
    return reinterpret_cast<HPALETTE>(SendMessage(h, MCIWNDM_GETPALETTE, 0, 0));
}
inline UINT MCIWndRealize(HWND h, BOOL background) {
    return static_cast<UINT>(SendMessage(h, MCIWNDM_REALIZE, static_cast<WPARAM>(background), 0));
}

namespace platform {

// Makes the next AVIStreamGetFrame on `pg` decode even when it asks for the frame last
// returned (callers that drew into the frame want a clean copy).
void AVIStreamGetFrameForceDecode(PGETFRAME pg);
// The error of the last failed request on `pg` (AVIERR_OK when the last one succeeded).
HRESULT AVIStreamGetFrameLastError(PGETFRAME pg);

// The application's colour table for decoding 24-bit movies to 8 bits: 65,536 palette
// indices addressed by (R & 0xF8) << 8 | (G & 0xFC) << 3 | B >> 3, and the 256-colour
// palette those indices belong to. The layer keeps copies. Without a table, decoders of
// 24-bit streams to 8 bits cannot be opened.
void SetFrameColourTable(const BYTE* table65536, const RGBQUAD* palette256);
void ClearFrameColourTable();

} // namespace platform
