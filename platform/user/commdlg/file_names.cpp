/*
 * Answers the file dialogs' questions about names and folders. The path helpers work on the text
 * alone, while ListFolder, FileExists and FolderExists first turn the Windows path into a host
 * path with HostPath and read an empty result as nothing there. ListFolder passes the names of
 * regular files through MatchesPattern, which splits its list at ';' and hands the pieces to
 * MatchOne. Nothing is kept between calls, and file-system errors end a listing early or read as
 * false.
 */
#include "platform/user/commdlg/file_names.h"

#include "platform/win.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace platform::user::commdlg {

namespace {

bool SameLetter(char a, char b) {
    // The casts matter: tolower is undefined for negative values, which a plain char can hold for
    // accented letters.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool MatchOne(std::string_view name, std::string_view pattern) {
    // "*.*" takes names without a dot too, as the file dialogs always did.
    if (pattern == "*.*" || pattern == "*")
        return true;
    // On a mismatch the scan returns to the last '*' and lets it take one more character. With
    // "*.pin" and "a.b.pin", 'b' fails against 'p', so the star grows from "a" to "a." and later
    // to "a.b", where the rest matches.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool LessNoCase(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) < 0; }

} // namespace

bool MatchesPattern(std::string_view name, std::string_view patterns) {
    while (true) {
        const auto semi = patterns.find(';');
        std::string_view one = patterns.substr(0, semi);
        while (!one.empty() && one.front() == ' ')
            one.remove_prefix(1);
        if (!one.empty() && MatchOne(name, one))
            return true;
        if (semi == std::string_view::npos)
            return false;
        patterns.remove_prefix(semi + 1);
    }
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter)
        return out;
    // A description with no pattern after it is dropped, so the pairs returned are complete.
    while (*filter) {
        std::string description = filter;
        filter += description.size() + 1;
        if (!*filter)
            break;
        std::string pattern = filter;
        filter += pattern.size() + 1;
        out.emplace_back(std::move(description), std::move(pattern));
    }
    return out;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

bool IsAbsolute(std::string_view path) {
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    // Without a slash only a drive prefix gives a folder: "C:a.pin" yields "C:\", "a.pin" yields
    // "".
    if (slash == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) + "\\" : std::string();
    // The root keeps its backslash: "C:\".
    if (slash == 2 && path[1] == ':')
        return path.substr(0, 3);
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FolderListing ListFolder(const std::string& folder, std::string_view patterns) {
    FolderListing out;
    const std::string host = HostPath(folder);
    std::error_code ec;
    if (host.empty())
        return out;
    for (std::filesystem::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = Utf8ToAnsi(it->path().filename().string());
        // Type errors go to their own code. An entry whose type can't be read is skipped, while an
        // error in ec would end the loop.
        std::error_code kind;
        if (it->is_directory(kind))
            out.folders.push_back(name);
        else if (it->is_regular_file(kind) && MatchesPattern(name, patterns))
            out.files.push_back(name);
    }
    std::sort(out.files.begin(), out.files.end(), LessNoCase);
    std::sort(out.folders.begin(), out.folders.end(), LessNoCase);
    return out;
}

bool FileExists(const std::string& path) {
    const std::string host = HostPath(path);
    std::error_code ec;
    return !host.empty() && std::filesystem::is_regular_file(host, ec);
}

bool FolderExists(const std::string& path) {
    const std::string host = HostPath(path);
    std::error_code ec;
    return !host.empty() && std::filesystem::is_directory(host, ec);
}

} // namespace platform::user::commdlg
