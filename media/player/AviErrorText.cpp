/*
 * Turns an AVI library error code into a fixed English text by searching a small table from the
 * top. The result points to a string literal, so it stays valid for the whole run and the caller
 * must not free it.
 */
#include "media/player/AviErrorText.h"

#include <utility>

const char* AviErrorText(HRESULT code) {
    static constexpr std::pair<HRESULT, const char*> kTexts[] = {
        {REGDB_E_CLASSNOTREG, "Cannot find decompression handler"},
        {AVIERR_UNSUPPORTED, "Unsupported"},
        {AVIERR_BADFORMAT, "Invalid resource file format"},
        {AVIERR_MEMORY, "Out of memory"},
        {AVIERR_INTERNAL, "Internal Video For Windows error"},
        {AVIERR_BADFLAGS, "Bad flags"},
        {AVIERR_BADPARAM, "Bad param"},
        {AVIERR_BADSIZE, "Bad size"},
        {AVIERR_BADHANDLE, "Bad handle"},
        {AVIERR_FILEREAD, "Disk read error"},
        {AVIERR_FILEWRITE, "Cannot write"},
        {AVIERR_FILEOPEN, "Resource file open error"},
        {AVIERR_COMPRESSOR, "Bad compressor"},
        {AVIERR_NOCOMPRESSOR, "No compressor found"},
        {AVIERR_READONLY, "Read only"},
        {AVIERR_NODATA, "Cannot read data from AVI file"},
        {AVIERR_BUFFERTOOSMALL, "Buffer too small"},
        {AVIERR_CANTCOMPRESS, "Can't compress"},
        {AVIERR_USERABORT, "User abort"},
        {AVIERR_ERROR, "Generic error"},
    };
    // The whole HRESULT has to match, severity and facility included. A success code such as
    // AVIERR_OK is not in the table and gets the fallback text too.
    for (const auto& [known, text] : kTexts)
        if (known == code)
            return text;
    // The text as the program has always shown it.
    return "Unkown error";
}
