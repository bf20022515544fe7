#include "app/DataFiles.h"

#include "app/ModeTables.h"
#include "app/Settings.h"
#include "framework/MainWindowLink.h"
#include "imaging/DIB.h"
#include "imaging/JPEG/JPGTERROX.h"

std::string DataPath(const char* name) {
    if (!name || !*name)
        return {};
    return FileName(std::string_view(name));
}

HDIB ReadPicture(const std::string& bmpPath) {
    if (bmpPath.size() < 4)
        return nullptr;
    std::string path = bmpPath;
    SetExtensionJpg(path.data());
    if (HDIB jpeg = ReadJpegFile(path.c_str(), GetScreenBitsPerPixel() == 8 ? 8 : 24))
        return jpeg;
    SetExtensionBmp(path.data());
    return DibFromFile(path.c_str());
}
