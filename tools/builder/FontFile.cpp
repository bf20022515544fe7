#include "tools/builder/FontFile.h"

#include <algorithm>
#include <stdexcept>

namespace builder {
namespace {

constexpr std::uint16_t kFntVersion = 0x0200;
constexpr std::uint8_t kVariablePitchSwiss = 0x21;  // bit 0: variable pitch; FF_SWISS
constexpr int kResolution = 96;

void PatchU16LE(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PatchU32LE(Bytes& b, std::size_t at, std::uint32_t v) {
  PatchU16LE(b, at, static_cast<std::uint16_t>(v));
  PatchU16LE(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

int ColumnBytes(int width) { return (width + 7) / 8; }

// The header fields in order, from the version to the reserved byte. The size, face
// and bits offsets are patched in once the layout is known.
Bytes FntHeader(const BitmapFont& f) {
  int maxWidth = 0, widthBytes = 0;
  for (const Glyph& g : f.glyphs) {
    maxWidth = std::max(maxWidth, g.width);
    widthBytes += ColumnBytes(g.width);
  }
  // The average width is the width of "x", or of the first glyph in a font without one.
  bool hasX = f.firstChar <= 'x' && 'x' <= f.lastChar;
  int avgWidth = f.glyphs.at(hasX ? static_cast<std::size_t>('x' - f.firstChar) : 0).width;
  Bytes h;
  PutU16LE(h, kFntVersion);
  PutU32LE(h, 0);  // size
  PutFixedString(h, f.copyright, 60);
  PutU16LE(h, 0);  // raster
  PutU16LE(h, static_cast<std::uint16_t>(f.points));
  PutU16LE(h, kResolution);
  PutU16LE(h, kResolution);
  PutU16LE(h, static_cast<std::uint16_t>(f.ascent));
  PutU16LE(h, static_cast<std::uint16_t>(f.internalLeading));
  PutU16LE(h, static_cast<std::uint16_t>(f.externalLeading));
  PutU8(h, f.italic ? 1 : 0);
  PutU8(h, 0);  // underline
  PutU8(h, 0);  // strike-out
  PutU16LE(h, static_cast<std::uint16_t>(f.weight));
  PutU8(h, f.charSet);
  PutU16LE(h, 0);  // pixel width: 0 for a variable-pitch font
  PutU16LE(h, static_cast<std::uint16_t>(f.height));
  PutU8(h, kVariablePitchSwiss);
  PutU16LE(h, static_cast<std::uint16_t>(avgWidth));
  PutU16LE(h, static_cast<std::uint16_t>(maxWidth));
  PutU8(h, f.firstChar);
  PutU8(h, f.lastChar);
  PutU8(h, static_cast<std::uint8_t>(f.defaultChar - f.firstChar));
  PutU8(h, static_cast<std::uint8_t>(f.breakChar - f.firstChar));
  PutU16LE(h, static_cast<std::uint16_t>((widthBytes + 1) & ~1));
  PutU32LE(h, 0);  // device name: none
  PutU32LE(h, 0);  // face name offset
  PutU32LE(h, 0);  // bits pointer (filled by the system when loaded)
  PutU32LE(h, 0);  // bits offset
  PutU8(h, 0);
  return h;
}

constexpr std::size_t kSizeField = 2, kFaceField = 105, kBitsOffsetField = 113;

}  // namespace

Bytes EncodeFnt(const BitmapFont& f) {
  std::size_t count = static_cast<std::size_t>(f.lastChar - f.firstChar + 1);
  if (f.glyphs.size() != count || f.height <= 0) throw std::invalid_argument("font glyphs do not match its range");
  if (f.defaultChar < f.firstChar || f.breakChar < f.firstChar || f.defaultChar > f.lastChar) {
    throw std::invalid_argument("default or break character outside the font");
  }
  Bytes out = FntHeader(f);
  if (out.size() != kFntHeaderSize) throw std::logic_error("FNT header size");

  // Character table: one entry per glyph and a closing one, {width, offset of its bits}.
  std::size_t tableAt = out.size();
  out.resize(tableAt + (count + 1) * 4);
  std::size_t bitsAt = out.size();
  for (std::size_t i = 0; i <= count; ++i) {
    const Glyph* g = i < count ? &f.glyphs[i] : nullptr;
    if (g && g->pixels.size() != static_cast<std::size_t>(g->width * f.height)) {
      throw std::invalid_argument("glyph size does not match the font height");
    }
    if (out.size() > 0xFFFF) throw std::invalid_argument("font too large for 16-bit glyph offsets");
    PatchU16LE(out, tableAt + i * 4, static_cast<std::uint16_t>(g ? g->width : 8));
    PatchU16LE(out, tableAt + i * 4 + 2, static_cast<std::uint16_t>(out.size()));
    if (!g) {
      out.insert(out.end(), static_cast<std::size_t>(f.height), 0);  // the closing entry's blank column
      continue;
    }
    for (int column = 0; column < ColumnBytes(g->width); ++column) {
      for (int row = 0; row < f.height; ++row) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          int x = column * 8 + bit;
          if (x < g->width && g->pixels[static_cast<std::size_t>(row * g->width + x)]) byte |= 0x80 >> bit;
        }
        out.push_back(byte);
      }
    }
  }
  PatchU32LE(out, kBitsOffsetField, static_cast<std::uint32_t>(bitsAt));
  PatchU32LE(out, kFaceField, static_cast<std::uint32_t>(out.size()));
  PutCString(out, f.faceName);
  PatchU32LE(out, kSizeField, static_cast<std::uint32_t>(out.size()));
  return out;
}

namespace {

constexpr std::uint16_t kRtFont = 0x8008, kRtFontDir = 0x8007;
constexpr int kAlignShift = 4;  // resource data on 16-byte boundaries
constexpr std::size_t kNeAt = 0x40, kNeHeaderSize = 0x40;

void PutPascal(Bytes& out, const std::string& s) {
  PutU8(out, static_cast<std::uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

void Align(Bytes& out) {
  while (out.size() % (1u << kAlignShift)) out.push_back(0);
}

// The directory of the fonts: a count, then per font its ordinal, the header fields up
// to the face offset, a reserved word, an empty device name and the face name.
Bytes FontDirectory(const std::vector<Bytes>& fnts, const std::vector<BitmapFont>& fonts) {
  Bytes dir;
  PutU16LE(dir, static_cast<std::uint16_t>(fnts.size()));
  for (std::size_t i = 0; i < fnts.size(); ++i) {
    PutU16LE(dir, static_cast<std::uint16_t>(i + 1));
    dir.insert(dir.end(), fnts[i].begin(), fnts[i].begin() + kFaceField + 4);
    PutU32LE(dir, 0);
    PutCString(dir, "");
    PutCString(dir, fonts[i].faceName);
  }
  return dir;
}

}  // namespace

Bytes EncodeFon(const std::vector<BitmapFont>& fonts, const std::string& moduleName) {
  if (fonts.empty()) throw std::invalid_argument("a font file needs a font");
  std::vector<Bytes> fnts;
  for (const BitmapFont& f : fonts) fnts.push_back(EncodeFnt(f));
  Bytes dir = FontDirectory(fnts, fonts);

  // Tables after the NE header: resources, resident names, module references and
  // imported names (both empty), entries (empty), then the non-resident names.
  Bytes res;
  PutU16LE(res, kAlignShift);
  std::vector<std::size_t> dataFields;  // where each resource's offset word goes
  auto typeEntry = [&](std::uint16_t type, std::size_t count) {
    PutU16LE(res, type);
    PutU16LE(res, static_cast<std::uint16_t>(count));
    PutU32LE(res, 0);
  };
  auto resourceEntry = [&](std::size_t length, std::uint16_t id) {
    dataFields.push_back(res.size());
    PutU16LE(res, 0);  // offset, patched below
    PutU16LE(res, static_cast<std::uint16_t>((length + (1u << kAlignShift) - 1) >> kAlignShift));
    PutU16LE(res, 0x1C30);  // movable, pure, discardable, preloaded
    PutU16LE(res, static_cast<std::uint16_t>(0x8000 | id));
    PutU32LE(res, 0);
  };
  typeEntry(kRtFontDir, 1);
  resourceEntry(dir.size(), 1);
  typeEntry(kRtFont, fnts.size());
  for (std::size_t i = 0; i < fnts.size(); ++i) resourceEntry(fnts[i].size(), static_cast<std::uint16_t>(i + 1));
  PutU16LE(res, 0);  // end of types
  PutU8(res, 0);     // no resource names

  Bytes resident;
  PutPascal(resident, moduleName);
  PutU16LE(resident, 0);
  PutU8(resident, 0);
  Bytes entries = {0, 0};
  Bytes nonResident;
  std::string description = "FONTRES 100,96,96 : " + moduleName;
  PutPascal(nonResident, description);
  PutU16LE(nonResident, 0);
  PutU8(nonResident, 0);

  std::size_t resAt = kNeHeaderSize, residentAt = resAt + res.size(), refsAt = residentAt + resident.size();
  std::size_t entriesAt = refsAt, nonResidentAbs = kNeAt + entriesAt + entries.size();

  Bytes out;
  // DOS header: the signature, a 4-paragraph header, relocations at 0x40 and the
  // offset of the NE header at 0x3C.
  PutU16LE(out, 0x5A4D);
  PutU16LE(out, 0);
  PutU16LE(out, 1);
  PutU16LE(out, 0);
  PutU16LE(out, 4);
  out.resize(0x18, 0);
  PutU16LE(out, 0x40);
  out.resize(0x3C, 0);
  PutU32LE(out, kNeAt);

  Bytes ne;
  PutU16LE(ne, 0x454E);  // "NE"
  PutU8(ne, 5);
  PutU8(ne, 10);
  PutU16LE(ne, static_cast<std::uint16_t>(entriesAt));
  PutU16LE(ne, static_cast<std::uint16_t>(entries.size()));
  PutU32LE(ne, 0);       // CRC
  PutU16LE(ne, 0x8000);  // a library module without data segment
  PutU16LE(ne, 0);       // automatic data segment
  PutU16LE(ne, 0);       // heap
  PutU16LE(ne, 0);       // stack
  PutU32LE(ne, 0);       // CS:IP
  PutU32LE(ne, 0);       // SS:SP
  PutU16LE(ne, 0);       // segments
  PutU16LE(ne, 0);       // module references
  PutU16LE(ne, static_cast<std::uint16_t>(nonResident.size()));
  PutU16LE(ne, static_cast<std::uint16_t>(resAt));  // segment table (empty)
  PutU16LE(ne, static_cast<std::uint16_t>(resAt));
  PutU16LE(ne, static_cast<std::uint16_t>(residentAt));
  PutU16LE(ne, static_cast<std::uint16_t>(refsAt));
  PutU16LE(ne, static_cast<std::uint16_t>(refsAt));  // imported names (empty)
  PutU32LE(ne, static_cast<std::uint32_t>(nonResidentAbs));
  PutU16LE(ne, 0);  // movable entries
  PutU16LE(ne, kAlignShift);
  PutU16LE(ne, static_cast<std::uint16_t>(fnts.size() + 1));
  PutU8(ne, 2);  // Windows
  PutU8(ne, 0);
  PutU16LE(ne, 0);
  PutU16LE(ne, 0);
  PutU16LE(ne, 0);
  PutU16LE(ne, 0x0300);  // Windows 3.0
  if (ne.size() != kNeHeaderSize) throw std::logic_error("NE header size");

  out.insert(out.end(), ne.begin(), ne.end());
  std::size_t resInFile = out.size();
  PutBytes(out, res);
  PutBytes(out, resident);
  PutBytes(out, entries);
  PutBytes(out, nonResident);

  std::vector<const Bytes*> data = {&dir};
  for (const Bytes& f : fnts) data.push_back(&f);
  for (std::size_t i = 0; i < data.size(); ++i) {
    Align(out);
    if ((out.size() >> kAlignShift) > 0xFFFF) throw std::invalid_argument("font file too large");
    PatchU16LE(out, resInFile + dataFields[i], static_cast<std::uint16_t>(out.size() >> kAlignShift));
    PutBytes(out, *data[i]);
  }
  Align(out);
  return out;
}

}  // namespace builder
