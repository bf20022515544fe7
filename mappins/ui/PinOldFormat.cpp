// The older text pin files: a "Count = n" line, then one line per pin with its position,
// flags, icon id, text and picture file names and its quoted name. They are read and
// converted, never written: each pin's text and picture are read at once into the pin, so
// nothing is written beside the old file. The files a line names are read only from the
// old file's own folder and the folders below it.
#include "mappins/ui/PinFileParts.h"

#include "Generic/Utils/CLASSLIB/TextForm.h"
#include "Generic/Utils/ERROR/Error.h"
#include "globe/minicons/minicons.h"
#include "platform/win.h"

#include <cinttypes>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr int kMostOldPins = 1000;
constexpr std::size_t kLongestLine = 256;
constexpr std::size_t kLongestOldFile = 20 + kMostOldPins * (kLongestLine + 2);
constexpr int kRetiredPinIcon = 210;
constexpr int kStandardPinIcon = 308;

struct OldFile {
    std::string path;
    fs::path hostFolder; // the folder linked files must lie in, resolved
};

// Split into lines, each without its line end; false when the file is too large.
bool ReadLines(const char* path, std::vector<std::string>& lines) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenRegularFile(path, "rb"), std::fclose);
    if (!file)
        return false;
    std::string all;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0 && all.size() <= kLongestOldFile)
        all.append(buffer, n);
    if (all.size() > kLongestOldFile)
        return false;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = all.size();
        lines.push_back(all.substr(start, end - start));
        start = end + 1;
        if (start < all.size() && all[end] == '\r' && all[start] == '\n')
            ++start;
    }
    return true;
}

// The map-pin icon number of an icon id, -1 when the id has none of 0 to 60.
int PinIconNumberOf(int iconId) {
    if (iconId < 0 || iconId > SHRT_MAX || (iconId >= 1001 && iconId <= 1050))
        return -1;
    for (int n = 0; n <= 60; ++n)
        if (MapPinIconToIconID(n) == iconId)
            return n;
    return -1;
}

// The host path a line's file name stands for when it lies in the old file's folder or
// below, else "" (reported).
std::string LinkedFile(const OldFile& old, const std::string& name) {
    std::string windows = name;
    const bool absolute = (windows.size() > 1 && windows[1] == ':') || windows[0] == '\\' || windows[0] == '/';
    if (!absolute) {
        // A bare name lies in the folder named after the old file; a relative path
        // starts from the old file's folder.
        const auto dot = old.path.rfind('.');
        const auto sep = old.path.find_last_of("\\/");
        const std::string stem =
            dot != std::string::npos && (sep == std::string::npos || dot > sep) ? old.path.substr(0, dot) : old.path;
        const std::string folder = sep != std::string::npos ? old.path.substr(0, sep) : std::string(".");
        windows = (name.find_first_of("\\/") == std::string::npos ? stem : folder) + "\\" + name;
    }
    std::error_code ec;
    const fs::path host = fs::weakly_canonical(platform::HostPath(windows), ec);
    const auto [end, _] = std::mismatch(old.hostFolder.begin(), old.hostFolder.end(), host.begin(), host.end());
    if (ec || host.empty() || end != old.hostFolder.end()) {
        ErrorShow(3005, ErrorSeverityError, "%s is not in the folder of the pin file and is skipped.",
                  "Map pin file link", name.c_str());
        return {};
    }
    return windows;
}

bool ReadLinkedText(const std::string& path, int flags, PinBlob& blob) {
    std::vector<std::uint8_t> bytes;
    if (flags == 2) {
        // The text stays in the Mac form and is converted when shown.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenRegularFile(path.c_str(), "rb"),
                                                             std::fclose);
        if (!file)
            return false;
        int c;
        while ((c = std::fgetc(file.get())) != EOF && bytes.size() < 29998)
            bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    } else if (!ReadPinTextFile(path.c_str(), 30000, bytes)) {
        return false;
    }
    blob.type = "TEXT";
    blob.bytes = std::move(bytes);
    return true;
}

