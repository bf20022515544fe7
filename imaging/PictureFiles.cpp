/*
 * Finds a picture that may be on disk as a JPEG or as a bitmap. The path's last three characters
 * are swapped for each form in turn, and the first file that decodes is returned.
 */
#include "imaging/PictureFiles.h"

#include "imaging/DIB.h"
#include "imaging/JPEG/JPGTERROX.h"

#include <cstring>

namespace {

int SetExtension(char* name, const char* extension) {
    if (!name)
        return 0;
    const std::size_t length = std::strlen(name);
    if (length < 3)
        return 0;
    // Exactly three characters are copied, so the terminator stays in place: "pic.bmp" becomes
    // "pic.jpg".
    std::memcpy(name + length - 3, extension, 3);
    return 3;
}

} // namespace

int SetExtensionJpg(char* name) { return SetExtension(name, "jpg"); }
int SetExtensionBmp(char* name) { return SetExtension(name, "bmp"); }

namespace imaging {

HDIB ReadPictureFile(const std::string& path, std::initializer_list<PictureForm> order, int jpegBits,
                     std::string* used) {
    for (const PictureForm form : order) {
        // Each form edits a fresh copy, so the caller's path never changes.
        std::string name = path;
        HDIB dib = nullptr;
        if (form == PictureForm::Jpeg) {
            SetExtensionJpg(name.data());
            dib = ReadJpegFile(name.c_str(), jpegBits);
        } else {
            SetExtensionBmp(name.data());
            dib = DibFromFile(name.c_str());
        }
        if (dib) {
            if (used)
                *used = std::move(name);
            return dib;
        }
    }
    return nullptr;
}

} // namespace imaging
