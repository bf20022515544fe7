/*
 * Moves text and pictures between disk files, the stored bytes of a map pin and the edit control
 * that shows the text. A text file is read into NUL-terminated Windows text with CR LF line ends;
 * stored bytes become a string and go back again through a matching pair of functions. Pictures
 * are accepted by extension and loaded whole into a blob. The word-break procedure at the end
 * keeps one global position between calls, shared by the edits it is installed on.
 */
#include "mappins/ui/MapPinFiles.h"
#include "mappins/table/MapPinTable.h"
#include "mappins/ui/PinTextEdit.h"

#include "Generic/Utils/CLASSLIB/TextForm.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/MEMORY/Memory.h"
#include "platform/win.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

// 33,554,432 bytes; a picture of exactly this size still passes.
constexpr std::size_t kLargestPicture = 32u << 20;

// unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null after a
// failed open.
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// The characters of one line turned from the Mac form into the Windows form.
std::string ConvertLine(const std::string& line) {
    // ConvertText hands over a buffer that must go back through MemFree, so it is copied into a
    // string first. A null result keeps the line as it was.
    char* converted = ConvertText(line.c_str(), TextFormMac, TextFormWindows);
    if (!converted)
        return line;
    std::string out(converted);
    MemFree(converted);
    return out;
}

// what is used as the format string and must hold exactly one %s, which takes the path cut to 260
// characters.
void ShowMissing(const char* what, const char* caption, const char* path) {
    char text[400];
    std::snprintf(text, sizeof text, what, std::string(path).substr(0, 260).c_str());
    MessageBox(nullptr, text, caption, MB_OK | MB_SYSTEMMODAL);
}

// The dot is searched for only after the last slash of either kind, so a dot in a folder name does
// not count: "C:\my.pics\MAP.JPG" gives "jpg", "a.b/readme" gives an empty string.
std::string ExtensionOf(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    const char* fwd = std::strrchr(path, '/');
    const char* base = std::max(slash ? slash + 1 : path, fwd ? fwd + 1 : path);
    const char* dot = std::strrchr(base, '.');
    std::string ext = dot ? dot + 1 : "";
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

// Only the first 27 characters of the pin name count: with a four-letter type the result has at
// most 31, and pins that agree in those 27 share a name for the same type.
std::string PinBlobName(const char* pinName, const std::string& type) {
    return std::string(pinName).substr(0, 27) + type;
}

bool ReadPinTextFile(const char* path, std::size_t limit, std::vector<std::uint8_t>& text, bool* clipped) {
    File file(platform::OpenRegularFile(path, "rb"));
    if (!file) {
        // errno still belongs to the failed open here; another library call in between could
        // change it.
        ShowMissing(errno == EINVAL || errno == EISDIR ? "Text file : %s is not a regular file."
                                                       : "Text file : %s appears to be missing.",
                    "Text file information", path);
        return false;
    }
    // Every line end becomes CR LF once; a CR LF or LF CR pair is one line end.
    std::vector<std::string> lines(1);
    std::size_t stored = 0;
    // One CR LF or LF CR pair anywhere marks the whole file as Windows text, and no line is
    // converted. With lone line ends only, as in "a\rb", each line goes through ConvertLine.
    bool hadPair = false;
    bool more = false;
    // Two bytes stay free for the closing NUL and for a line end that oversteps by one. With limit
    // 10, room is 8: at 7 stored bytes a line end makes 9, and the NUL makes 10.
    const std::size_t room = limit > 2 ? limit - 2 : 0;
    int c = std::fgetc(file.get());
    while (c != EOF) {
        // c is already read but not yet stored, so a file that ends exactly at room is not
        // reported as clipped.
        if (stored >= room) {
            more = true;
            break;
        }
        if (c == '\r' || c == '\n') {
            const int next = std::fgetc(file.get());
            // Two equal characters are two line ends, so a blank line in "\n\n" survives; next
            // then becomes the current character.
            if ((next == '\r' || next == '\n') && next != c) {
                hadPair = true;
                c = std::fgetc(file.get());
            } else {
                c = next;
            }
            lines.emplace_back();
            stored += 2;
            continue;
        }
        lines.back().push_back(static_cast<char>(c));
        ++stored;
        c = std::fgetc(file.get());
    }
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += "\r\n";
        joined += hadPair ? lines[i] : ConvertLine(lines[i]);
    }
    text.assign(joined.begin(), joined.end());
    text.push_back(0);
    if (clipped)
        *clipped = more;
    if (more) {
        char message[400];
        std::snprintf(message, sizeof message, "Sorry, the file %s is too large for this display.",
                      std::string(path).substr(0, 300).c_str());
        MessageBox(nullptr, message, "Clipping the file. Please try a smaller text file.", MB_OK | MB_SYSTEMMODAL);
    }
    return true;
}

