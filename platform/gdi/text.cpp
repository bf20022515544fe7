// Fonts and single-line text: CreateFont, font files, TextOut, ExtTextOut, extents
// and metrics.
#include "platform/fonts.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/font.h"
#include "platform/gdi/font_files.h"
#include "platform/gdi/font_object.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_draw.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

using namespace platform::gdi;

namespace {

// Turns a null pointer or a count of zero or less into an empty run. The view does not copy, so
// the caller's buffer must last as long as it is used.
std::string_view TextOf(LPCSTR text, int count) {
    if (!text || count <= 0)
        return {};
    return std::string_view(text, static_cast<std::size_t>(count));
}

// Device lengths back in logical units.
LONG LogicalX(const DcState& s, int device) {
    // Mapping two points and subtracting cancels the origins and leaves only the scale. The
    // absolute value drops the sign, so lengths stay positive in modes whose axis is flipped.
    const POINT a = ToLogical(s, POINT{0, 0}), b = ToLogical(s, POINT{device, 0});
    return std::abs(b.x - a.x);
}
LONG LogicalY(const DcState& s, int device) {
    const POINT a = ToLogical(s, POINT{0, 0}), b = ToLogical(s, POINT{0, device});
    return std::abs(b.y - a.y);
}

// The pen start and baseline of a run drawn at a reference point with the DC's alignment.
POINT Anchor(const DeviceContext& dc, RealizedFont& font, POINT ref, int width) {
    // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE contains the TA_BOTTOM bit. The larger
    // value is therefore compared as a whole mask and tested first; a plain bit test would take
    // centred text for right-aligned.
    const UINT align = dc.state.textAlign;
    const TEXTMETRIC& tm = font.Metrics();
    int x = ref.x;
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    // By default the reference point is the top of the cell: with y = 5 and an ascent of 12 the
    // baseline is at 17. For TA_BOTTOM it is the lower edge, so the baseline lies one descent
    // above it.
    int baseline = ref.y + tm.tmAscent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = ref.y;
    else if (align & TA_BOTTOM)
        baseline = ref.y - tm.tmDescent;
    // Alignment is worked out relative to the DC; its origin on the surface is added once, at the
    // end.
    return POINT{x + dc.origin.x, baseline + dc.origin.y};
}

// Shared path of TextOut and ExtTextOut: paint the background rectangle, measure the run in device
// pixels, place it by alignment, draw it, then move the current position if asked. The rectangle
// comes first so that the text lands on top of it.
BOOL OutputText(HDC hdc, int x, int y, UINT options, const RECT* rect, std::string_view text, const INT* dx) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    RealizedFont* font = FontFor(*dc);
    std::optional<RECT> limit;
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
        RECT r = ToDeviceRect(dc->state, rect->left, rect->top, rect->right, rect->bottom);
        // Shifted to surface coordinates and put in order, since a flipped axis can swap its
        // edges.
        r = NormalisedRect(r.left + dc->origin.x, r.top + dc->origin.y, r.right + dc->origin.x,
                           r.bottom + dc->origin.y);
        if (options & ETO_OPAQUE) {
            // The rectangle takes the background colour whatever the background mode.
            PaintRect(*dc, r, Pattern::Solid(DeviceColour(*dc, dc->state.bkColour)), 0xF0);
        }
        if (options & ETO_CLIPPED)
            limit = r;
    }
    // Checked after the rectangle is painted, so a call with no text still works as a plain fill
    // and succeeds.
    if (!font || text.empty())
        return TRUE;
    std::vector<int> deviceDx;
    if (dx) {
        // dx must hold one entry for each character. The entries are logical widths and are
        // converted one by one, so each is rounded separately.
        for (std::size_t i = 0; i < text.size(); ++i)
            deviceDx.push_back(DeviceLengthX(dc->state, dx[i]));
    }
    const int* advances = dx ? deviceDx.data() : nullptr;
    // Measured with the same advances that DrawRun gets, so alignment matches what is drawn.
    const int width = RunWidth(*font, text, advances);
    const bool updateCp = dc->state.textAlign & TA_UPDATECP;
    // With TA_UPDATECP the current position replaces x and y, which are then ignored.
    const POINT ref = ToDevice(dc->state, updateCp ? dc->state.position : POINT{x, y});
    const POINT at = Anchor(*dc, *font, ref, width);
    DrawRun(*dc, *font, at.x, at.y, text, advances, dc->state.bkMode == OPAQUE, limit ? &*limit : nullptr);
    if (updateCp) {
        const POINT end = ToLogical(dc->state, POINT{ref.x + width, ref.y});
        dc->state.position.x = end.x;
    }
    return TRUE;
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf)
        return nullptr;
    auto font = std::make_unique<Font>();
    font->log = *lf;
    // The caller's name may fill the whole array without a terminator, so the last byte is forced
    // to zero and at most LF_FACESIZE - 1 characters count.
    font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    return AddHandle<HFONT>(std::move(font));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
    LOGFONT lf = MakeLogFont(height, weight, static_cast<BYTE>(pitchAndFamily), face ? face : "");
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    // Reduced to 0 or 1 before narrowing, as a nonzero value such as 256 would become 0 in a BYTE.
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    return CreateFontIndirect(&lf);
}

