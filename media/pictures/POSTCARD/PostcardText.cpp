/*
 * Reads the small text files and directory records behind a postcard set and does its page and
 * rectangle arithmetic, without drawing anything. A directory record gives the folder name, the
 * list files give the page names, and their counts decide which kind each page number is. Text
 * from the list and caption files is turned from Mac characters just before it is returned.
 */
#include "platform/kernel.h"
#include "media/pictures/POSTCARD/PostcardText.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"

#include <cstdio>
#include <memory>

namespace media {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The text is converted in place and keeps its length; callers move their string in to spare a
// copy.
std::string FromMac(std::string text) {
    MacToAnsiBuffer(text.data(), text.size());
    return text;
}

} // namespace

// A record is a two-byte index, low byte first, then up to nine name characters: bytes 2, 1 mean
// index 258. The first match wins, and an incomplete record at the end is not read.
std::optional<std::string> FindPostcardDir(std::span<const BYTE> directory, int nameIndex) {
    for (std::size_t at = 0; at + kPostcardDirRecordSize <= directory.size(); at += kPostcardDirRecordSize) {
        const BYTE* r = directory.data() + at;
        if ((r[0] | (r[1] << 8)) != nameIndex)
            continue;
        std::string name;
        for (std::size_t i = 2; i < kPostcardDirRecordSize && r[i] != 0 && r[i] != ' '; ++i)
            name.push_back(static_cast<char>(r[i]));
        return name;
    }
    return std::nullopt;
}

std::string MakePostcardDirPath(const std::string& name) { return "postcard\\" + name + "\\"; }

std::vector<std::string> ReadPostcardList(const std::string& path) {
    std::vector<std::string> lines;
    File file(platform::WinFopen(path.c_str(), "rb"));
    if (!file)
        return lines;
    std::string data(kPostcardListBytes, '\0');
    data.resize(std::fread(data.data(), 1, kPostcardListBytes, file.get()));
    std::size_t i = 0;
    while (i < data.size()) {
        std::string line;
        while (i < data.size() && data[i] != '\r' && data[i] != '\n') {
            // Surplus characters are skipped but still consumed, so the rest of a long line does
            // not turn into a line of its own.
            if (line.size() < kPostcardListLine)
                line.push_back(data[i]);
            ++i;
        }
        if (i < data.size()) {
            const char end = data[i++];
            // "A\r\rB" gives two lines, but "A\n\nB" gives three, the middle one empty. Empty
            // lines count, so they also add pages to the set.
            if (end == '\r' && i < data.size() && (data[i] == '\n' || data[i] == '\r'))
                ++i;
        }
        lines.push_back(FromMac(std::move(line)));
    }
    return lines;
}

std::optional<std::string> ReadCaptionLine(const std::string& path, int n) {
    File file(platform::WinFopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    int line = 1;
    std::string text;
    bool inSeparator = false;
    for (;;) {
        const int c = std::fgetc(file.get());
        if (c == EOF || c == 255)
            break;
        if (c == '\r' || c == '\n' || c == 0) {
            if (!inSeparator && !text.empty()) {
                if (line == n)
                    break;
                ++line;
                text.clear();
            }
            inSeparator = true;
            continue;
        }
        inSeparator = false;
        text.push_back(static_cast<char>(c));
        if (text.size() >= kPostcardCaptionLine) {
            ErrorReport("Postcard.cpp", 434, "Caption too long - truncating");
            break;
        }
    }
    // The empty test matters when the file ends right after a separator: line has then already
    // moved on to n, with no text behind it.
    if (line != n || text.empty()) {
        ErrorReport("Postcard.cpp", 442, "Caption %d not available", n);
        return std::nullopt;
    }
    return FromMac(std::move(text));
}

// With four captions, pages 3 to 6 are photographs and every page from 7 on is a flag; the upper
// end is not checked here.
PostcardPageKind PostcardPages::kind(int page) const {
    if (page < kPostcardTextPages)
        return PostcardPageKind::Text;
    if (page < kPostcardTextPages + captionCount)
        return PostcardPageKind::Photograph;
    return PostcardPageKind::Flag;
}

std::string PostcardPages::flagPicture(int page) const {
    // With four captions, page 7 gives 1 and so "flag.bmp", page 8 gives "flag2.bmp".
    const int number = page - kPostcardTextPages - captionCount + 1;
    return number <= 1 ? std::string("flag.bmp") : "flag" + std::to_string(number) + ".bmp";
}

RECT FitRect(int boxW, int boxH, int picW, int picH, int boxX, int boxY) {
    // An empty picture gives an empty rectangle at the box's corner and keeps the divisions below
    // from dividing by zero.
    if (picW <= 0 || picH <= 0)
        return {boxX, boxY, boxX, boxY};
    const float sx = static_cast<float>(boxW) / static_cast<float>(picW);
    const float sy = static_cast<float>(boxH) / static_cast<float>(picH);
    RECT r;
    // The smaller scale decides. A 300 x 200 picture in a 160 x 80 box at (247, 133) has scales
    // 0.53 and 0.4: the width becomes 120, left 267 and right 387, and the full height is used.
    if (sx >= sy) {
        const int w = static_cast<int>(sy * static_cast<float>(picW));
        r.left = boxX + (boxW - w) / 2;
        r.right = r.left + w;
        r.top = boxY;
        r.bottom = boxY + boxH;
    } else {
        const int h = static_cast<int>(sx * static_cast<float>(picH));
        r.top = boxY + (boxH - h) / 2;
        r.bottom = r.top + h;
        r.left = boxX;
        r.right = boxX + boxW;
    }
    return r;
}

} // namespace media
