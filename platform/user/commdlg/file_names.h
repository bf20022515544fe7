// File names in the file dialogs: Windows paths, wildcard patterns and the filter list.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::user::commdlg {

// "*" and "?" against a name, without regard to case; several patterns may be joined
// with ';' ("*.pin;*.txt").
bool MatchesPattern(std::string_view name, std::string_view patterns);
bool HasWildcards(std::string_view text);
// The (description, pattern) pairs of an OPENFILENAME filter: NUL-ended texts, closed by
// an empty one.
std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter);
// Joins a folder ("C:\pins" or "C:\") and a name.
std::string JoinPath(const std::string& folder, const std::string& name);
// Whether the text names its own folder: a drive ("C:...") or a root ("\...").
bool IsAbsolute(std::string_view path);
// The folder of a path and its last component.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// The files and the subfolders of a folder (Windows path), names sorted without case.
struct FolderListing {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};
FolderListing ListFolder(const std::string& folder, std::string_view patterns);
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

} // namespace platform::user::commdlg
