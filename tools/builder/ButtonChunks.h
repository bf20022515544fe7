// The button pictures behind "qortp://terrox97/buttons": BUTTONS.CHK holds one folder
// per button group of the string table, and in it the faces for 8-bit screens (in the
// application palette), for deeper screens (24-bit), and the 8-bit grey masks.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/ChunkFile.h"
#include "tools/builder/FontFile.h"
#include "tools/builder/Palette.h"

namespace builder {

inline constexpr const char* kButtonFile = "chunks/BUTTONS.CHK";

struct ButtonGroup {
  int firstStringId;
  std::string folder;
  std::vector<std::string> suffixes;  // in string-table order: 8-bit faces, deeper faces, masks
  int width, height;
};

// Every group the string table names, with the names its nine (or fewer) ids hold.
const std::vector<ButtonGroup>& ButtonGroups();

// The picture name of string id `firstStringId + i`: "folder/folder" + suffix.
std::string ButtonPictureName(const ButtonGroup& group, std::size_t i);

std::vector<ChunkTree> ButtonChunks(const BitmapFont& font, const Palette& palette);

}  // namespace builder
