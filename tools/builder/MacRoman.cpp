/*
 * Converts names between UTF-8, Mac Roman and Windows-1252 and builds sort keys from them. One
 * 128-entry table serves both directions: encoding searches it for a code point and takes the
 * position as the byte, while decoding indexes it with the byte less 0x80. Bytes below 0x80 skip
 * the table. Encoding gives up at the first character it cannot place, whereas the display
 * conversion yields one output byte for each input byte.
 */
#include "tools/builder/MacRoman.h"

#include <array>
#include <cstdint>

namespace builder {
namespace {

// Unicode code points of Mac Roman bytes 0x80-0xFF.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// The plain letter under an accented letter, for sorting (0: not a letter).
char BaseLetter(char32_t cp) {
  struct Range {
    char32_t first, last;
    char base;
  };
  // Ranges include both ends, and the gaps matter: the signs 0xD7 and 0xF7 fall between rows and
  // give 0. A ligature counts as its first letter, so 0xC6 gives 'A' and 0x152 gives 'O'.
  static constexpr Range kRanges[] = {
      {0xC0, 0xC6, 'A'},   {0xC7, 0xC7, 'C'},   {0xC8, 0xCB, 'E'},  {0xCC, 0xCF, 'I'},   {0xD1, 0xD1, 'N'},
      {0xD2, 0xD6, 'O'},   {0xD8, 0xD8, 'O'},   {0xD9, 0xDC, 'U'},  {0xDF, 0xDF, 's'},   {0xE0, 0xE6, 'a'},
      {0xE7, 0xE7, 'c'},   {0xE8, 0xEB, 'e'},   {0xEC, 0xEF, 'i'},  {0xF1, 0xF1, 'n'},   {0xF2, 0xF6, 'o'},
      {0xF8, 0xF8, 'o'},   {0xF9, 0xFC, 'u'},   {0xFF, 0xFF, 'y'},  {0x131, 0x131, 'i'}, {0x152, 0x152, 'O'},
      {0x153, 0x153, 'o'}, {0x178, 0x178, 'Y'}, {0x192, 0x192, 'f'}};
  for (const Range& r : kRanges) {
    if (cp >= r.first && cp <= r.last) return r.base;
  }
  return 0;
}

// Reads one UTF-8 sequence at s[i]; false for a malformed or cut sequence.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
  auto lead = static_cast<std::uint8_t>(s[i]);
  // The high bits of the lead byte tell how many bytes follow; -1 marks a stray continuation byte
  // or a lead of 0xF8 and above.
  int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) return false;
  // The mask keeps the payload bits of the lead byte. For 0xC3 0xA9 it is 0x1F, which leaves 3,
  // and the loop makes 3 << 6 | 0x29 = 0xE9.
  cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<std::uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = cp << 6 | (c & 0x3F);
  }
  // The position moves only on success; the caller's loop has no step of its own and depends on
  // this.
  i += extra + 1;
  return true;
}

}  // namespace

std::optional<std::string> Utf8ToMacRoman(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (!DecodeUtf8(utf8, i, cp)) return std::nullopt;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    bool found = false;
    for (std::size_t k = 0; k < kHighHalf.size(); ++k) {
      if (kHighHalf[k] == cp) {
        // The table position is the byte: 0xE9 stands at k = 14 and becomes 0x8E.
        out += static_cast<char>(0x80 + k);
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return out;
}

std::string MacRomanToWindows1252(std::string_view macRoman) {
  // Windows-1252 bytes 0x80-0x9F; the rest of its upper half is Latin-1.
  static constexpr std::array<char32_t, 32> kHigh1252 = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  for (char ch : macRoman) {
    auto c = static_cast<std::uint8_t>(ch);
    if (c < 0x80) {
      out += ch;
      continue;
    }
    char32_t cp = kHighHalf[c - 0x80];
    char byte = '?';
    // In this range the code point is itself the Windows-1252 byte. Other characters are searched
    // in the table, where 0x20AC at k = 0 gives 0x80. The 0 entries match nothing, because
    // kHighHalf holds no 0.
    if (cp >= 0xA0 && cp <= 0xFF) {
      byte = static_cast<char>(cp);
    } else {
      for (std::size_t k = 0; k < kHigh1252.size(); ++k) {
        if (kHigh1252[k] == cp) byte = static_cast<char>(0x80 + k);
      }
    }
    out += byte;
  }
  return out;
}

std::string NameSortKey(std::string_view macRoman) {
  std::string key;
  for (char ch : macRoman) {
    auto c = static_cast<std::uint8_t>(ch);
    char base = c < 0x80 ? static_cast<char>(c) : BaseLetter(kHighHalf[c - 0x80]);
    if (base >= 'A' && base <= 'Z') base = static_cast<char>(base - 'A' + 'a');
    // Upper-half characters without a base letter add nothing here, but ASCII spaces and
    // punctuation stay in the key.
    if (base) key += base;
  }
  // The 0x01 sorts below printable characters, so a name comes before longer names that begin with
  // it. The original bytes then separate names whose folded letters are equal.
  key += '\x01';
  key.append(macRoman);
  return key;
}

}  // namespace builder
