// A private-profile file held as its lines, so a write changes only the lines it must
// and keeps everything else (comments, unknown lines, spacing) as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileFile {
public:
    // The file as parsed, shared with a small cache that parses it again only when its size, time or
    // identity on disk has changed. A missing file reads as empty; nullptr when a file is there but
    // cannot be read as a settings file (not a regular file, unreadable or oversized).
    static std::shared_ptr<const ProfileFile> Load(const std::string& hostPath);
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

    // Each line with the end it was read with; lines added, and a last line that gains a successor,
    // take the file's first line end (CR LF in a file that has none).
    std::string Text() const;
    // Writes the file in place of the one on disk and keeps it as the cached copy.
    static bool Save(const std::string& hostPath, ProfileFile file);

private:
    enum class LineEnd : std::uint8_t { None, CrLf, Lf, Cr };
    struct Line {
        std::string text;
        LineEnd end = LineEnd::None;
    };
    Line NewLine(std::string text) const { return Line{std::move(text), newEnd_}; }

    struct Range {
        std::size_t header; // index of the "[name]" line
        std::size_t end;    // one past the section's last line
    };
    std::optional<Range> Find(std::string_view section) const;
    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
    // The keys, or the whole "key=value" lines, of a section.
    std::optional<std::vector<std::string>> KeyLines(std::string_view section, bool whole) const;

    std::vector<Line> lines_;
    LineEnd newEnd_ = LineEnd::CrLf;
};

} // namespace platform
