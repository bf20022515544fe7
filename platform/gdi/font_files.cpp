/*
 * Turns a requested Windows face name, weight, slant, pitch-and-family and height into a font file
 * path and face index. Registered files go into a table keyed by lower-case family name, and
 * lookups try that table before a chain of fontconfig queries ending in generic families. Results
 * are cached until the table's generation counter moves, which happens when registering or
 * unregistering changes the table. Registering and unregistering resolve the given path the same
 * way, so the stored path can be compared as a string.
 */
#include "platform/gdi/font_files.h"

#include "platform/gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace platform::gdi {

namespace {

struct AddedFace {
    FontFile file;
    bool bold = false;
    bool italic = false;
    int pixelHeight = 0; // bitmap faces: the height of their one size
};

// Code that changes the faces must also bump the generation, or FindFontFile keeps handing out
// answers from the old table.
struct Registry {
    std::multimap<std::string, AddedFace> faces; // by lower-case family name
    unsigned generation = 0;
};

Registry& Added() {
    static auto* r = new Registry; // never destroyed: static objects call in at exit
    return *r;
}

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a signed char holds
    // for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Windows face names and the faces that stand in for them with the same metrics.
std::string Substitute(const std::string& lowerFace) {
    static const std::map<std::string, std::string> aliases = {
        {"arial", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"helv", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"tms rmn", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"fixedsys", "Liberation Mono"},
        {"terminal", "Liberation Mono"},
    };
    auto it = aliases.find(lowerFace);
    return it != aliases.end() ? it->second : std::string();
}

std::string FallbackFamily(int pitchAndFamily) {
    // The family sits in the high four bits and the pitch in the low two. Roman is tested first,
    // so a fixed-pitch roman request gets the serif face and not the monospaced one.
    if ((pitchAndFamily & 0xF0) == FF_ROMAN)
        return "Liberation Serif";
    if ((pitchAndFamily & 3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN)
        return "Liberation Mono";
    return "Liberation Sans";
}

// Asks fontconfig for a family; only an exact family match counts.
std::optional<FontFile> Fontconfig(const std::string& family, int weight, bool italic) {
    // fontconfig's caches are released at exit, so leak checks see a clean end.
    static bool ready = [] {
        // Runs once; a failed start is remembered too, and later queries then return nothing
        // without trying again.
        const bool ok = FcInit();
        if (ok)
            std::atexit(FcFini);
        return ok;
    }();
    if (!ready)
        return std::nullopt;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects both substitution steps to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match)
        return std::nullopt;
    std::optional<FontFile> out;
    FcChar8* file = nullptr;
    FcChar8* matched = nullptr;
    int index = 0;
    // FcFontMatch returns the closest font it has even when the family is absent, so the matched
    // name is compared with the request. Without this check the caller's later fallbacks would
    // hardly ever be reached.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
        Lower(reinterpret_cast<const char*>(matched)) == Lower(family)) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The strings belong to the match pattern, so they are copied into the result before that
        // pattern is destroyed.
        out = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return out;
}

// The added face of a family that best matches: style first, then (bitmap fonts,
// which a .fon file holds one per size) the size nearest the wanted height.
std::optional<FontFile> FindAdded(const std::string& lowerFace, int weight, bool italic, int height) {
    auto [first, last] = Added().faces.equal_range(lowerFace);
    std::optional<FontFile> best;
    long bestScore = 0;
    for (auto it = first; it != last; ++it) {
        const AddedFace& f = it->second;
        // A weight match counts 2 and a slant match 1, so with no exact style the right weight
        // beats the right slant.
        const long style = (f.bold == (weight >= 600) ? 2 : 0) + (f.italic == italic ? 1 : 0);
        const long sizeMiss = f.pixelHeight && height ? std::abs(f.pixelHeight - height) : 0;
        // The factor keeps style ahead of size. For height 16, two fully matching faces of 13 and
        // 20 pixels score 299997 and 299996, so the 13 pixel one wins. Scalable faces and a height
        // of 0 have no size penalty.
        const long score = style * 100000 - sizeMiss;
        // The strict comparison lets the face registered first win a tie.
        if (!best || score > bestScore) {
            bestScore = score;
            best = f.file;
        }
    }
    return best;
}

