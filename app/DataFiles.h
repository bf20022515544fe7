// Data files as the main window opens them: full paths through the install folders, and
// pictures tried as JPEG first and as a DIB second.
#pragma once

#include "imaging/DibTypes.h"

#include <string>

// The full path of a data file name; empty when the name has no category.
std::string DataPath(const char* name);
// The picture at a ".bmp" path: the same path with ".jpg" decoded at the screen depth,
// else the DIB itself; null when neither can be read (the caller reports it).
HDIB ReadPicture(const std::string& bmpPath);

// A text file for a Windows edit field: every line end (CR LF, LF, or the CR of Mac text)
// becomes CR LF, and the text stops before it would pass `limit` characters (*cut says
// so). False when the file cannot be opened.
bool ReadTextAsCrLf(const std::string& path, std::size_t limit, std::string& text, bool* cut = nullptr);
