/*
 * Helpers that turn a data file name into a full path and read a picture or a text from a path,
 * with failure shown in the return value.
 */
#include "app/DataFiles.h"

#include "app/Settings.h"
#include "framework/widgets/MainWindowLink.h"
#include "imaging/DIB.h"
#include "imaging/PictureFiles.h"
#include "platform/kernel.h"

#include <cstdio>

std::string DataPath(const char* name) {
    if (!name || !*name)
        return {};
    return FileName(std::string_view(name));
}

HDIB ReadPicture(const std::string& bmpPath) {
    if (bmpPath.size() < 4)
        return nullptr;
    // An 8-bit screen asks for 8 bits; other depths, 16 and 32 included, ask for 24.
    return imaging::ReadPictureFile(bmpPath, imaging::kJpegThenBmp, GetScreenBitsPerPixel() == 8 ? 8 : 24);
}

bool ReadTextAsCrLf(const std::string& path, std::size_t limit, std::string& text, bool* cut) {
    if (cut)
        *cut = false;
    std::FILE* file = platform::WinFopen(path.c_str(), "rb");
    if (!file)
        return false;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c == '\r') {
            const int next = std::fgetc(file);
            // Only the LF of a CR LF pair is swallowed; another character goes back to be read as
            // text.
            if (next != '\n' && next != EOF)
                std::ungetc(next, file);
            c = '\n';
        }
        // A line end counts as two, so its pair is never split at the limit.
        const std::size_t needed = c == '\n' ? 2 : 1;
        if (text.size() + needed > limit) {
            if (cut)
                *cut = true;
            break;
        }
        if (c == '\n')
            text += "\r\n";
        else
            text += static_cast<char>(c);
    }
    std::fclose(file);
    return true;
}
