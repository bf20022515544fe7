// Pictures kept on disk in two forms: a JPEG (".jpg") and a packed DIB (".bmp") of the
// same name. Each caller says which forms it accepts and in which order they are tried.
#pragma once

#include "imaging/DibTypes.h"

#include <initializer_list>
#include <string>

// Overwrite the last three characters of a terminated file name with "jpg" or "bmp";
// return the characters written (0 for a null name or one shorter than three).
int SetExtensionJpg(char* name);
int SetExtensionBmp(char* name);

namespace imaging {

enum class PictureForm { Jpeg, Bmp };

inline constexpr std::initializer_list<PictureForm> kJpegThenBmp = {PictureForm::Jpeg, PictureForm::Bmp};
inline constexpr std::initializer_list<PictureForm> kBmpThenJpeg = {PictureForm::Bmp, PictureForm::Jpeg};

// Reads the picture at `path` in each form of `order` in turn, the path's last three
// characters replaced by the form's extension (a path shorter than that is read as it
// stands); a JPEG is decoded at `jpegBits` (8 or 24). The first form that reads wins and
// its path goes to `used`; null when none reads (`used` is then left alone).
HDIB ReadPictureFile(const std::string& path, std::initializer_list<PictureForm> order, int jpegBits,
                     std::string* used = nullptr);

} // namespace imaging
