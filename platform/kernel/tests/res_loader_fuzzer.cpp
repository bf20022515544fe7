// libFuzzer target: any bytes as a .res file, loaded into the resource table and then used
// through the loaders the program calls: strings, menus, accelerators, bitmaps, icons,
// cursors, dialogs and raw data.
#include "platform/kernel/ResFile.h"
#include "platform/win.h"

#include <cstdint>
#include <vector>

namespace {

INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void Use(const platform::ResEntry& entry) {
    if (!entry.type.isId)
        return;
    const std::string key = entry.name.Key();
    const LPCSTR name = entry.name.isId ? MAKEINTRESOURCE(entry.name.id) : key.c_str();
    const HINSTANCE instance = nullptr; // the loaders look in the one resource table
    switch (entry.type.id) {
    case 6: // RT_STRING: a block of 16 strings
        for (UINT slot = 0; slot < 16 && entry.name.isId && entry.name.id > 0; ++slot) {
            char text[256];
            LoadString(instance, (entry.name.id - 1u) * 16u + slot, text, sizeof text);
        }
        break;
    case 4: // RT_MENU
        if (HMENU menu = LoadMenu(instance, name))
            DestroyMenu(menu);
        break;
    case 9: // RT_ACCELERATOR
        LoadAccelerators(instance, name);
        break;
    case 2: // RT_BITMAP
        if (HBITMAP bitmap = LoadBitmap(instance, name))
            DeleteObject(bitmap);
        break;
    case 14: // RT_GROUP_ICON
        LoadIcon(instance, name);
        break;
    case 12: // RT_GROUP_CURSOR
        LoadCursor(instance, name);
        break;
    case 5: // RT_DIALOG
        if (HWND dialog = CreateDialog(instance, name, nullptr, Quiet))
            DestroyWindow(dialog);
        break;
    default:
        if (HRSRC found = FindResource(instance, name, MAKEINTRESOURCE(entry.type.id)))
            if (HGLOBAL loaded = LoadResource(instance, found))
                (void)LockResource(loaded);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const BYTE> bytes(data, size);
    std::vector<platform::ResEntry> entries;
    std::string error;
    if (!platform::ParseResFile(bytes, entries, error) || !platform::LoadResourceData(bytes))
        return 0;
    for (const auto& entry : entries)
        Use(entry);
    return 0;
}