// Takes the bytes up to the first NUL, or all of them without one. Stored text that is present but
// blank comes back as one space, which sets it apart from no stored bytes at all.
std::string PinTextFromStored(const std::vector<std::uint8_t>& stored, int textForm) {
    std::string text(stored.begin(), stored.end());
    text = text.substr(0, text.find('\0'));
    if (text.empty() && !stored.empty())
        return " ";
    if (textForm == TextFormMac) {
        char* converted = ConvertText(text.c_str(), TextFormMac, TextFormWindows);
        if (converted) {
            text = converted;
            MemFree(converted);
        }
    }
    return text;
}

// An empty string still gives one byte, the NUL, which PinTextFromStored reads back as a space.
std::vector<std::uint8_t> StoredFromPinText(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

std::string PictureChunkTypeOf(const char* path) {
    if (!path)
        return {};
    const std::string ext = ExtensionOf(path);
    if (ext == "jpg")
        return "JPEG";
    if (ext == "bmp" || ext == "dib")
        return "WBMP";
    return {};
}

// blob is assigned only after the whole file has been read, so a failure leaves the caller's blob
// untouched.
bool ReadPinPictureFile(const char* path, PinBlob& blob) {
    if (!path)
        return false;
    const std::string type = PictureChunkTypeOf(path);
    if (type.empty()) {
        ErrorShow(3005, ErrorSeverityError, nullptr, "Please specify a .jpg or .bmp file");
        return false;
    }
    File file(platform::OpenRegularFile(path, "rb"));
    const bool notRegular = !file && (errno == EINVAL || errno == EISDIR);
    std::vector<std::uint8_t> bytes;
    bool ok = file != nullptr;
    if (ok) {
        std::uint8_t buffer[65536];
        std::size_t n;
        // The size is tested after each read, so bytes can pass the limit by at most one
        // 65,536-byte block before the loop ends; the test below then rejects it.
        while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0 && bytes.size() <= kLargestPicture)
            bytes.insert(bytes.end(), buffer, buffer + n);
        ok = !std::ferror(file.get()) && bytes.size() <= kLargestPicture;
    }
    if (!ok) {
        ShowMissing(notRegular ? "Image file : %s is not a regular file." : "Image file : %s appears to be missing.",
                    "Image file information", path);
        return false;
    }
    blob = PinBlob{type, {}, 0, 0, std::move(bytes)};
    return true;
}

namespace {

// Where the last search to the left stopped: the next one goes no further back.
int gLastLeftBreak = 0;

bool MovesByWord(char c) { return c == '\n' || c == ' '; }

// A wider set than MovesByWord: a line may wrap at "-" or a tab, but word movement does not stop
// there.
bool IsWordDelimiter(char c) {
    constexpr char kDelimiters[] = {' ', '`', ';', '\t', '=', '+', '-', '\n', '\r', '|', '>', '<', '\0'};
    return std::find(std::begin(kDelimiters), std::end(kDelimiters), c) != std::end(kDelimiters);
}

} // namespace

int EditWordBreakProc(char* text, int position, int length, int action) {
    // A negative length must be turned away before clamp, whose upper bound may not lie below its
    // lower one.
    if (!text || length < 0)
        return 0;
    position = std::clamp(position, 0, length);
    switch (action) {
    case WB_LEFT: {
        // From the character before the caret, so that a caret on a break moves on.
        const int stop = gLastLeftBreak >= position ? 0 : gLastLeftBreak;
        for (int i = position - 1; i >= stop; --i)
            if (MovesByWord(text[i]))
                return gLastLeftBreak = i;
        return gLastLeftBreak = position;
    }
    case WB_RIGHT:
        for (int i = position; i < length; ++i)
            if (MovesByWord(text[i]))
                return i;
        return length;
    case WB_ISDELIMITER:
        // A position equal to length is answered with 0 without reading the text there.
        return position < length && IsWordDelimiter(text[position]) ? 1 : 0;
    default:
        Error(3005, 0, "EditWordBreakProc passed an invalid 'action' parameter value : %i", action);
        return 0;
    }
}

void SetupEditControlWordBreakProc(HWND edit) {
    if (!edit) {
        Error(3005, 0, "SetupEditControlWordBreakProc passed a NULL HWND.");
        return;
    }
    SendMessage(edit, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&EditWordBreakProc));
}