bool ParseLine(const OldFile& old, const std::string& line, LoadedPin& pin) {
    if (line.size() > kLongestLine)
        return false;
    long lat = 0, lon = 0;
    int flags = 0, iconId = 0;
    char textFile[kLongestLine + 1] = {}, pictureFile[kLongestLine + 1] = {};
    if (std::sscanf(line.c_str(), "%ld %ld %i %i %256s %256s", &lat, &lon, &flags, &iconId, textFile, pictureFile) != 6)
        return false;
    if (lat < INT32_MIN || lat > INT32_MAX || lon < INT32_MIN || lon > INT32_MAX)
        return false;
    if (iconId == kRetiredPinIcon)
        iconId = kStandardPinIcon;
    if (PinIconNumberOf(iconId) < 0)
        return false;
    const auto open = line.find('"');
    if (open == std::string::npos)
        return false;
    const auto close = line.find('"', open + 1);
    std::string name = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    if (name.size() > kMapPinNameLength) {
        name.resize(kMapPinNameLength);
        ErrorShow(3005, ErrorSeverityWarning, "%s has been truncated to \"%s\".", "Map pin ", line.c_str() + open,
                  name.c_str());
    }
    pin.latitude = static_cast<BinaryAngle>(lat);
    pin.longitude = static_cast<BinaryAngle>(lon);
    pin.userPin = (flags & 1) != 0;
    pin.iconId = iconId;
    pin.name = name;
    pin.textForm = flags == 2 ? TextFormMac : TextFormWindows;
    const std::string chunkPrefix = name.substr(0, 27);
    if (std::strcmp(textFile, kNullPinFileName) != 0) {
        const std::string path = LinkedFile(old, textFile);
        PinBlob text;
        if (!path.empty() && ReadLinkedText(path, flags, text)) {
            text.chunkName = chunkPrefix + "TEXT";
            pin.editMedia().text = std::move(text);
        } else if (flags == 2) {
            pin.textForm = TextFormWindows;
        }
    }
    if (std::strcmp(pictureFile, kNullPinFileName) != 0) {
        const std::string path = LinkedFile(old, pictureFile);
        PinBlob picture;
        if (!path.empty() && ReadPinPictureFile(path.c_str(), picture)) {
            picture.chunkName = chunkPrefix + picture.type;
            pin.editMedia().picture = std::move(picture);
        }
    }
    return true;
}

void RefuseOld(const char* path, const char* why) {
    ErrorShow(3005, ErrorSeverityError, "%s: %s.", "Unable to convert the map pin file", path, why);
}

} // namespace

int ConvertOldMapPinFile(const char* path) {
    WaitCursor wait;
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
        RefuseOld(path, "the file cannot be read or is too large");
        return 0;
    }
    int count = -1;
    if (lines.empty() || std::sscanf(lines[0].c_str(), "Count = %d", &count) != 1 || count < 0 ||
        count > kMostOldPins) {
        RefuseOld(path, "its pin count is missing or out of range");
        return 0;
    }
    if (lines.size() < static_cast<std::size_t>(count) + 1) {
        RefuseOld(path, "it holds fewer pins than its count");
        return 0;
    }
    if (!MapPinIdsSuffice(static_cast<std::uint32_t>(count), path))
        return 0;
    OldFile old{path, {}};
    std::error_code ec;
    old.hostFolder = fs::weakly_canonical(fs::path(platform::HostPath(path)).parent_path(), ec);
    LoadMapPinIcons();
    std::vector<LoadedPin> pins;
    for (int i = 1; i <= count; ++i) {
        LoadedPin pin;
        if (!ParseLine(old, lines[static_cast<std::size_t>(i)], pin)) {
            ErrorReport("Mappins", __LINE__, "couldntLoad() - map pin load error on %s.", path);
            return 0;
        }
        pins.push_back(std::move(pin));
    }
    ReplaceMapPins(pins);
    if (count > 0)
        ResetCurrentPinFileName(path);
    SetMapPinsAltered(0);
    SetMapPinFileAltered(0);
    SetMapPinsConvertedFromOld(1);
    return 1;
}