int AddFontResource(LPCSTR fileName) { return fileName ? RegisterFontFile(fileName) : 0; }

BOOL RemoveFontResource(LPCSTR fileName) {
    if (!fileName || !UnregisterFontFile(fileName))
        return FALSE;
    // Fonts are dropped only once the file has been unregistered; if that fails they stay as they
    // are. The lookup uses the resolved path, not the name as passed.
    DropFontsOf(ResolveFontPath(fileName));
    return TRUE;
}

unsigned platform::FontResourceGeneration() { return FontGeneration(); }

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    // With no options and no rectangle there is nothing to fill or clip to beforehand; the DC's
    // alignment and background mode still apply.
    return OutputText(hdc, x, y, 0, nullptr, TextOf(text, count), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    return OutputText(hdc, x, y, options, rect, TextOf(text, static_cast<int>(count)), dx);
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    DeviceContext* dc = FindDc(hdc);
    // A null text is accepted when the count is 0 and then measures as an empty run.
    if (!dc || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    RealizedFont* font = FontFor(*dc);
    // Having no font counts as success with a zero size here, whereas GetTextMetrics and
    // GetCharWidth fail.
    if (!font) {
        *size = SIZE{0, 0};
        return TRUE;
    }
    // The run is measured in device pixels and converted back: at two pixels a unit, 40 pixels are
    // reported as 20. The height is that of the font's cell, whatever the text.
    size->cx = LogicalX(dc->state, RunWidth(*font, TextOf(text, count)));
    size->cy = LogicalY(dc->state, font->Metrics().tmHeight);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(hdc, text, count, size);
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !tm)
        return FALSE;
    RealizedFont* font = FontFor(*dc);
    if (!font)
        return FALSE;
    *tm = font->Metrics();
    const DcState& s = dc->state;
    // These fields are converted in place in the caller's copy, leaving the font's own metrics in
    // pixels. Heights use the vertical scale and widths the horizontal one, as the two can differ.
    for (LONG* v : {&tm->tmHeight, &tm->tmAscent, &tm->tmDescent, &tm->tmInternalLeading, &tm->tmExternalLeading})
        *v = LogicalY(s, *v);
    for (LONG* v : {&tm->tmAveCharWidth, &tm->tmMaxCharWidth, &tm->tmOverhang})
        *v = LogicalX(s, *v);
    return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT widths) {
    DeviceContext* dc = FindDc(hdc);
    // Characters are single bytes, so 255 is the highest code. The caller's array needs last -
    // first + 1 entries.
    if (!dc || !widths || first > last || last > 255)
        return FALSE;
    RealizedFont* font = FontFor(*dc);
    if (!font)
        return FALSE;
    // Widths are stored from index 0: for 65 to 67 they go to widths[0] to widths[2].
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = LogicalX(dc->state, font->Advance(static_cast<unsigned char>(c)));
    return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR face) {
    DeviceContext* dc = FindDc(hdc);
    RealizedFont* font = dc ? FontFor(*dc) : nullptr;
    if (!font)
        return 0;
    const std::string& name = font->FaceName();
    // A null buffer asks for the size needed, terminator included, while the copy below returns
    // the length without it. For a five-letter name that is 6 against 5.
    if (!face)
        return static_cast<int>(name.size()) + 1;
    // Must come before the subtraction below: a count of 0 would wrap round to a huge size and let
    // the copy overrun the buffer.
    if (count <= 0)
        return 0;
    // Keeps one byte for the terminator, so a count of 3 copies at most two characters and returns
    // 2.
    const std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(count) - 1);
    std::memcpy(face, name.data(), n);
    face[n] = '\0';
    return static_cast<int>(n);
}
