/*
 * Paints the button pictures in code and packs them as WBMP leaves, one FOLD container per button
 * group. ButtonGroups is the table that drives the work: ButtonChunks walks its rows, Leaf reads
 * look and depth from each suffix, Draw paints the body and DrawGlyph the symbol chosen by folder
 * name. The order of a suffix list matters because its index is the offset of a string id. The
 * lists also repeat names, so a folder holds fewer pictures than its group has ids.
 */
#include "tools/builder/ButtonChunks.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/builder/DibFile.h"
#include "tools/builder/IconArt.h"
#include "tools/builder/Picture.h"

namespace builder {
namespace {

using Suffixes = std::vector<std::string>;
// Entry i belongs to string id firstStringId + i, so repeated names must stay in place. For "mpin"
// at 2155, entry 2 makes id 2157 name "mpin/mpinup8", the same picture as id 2155.
const Suffixes kDefault = {"up8", "down8", "up8", "up24", "down24", "up24", "upmask", "downmask", "upmask"};
const Suffixes kZoom = {"up8", "down8", "up8", "up24", "down24", "up24", "upmask", "downmask", "disabledmask"};
const Suffixes kArrowSide = {"up8", "down8", "up8", "up24", "down8", "up24", "upmask", "upmask", "upmask"};
const Suffixes kOneMask = {"up8", "down8", "up8", "up24", "down24", "up24", "upmask", "upmask", "upmask"};
// Eight entries: "splay" starts at 2209 and so ends at 2216, just before "link" at 2217.
const Suffixes kSuperplay = {"up8", "down8", "up8", "up24", "down24", "upmask", "upmask", "upmask"};
const Suffixes kLink = {"up8", "down8", "up8", "up24", "down24", "up24", "upmask"};
// No pressed look here; the bare "mask" still passes the suffix test in Leaf.
const Suffixes kDoubledView = {"up8", "up8", "up8", "up24", "up24", "up24", "mask", "mask", "mask"};

constexpr int kWide = 36, kHigh = 28, kQuizHigh = 40;

// kKey fills the scratch icons and marks the pixels that PasteKeyed leaves out.
constexpr Rgb kInk{0, 0, 0}, kWhite{255, 255, 255}, kKey{255, 0, 255};

enum class Look { Up, Down, Mask, DisabledMask };

// Inside the button's rounded rectangle: 1 well inside, fractions on the rim.
double Coverage(int x, int y, int w, int h) {
  // The pixel centre is clamped to the rectangle inset by r, and the distance to that point
  // decides the coverage. On a 36 x 28 button, pixel (18, 0) is 5.5 away and gets 1, while corner
  // pixel (0, 0) is about 7.8 away and gets 0, so only the corners fade. Width and height must be
  // at least 12, or the clamp bounds cross.
  const double r = 6.0;
  double cx = std::clamp(x + 0.5, r, w - r), cy = std::clamp(y + 0.5, r, h - r);
  double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
  return std::clamp(r - d + 0.5, 0.0, 1.0);
}

// The offset (dx, dy) moves the whole symbol for the pressed look. A folder name that matches no
// branch gets a face without a symbol, so a new group needs a branch here.
void DrawGlyph(Picture& p, const std::string& folder, const BitmapFont& font, int dx, int dy) {
  int cx = p.width / 2 + dx, cy = p.height / 2 + dy;
  // Just one of dirX and dirY is nonzero. The head grows from one pixel at the tip, six from the
  // centre, to 13 at the centre, where the shaft joins it.
  auto arrow = [&](int dirX, int dirY) {
    if (dirX) {
      for (int i = 0; i < 7; ++i) FillRect(p, cx + dirX * (6 - i), cy - i, 1, 2 * i + 1, kInk);
      FillRect(p, dirX > 0 ? cx - 8 : cx, cy - 2, 8, 5, kInk);
    } else {
      for (int i = 0; i < 7; ++i) FillRect(p, cx - i, cy + dirY * (6 - i), 2 * i + 1, 1, kInk);
      FillRect(p, cx - 2, dirY > 0 ? cy - 8 : cy, 5, 8, kInk);
    }
  };
  auto text = [&](const std::string& s) {
    DrawText(p, font, s, cx - TextWidth(font, s) / 2, cy - font.height / 2, kInk);
  };
  if (folder == "zoomin" || folder == "pdzin") {
    FillRect(p, cx - 7, cy - 1, 15, 3, kInk);
    FillRect(p, cx - 1, cy - 7, 3, 15, kInk);
  } else if (folder == "zoomout" || folder == "pdzout") {
    FillRect(p, cx - 7, cy - 1, 15, 3, kInk);
  } else if (folder == "arr" || folder == "pcrdfwd") {
    arrow(1, 0);
  } else if (folder == "arl" || folder == "goback" || folder == "pcrdbck") {
    arrow(-1, 0);
  } else if (folder == "aru") {
    arrow(0, -1);
  } else if (folder == "ard") {
    arrow(0, 1);
  } else if (folder == "play") {
    for (int i = 0; i < 8; ++i) FillRect(p, cx - 4 + i, cy - 7 + i, 1, 15 - 2 * i, kInk);
  } else if (folder == "splay" || folder == "pdsplay") {
    // Two triangles, each seven columns wide and shrinking from 13 pixels to 1, with one free
    // column between them.
    for (int i = 0; i < 7; ++i) {
      FillRect(p, cx - 8 + i, cy - 6 + i, 1, 13 - 2 * i, kInk);
      FillRect(p, cx + i, cy - 6 + i, 1, 13 - 2 * i, kInk);
    }
  } else if (folder == "ear") {  // a loudspeaker
    FillRect(p, cx - 7, cy - 3, 4, 7, kInk);
    for (int i = 0; i < 5; ++i) FillRect(p, cx - 3 + i, cy - 3 - i, 1, 7 + 2 * i, kInk);
    DrawLine(p, cx + 5, cy - 5, cx + 7, cy, kInk);
    DrawLine(p, cx + 7, cy, cx + 5, cy + 5, kInk);
  } else if (folder == "mpin") {
    // The symbol is put together on a key-coloured scratch picture, so the shading of the face
    // shows through around it after the paste.
    Picture icon(16, 16, kKey);
    DrawSymbol(icon, 308, font);
    FillRect(icon, 4, 10, 2, 6, kInk);
    PasteKeyed(p, icon, cx - 5, cy - 8, kKey);
  } else if (folder == "countries") {
    Picture icon(16, 16, kKey);
    DrawSymbol(icon, 313, font);
    FillRect(icon, 4, 5, 4, 3, Rgb{0, 153, 0});
    FillRect(icon, 8, 9, 3, 3, Rgb{0, 153, 0});
    PasteKeyed(p, icon, cx - 8, cy - 8, kKey);
  } else if (folder == "link") {
    FrameRect(p, cx - 9, cy - 3, 10, 7, kInk);
    FrameRect(p, cx - 1, cy - 3, 10, 7, kInk);
  } else if (folder == "info") {
    text("i");
  } else if (folder.rfind("game", 0) == 0) {
    // The text after "game" is the label: "game2" shows "2".
    text(folder.substr(4));
  }
}

// One face or mask of a button as true colour (masks grey: level = weight).
Picture Draw(const ButtonGroup& g, Look look, const BitmapFont& font) {
  Picture p(g.width, g.height, kWhite);
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      double c = Coverage(x, y, g.width, g.height);
      if (look == Look::Mask || look == Look::DisabledMask) {
        // A disabled button has the same outline, but its full coverage gives level 96 instead of
        // 255.
        double weight = look == Look::Mask ? 255 : 96;
        auto v = static_cast<std::uint8_t>(std::lround(c * weight));
        p.at(x, y) = {v, v, v};
        continue;
      }
      // A lit face, lighter at the top; the pressed face darker and lit from below.
      double t = static_cast<double>(y) / (g.height - 1);
      // The released face falls from 235 at the top to 175 at the bottom, the pressed one rises
      // from 150 to 190. The face fills its whole rectangle; the rounded shape is in the mask
      // alone.
      double shade = look == Look::Up ? 235 - 60 * t : 150 + 40 * t;
      auto s = static_cast<std::uint8_t>(shade);
      p.at(x, y) = {s, static_cast<std::uint8_t>(std::min(255.0, shade + 8)),
                    static_cast<std::uint8_t>(std::min(255.0, shade + 20))};
    }
  }
  // Masks get no symbol, since it would cut holes in their weights. The pressed symbol moves one
  // pixel right and down.
  if (look == Look::Up || look == Look::Down)
    DrawGlyph(p, g.folder, font, look == Look::Down ? 1 : 0, look == Look::Down ? 1 : 0);
  return p;
}

