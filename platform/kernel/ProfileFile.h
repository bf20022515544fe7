// A private-profile file held as its text, so a write changes only the lines it must and
// keeps everything else (comments, unknown lines, spacing) as it was. The text is all it
// keeps: a file takes its own size in memory, however many lines it has.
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

    // The largest file the reader takes; a write that would make it larger is refused.
    static constexpr std::size_t kMaxSize = 4 * 1024 * 1024;

private:
    // One line of the text: [begin, end) without its line end; the next starts at `next`.
    struct Line {
        std::size_t begin, end, next;
    };
    struct Range {
        Line header;     // the "[name]" line
        std::size_t end; // where the next section's header (or the text) begins
    };
    std::optional<Line> LineAt(std::size_t pos) const;
    std::string_view TextOf(const Line& line) const {
        return std::string_view(text_).substr(line.begin, line.end - line.begin);
    }
    // The line end new lines take: the file's first, CR LF in a file without one.
    std::string_view NewLineEnd() const;
    std::optional<Range> Find(std::string_view section) const;
    std::optional<Line> FindKey(const Range& range, std::string_view key) const;
    // The keys, or the whole "key=value" lines, of a section.
    std::optional<std::vector<std::string>> KeyLines(std::string_view section, bool whole) const;
    // Inserts a line (with the new line end) at `pos`, a line's start or the text's end;
    // a last line without a line end gets one first.
    void InsertLine(std::size_t pos, std::string_view line);

    std::string text_;
};

} // namespace platform
