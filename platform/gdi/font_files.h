// Finding font files: fonts added with AddFontResource first, then the system's fonts
// through fontconfig, with the Windows face names mapped to metric-compatible faces.
#pragma once

#include <optional>
#include <string>

struct FT_LibraryRec_;

namespace platform::gdi {

struct FontFile {
    std::string path;
    long index = 0;
};

FT_LibraryRec_* FreeType();
// The file to use for a face name at a weight, italic or not, pitch-and-family, and a
// height in pixels (which picks among the sizes of a bitmap font; 0: any).
std::optional<FontFile> FindFontFile(const std::string& face, int weight, bool italic, int pitchAndFamily, int height);
// A font path as given by the program (backslashes, any case) as found on disk.
std::string ResolveFontPath(const std::string& given);
// Registers every face of a font file under its family name; returns how many.
int RegisterFontFile(const std::string& path);
bool UnregisterFontFile(const std::string& path);
// The added fonts' generation: changes when fonts come or go, so caches can drop faces.
unsigned FontGeneration();

} // namespace platform::gdi