// Opens a path written with backslashes or in another case than on disk.
std::string ResolvePathOnDisk(const std::string& given) {
    std::string path = given;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Drops a drive prefix, so C:\fonts\a.fon becomes /fonts/a.fon.
    if (path.size() > 1 && path[1] == ':')
        path = path.substr(2);
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return path;
    const std::filesystem::path p(path);
    const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    // Only the file name is matched without regard to case; the directory part must already be
    // spelled as on disk. If the directory can't be opened, the loop has no entries and the
    // converted path is returned as it is.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (Lower(entry.path().filename().string()) == Lower(p.filename().string()))
            return entry.path().string();
    return path;
}

} // namespace

FT_LibraryRec_* FreeType() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        // A failed start leaves a null library for the rest of the run, which RegisterFontFile
        // checks for.
        return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
    }();
    return library;
}

namespace {

std::optional<FontFile> LookUpFontFile(const std::string& face, const std::string& lower, int weight, bool italic,
                                       int pitchAndFamily, int height) {
    if (auto added = FindAdded(lower, weight, italic, height))
        return added;
    const std::string substitute = Substitute(lower);
    if (!substitute.empty())
        if (auto found = Fontconfig(substitute, weight, italic))
            return found;
    if (!face.empty())
        if (auto found = Fontconfig(face, weight, italic))
            return found;
    if (auto found = Fontconfig(FallbackFamily(pitchAndFamily), weight, italic))
        return found;
    return Fontconfig("DejaVu Sans", weight, italic);
}

} // namespace

std::optional<FontFile> FindFontFile(const std::string& face, int weight, bool italic, int pitchAndFamily, int height) {
    // fontconfig is slow to ask; remember each answer until fonts are added or removed.
    using Key = std::tuple<std::string, bool, bool, int, int>;
    static auto& answers =
        *new std::map<Key, std::optional<FontFile>>; // never destroyed: static objects call in at exit
    static unsigned generation = 0;
    // Must come before the lookup, since cached entries may name a file that has been
    // unregistered.
    if (generation != Added().generation) {
        answers.clear();
        generation = Added().generation;
    }
    const std::string lower = Lower(face);
    // Holds just what the lookup can tell apart: weights 400 and 500 share an entry, and the mask
    // keeps the pitch and family bits FallbackFamily reads. A lookup that starts using more of its
    // input needs a wider key.
    const Key key{lower, weight >= 600, italic, pitchAndFamily & 0xF3, height};
    auto it = answers.find(key);
    // Failed lookups are stored as empty answers too, so they are not repeated either.
    if (it == answers.end())
        it = answers.emplace(key, LookUpFontFile(face, lower, weight, italic, pitchAndFamily, height)).first;
    return it->second;
}

int RegisterFontFile(const std::string& given) {
    FT_Library lib = FreeType();
    if (!lib)
        return 0;
    const std::string path = ResolvePathOnDisk(given);
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0)
        return 0;
    // Face 0 is opened first just to learn how many faces the file holds; each one is then opened
    // by its own index.
    const long count = std::max<long>(1, face->num_faces);
    FT_Done_Face(face);
    int added = 0;
    for (long i = 0; i < count; ++i) {
        if (FT_New_Face(lib, path.c_str(), i, &face) != 0)
            continue;
        // A face without a family name has no key to be found under, so it is neither stored nor
        // counted.
        if (face->family_name) {
            AddedFace f{FontFile{path, i}, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                        (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0,
                        !FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0 ? face->available_sizes[0].height : 0};
            Added().faces.emplace(Lower(face->family_name), f);
            ++added;
        }
        FT_Done_Face(face);
    }
    if (added)
        ++Added().generation;
    return added;
}

bool UnregisterFontFile(const std::string& given) {
    const std::string path = ResolvePathOnDisk(given);
    auto& faces = Added().faces;
    bool removed = false;
    for (auto it = faces.begin(); it != faces.end();) {
        // Removes each face of the file, including duplicates left by registering it more than
        // once.
        if (it->second.file.path == path) {
            it = faces.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        ++Added().generation;
    return removed;
}

std::string ResolveFontPath(const std::string& given) { return ResolvePathOnDisk(given); }

unsigned FontGeneration() { return Added().generation; }

} // namespace platform::gdi
