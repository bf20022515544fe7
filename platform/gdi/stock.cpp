/*
 * Builds a process-wide table of shared drawing objects the first time one is asked for, then
 * hands out their handles. GetStockObject and DefaultBitmapHandle both run EnsureStockObjects
 * before reading the table, so callers need no start-up step. The helpers fill in an object and
 * pass it to AddStock, which gives ownership to the object table and leaves only the handle here.
 * The default bitmap sits outside the indexed array, so no index reaches it.
 */
#include "platform/gdi/colour.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font_object.h"
#include "platform/gdi/palette.h"

#include <array>
#include <cstring>

namespace platform::gdi {

namespace {

// Slots run from 0 to DEFAULT_GUI_FONT inclusive, hence the + 1. A slot that is not filled stays
// null.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

struct StockTable {
    std::array<HGDIOBJ, kStockCount> objects{};
    HGDIOBJ defaultBitmap = nullptr;
};

StockTable& Stock() {
    static auto* table = new StockTable; // never destroyed: static objects call in at exit
    return *table;
}

template <typename T> HGDIOBJ AddStock(std::unique_ptr<T> object) {
    // The mark has to be set before the move, which leaves `object` empty.
    object->stock = true;
    return HandleFromIndex<HGDIOBJ>(AddObject(std::move(object)));
}

HGDIOBJ StockBrush(UINT style, COLORREF colour) {
    auto b = std::make_unique<Brush>();
    b->log = LOGBRUSH{style, colour, 0};
    return AddStock(std::move(b));
}

HGDIOBJ StockPen(UINT style, COLORREF colour) {
    auto p = std::make_unique<Pen>();
    // A pen's width is the x of this POINT; y is ignored.
    p->log = LOGPEN{style, POINT{1, 0}, colour};
    return AddStock(std::move(p));
}

HGDIOBJ StockFont(int height, int weight, BYTE pitchAndFamily, const char* face) {
    auto f = std::make_unique<Font>();
    f->log = MakeLogFont(height, weight, pitchAndFamily, face);
    return AddStock(std::move(f));
}

} // namespace

LOGFONT MakeLogFont(int height, int weight, BYTE pitchAndFamily, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfCharSet = ANSI_CHARSET;
    // The struct starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a longer name
    // is cut and still ends in a null.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

void EnsureStockObjects() {
    auto& s = Stock();
    // One slot stands for the whole table: once the white brush is set, later calls return at
    // once.
    if (s.objects[WHITE_BRUSH])
        return;
    s.objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    s.objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    s.objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    s.objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    s.objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    s.objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    s.objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    s.objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    s.objects[NULL_PEN] = StockPen(PS_NULL, 0);
    s.objects[OEM_FIXED_FONT] = StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    s.objects[ANSI_FIXED_FONT] = StockFont(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    s.objects[ANSI_VAR_FONT] = StockFont(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    s.objects[SYSTEM_FONT] = StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    s.objects[DEVICE_DEFAULT_FONT] = StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    s.objects[SYSTEM_FIXED_FONT] = StockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    // By the LOGFONT convention a negative height measures the characters, while the positive
    // heights above measure the whole cell.
    s.objects[DEFAULT_GUI_FONT] = StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    auto pal = std::make_unique<Palette>();
    pal->entries = StaticPaletteEntries();
    s.objects[DEFAULT_PALETTE] = AddStock(std::move(pal));
    auto bmp = std::make_unique<Bitmap>();
    // One pixel padded to a 2-byte boundary: the bitmap takes 2 bytes of storage.
    bmp->surface = MakeSurface(1, 1, 1, ColourModel::Monochrome, 2, false);
    s.defaultBitmap = AddStock(std::move(bmp));
}

HGDIOBJ DefaultBitmapHandle() {
    EnsureStockObjects();
    return Stock().defaultBitmap;
}

} // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
    EnsureStockObjects();
    // The array does not check its index, so this must come first. An index in range whose slot is
    // empty also gives null.
    if (index < 0 || index >= kStockCount)
        return nullptr;
    return Stock().objects[index];
}
