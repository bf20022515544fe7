// A private-profile file held as its lines, so a write changes only the lines it must
// and keeps everything else (comments, unknown lines, spacing) as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileFile {
public:
    // Reads the file; a missing, unreadable or oversized file reads as empty.
    static ProfileFile Read(const std::string& hostPath);
    static ProfileFile Parse(std::string_view text);

    std::vector<std::string> SectionNames() const;
    // Keys of the first section of that name, in file order; nullopt when absent.
    std::optional<std::vector<std::string>> Keys(std::string_view section) const;
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // "key=value" lines of the section as stored.
    std::optional<std::vector<std::string>> Lines(std::string_view section) const;

    void Set(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    std::string Text() const; // lines joined with CR LF
    bool Write(const std::string& hostPath) const;

private:
    struct Range {
        std::size_t header; // index of the "[name]" line
        std::size_t end;    // one past the section's last line
    };
    std::optional<Range> Find(std::string_view section) const;
    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
    // The keys, or the whole "key=value" lines, of a section.
    std::optional<std::vector<std::string>> KeyLines(std::string_view section, bool whole) const;

    std::vector<std::string> lines_;
};

} // namespace platform