Bytes GreyMask(const Picture& p) {
  // With palette entry i set to grey level i, a pixel's index is its weight, and no colour
  // matching can alter it.
  Palette grey{};
  for (int i = 0; i < 256; ++i)
    grey[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
  std::vector<std::uint8_t> levels;
  // Draw gives masks equal red, green and blue, so red alone carries the level.
  for (const Rgb& c : p.pixels) levels.push_back(c.r);
  return EncodeDib8Indices(p.width, p.height, levels, grey);
}

Bytes Leaf(const ButtonGroup& g, const std::string& suffix, const BitmapFont& font, const Palette& palette) {
  // The length test must come first: for "up8", size() - 4 would wrap around and compare would
  // throw.
  bool mask = suffix.size() >= 4 && suffix.compare(suffix.size() - 4, 4, "mask") == 0;
  if (mask) return GreyMask(Draw(g, suffix == "disabledmask" ? Look::DisabledMask : Look::Mask, font));
  Look look = suffix.rfind("down", 0) == 0 ? Look::Down : Look::Up;
  Picture face = Draw(g, look, font);
  // The last character tells the depth: "up8" ends in 8, "up24" in 4.
  return suffix.back() == '8' ? EncodeDib8(face, palette) : EncodeDib24(face);
}

}  // namespace

