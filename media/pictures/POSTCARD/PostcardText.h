// The text side of a country's postcards: its folder from the postcard directory, the
// page arithmetic (three text pages, the photographs, the flags), the page names of the
// list files and the caption of each page.
#pragma once

#include "platform/types.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace media {

constexpr int kPostcardDirectory = 27200;
constexpr std::size_t kPostcardDirRecordSize = 11;
constexpr int kPostcardTextPages = 3;
constexpr std::size_t kPostcardListBytes = 1600;
constexpr std::size_t kPostcardListLine = 80;
constexpr std::size_t kPostcardCaptionLine = 999;

// The folder name of a country's name index in the directory, cut at its first blank;
// nothing when the directory has no such record.
std::optional<std::string> FindPostcardDir(std::span<const BYTE> directory, int nameIndex);
// postcard\<name>\ .
std::string MakePostcardDirPath(const std::string& name);

// The lines of a page-list file ("caplist.txt", "flgnames.txt"): its first 1600 bytes,
// lines ending at CR (a CR or LF right after it skipped), LF or the end, each cut to 80
// characters and turned from Mac text. Empty for a missing file.
std::vector<std::string> ReadPostcardList(const std::string& path);

// Caption line n (1-based) of a caption file: CR, LF and NUL end lines and a run of them
// counts as one separator; 255 ends the text. A line of 999 characters or more is cut
// there and reported, and ends the reading. Nothing (after a report) when the file does
// not reach line n; nothing, silently, when it cannot be opened.
std::optional<std::string> ReadCaptionLine(const std::string& path, int n);

enum class PostcardPageKind { Text, Photograph, Flag };

// The pages of a set: 0-2 text, then one per photograph, then one per flag.
struct PostcardPages {
    int captionCount = 0;
    int flagCount = 0;

    int lastPage() const { return kPostcardTextPages + captionCount + flagCount - 1; }
    PostcardPageKind kind(int page) const;
    // The movie frame of a photograph page.
    int movieFrame(int page) const { return page - kPostcardTextPages; }
    // The picture of a flag page: "flag.bmp" for the first, then flag2.bmp, ...
    std::string flagPicture(int page) const;
    int next(int page) const { return page >= lastPage() ? 0 : page + 1; }
    int previous(int page) const { return page <= 0 ? lastPage() : page - 1; }
};

// The rectangle of a picW x picH picture fitted, centred, into a box.
RECT FitRect(int boxW, int boxH, int picW, int picH, int boxX, int boxY);

} // namespace media