const std::vector<ButtonGroup>& ButtonGroups() {
  // A row takes as many ids as it has suffixes, so ranges must not overlap: "zoomin" holds 2100 to
  // 2108 and "zoomout" starts at 2110. The table lives until the program ends, so callers may keep
  // references to it.
  static const std::vector<ButtonGroup> groups = {
      {2100, "zoomin", kZoom, kWide, kHigh},       {2110, "zoomout", kZoom, kWide, kHigh},
      {2119, "arr", kArrowSide, kWide, kHigh},     {2128, "arl", kArrowSide, kWide, kHigh},
      {2137, "aru", kOneMask, kWide, kHigh},       {2146, "ard", kOneMask, kWide, kHigh},
      {2155, "mpin", kDefault, kWide, kHigh},      {2164, "info", kOneMask, kWide, kHigh},
      {2173, "goback", kOneMask, kWide, kHigh},    {2200, "ear", kDefault, kWide, kHigh},
      {2209, "splay", kSuperplay, kWide, kHigh},   {2217, "link", kLink, kWide, kHigh},
      {2226, "play", kDefault, kWide, kHigh},      {2262, "pdsplay", kDoubledView, kWide, kHigh},
      {2271, "pdzin", kDoubledView, kWide, kHigh}, {2280, "pdzout", kDoubledView, kWide, kHigh},
      {2289, "pcrdfwd", kDefault, kWide, kHigh},   {2298, "pcrdbck", kDefault, kWide, kHigh},
      {2400, "countries", kDefault, kWide, kHigh}, {2409, "game1", kDefault, kWide, kQuizHigh},
      {2418, "game2", kDefault, kWide, kQuizHigh}, {2427, "game3", kDefault, kWide, kQuizHigh}};
  return groups;
}

std::string ButtonPictureName(const ButtonGroup& group, std::size_t i) {
  // An index past the group's list throws std::out_of_range. The part after the slash must match
  // the leaf name made in ButtonChunks.
  return group.folder + "/" + group.folder + group.suffixes.at(i);
}

std::vector<ChunkTree> ButtonChunks(const BitmapFont& font, const Palette& palette) {
  std::vector<ChunkTree> folders;
  for (const ButtonGroup& g : ButtonGroups()) {
    ChunkTree folder = ChunkTree::Container("FOLD", g.folder);
    std::set<std::string> made;
    for (const std::string& suffix : g.suffixes) {
      // Repeats are skipped because EncodeChunkFile refuses siblings of the same name. The nine
      // entries of "zoomin" give seven leaves.
      if (!made.insert(suffix).second) continue;
      folder.children.push_back(ChunkTree::Leaf("WBMP", g.folder + suffix, Leaf(g, suffix, font, palette)));
    }
    folders.push_back(std::move(folder));
  }
  return folders;
}

}  // namespace builder
