#include "platform/kernel/ProfileFile.h"

#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

// A profile file is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxProfileSize = 4 * 1024 * 1024;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line; comment lines and lines without "=" have none.
std::optional<std::string_view> KeyOf(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';')
        return std::nullopt;
    const auto eq = trimmed.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Trim(trimmed.substr(0, eq));
}

// A value in matching quotes reads without them.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// What identifies one version of a file's contents. File times on Linux move in steps of
// milliseconds, too coarse to tell two quick writes apart, so the bytes themselves are compared;
// reading a few kilobytes again is cheap, parsing a large file again is not.
struct Stamp {
    std::size_t size = 0;
    std::size_t hash = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(std::string_view text) { return Stamp{text.size(), std::hash<std::string_view>{}(text)}; }

struct CacheEntry {
    std::string path;
    Stamp stamp;
    std::shared_ptr<const ProfileFile> file;
};

// The program reads a settings file and win.ini over and over; a few entries hold them all.
constexpr std::size_t kCachedFiles = 4;

std::mutex& CacheLock() {
    static std::mutex lock;
    return lock;
}

std::vector<CacheEntry>& Cache() {
    static auto* entries = new std::vector<CacheEntry>; // never destroyed: static objects call in at exit
    return *entries;
}

// Keeps the newest entry first and drops the oldest beyond the limit. Call with the lock held.
void Remember(const std::string& path, const Stamp& stamp, std::shared_ptr<const ProfileFile> file) {
    auto& entries = Cache();
    std::erase_if(entries, [&](const CacheEntry& e) { return e.path == path; });
    entries.insert(entries.begin(), CacheEntry{path, stamp, std::move(file)});
    if (entries.size() > kCachedFiles)
        entries.pop_back();
}

void Forget(const std::string& path) {
    std::erase_if(Cache(), [&](const CacheEntry& e) { return e.path == path; });
}

} // namespace

std::shared_ptr<const ProfileFile> ProfileFile::Load(const std::string& hostPath) {
    static const auto empty = std::make_shared<const ProfileFile>();
    struct stat st;
    if (hostPath.empty())
        return empty;
    if (::stat(hostPath.c_str(), &st) != 0) {
        const std::lock_guard hold(CacheLock());
        Forget(hostPath);
        return errno == ENOENT || errno == ENOTDIR ? empty : nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "settings file \"%s\" is not a regular file\n", hostPath.c_str());
        return nullptr;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxProfileSize) {
        std::fprintf(stderr, "settings file \"%s\" is too large to be one\n", hostPath.c_str());
        return nullptr;
    }
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "settings file \"%s\" cannot be read\n", hostPath.c_str());
        return nullptr;
    }
    // Reads to the end even when the file grew since stat(), and stops once it is past the limit.
    std::string text;
    for (std::size_t want = static_cast<std::size_t>(st.st_size) + 1;; want = 64 * 1024) {
        const std::size_t had = text.size();
        text.resize(had + want);
        in.read(text.data() + had, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        text.resize(had + got);
        if (got < want || text.size() > kMaxProfileSize)
            break;
    }
    if (in.bad() || text.size() > kMaxProfileSize) {
        std::fprintf(stderr, "settings file \"%s\" cannot be read\n", hostPath.c_str());
        return nullptr;
    }
    const Stamp stamp = StampOf(text);
    const std::lock_guard hold(CacheLock());
    for (const auto& entry : Cache())
        if (entry.path == hostPath && entry.stamp == stamp)
            return entry.file;
    auto file = std::make_shared<const ProfileFile>(Parse(text));
    Remember(hostPath, stamp, file);
    return file;
}

ProfileFile ProfileFile::Parse(std::string_view text) {
    ProfileFile file;
    bool endSeen = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        Line line{std::string(text.substr(start, end - start)), LineEnd::None};
        if (end < text.size()) {
            if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
                line.end = LineEnd::CrLf;
                ++end;
            } else {
                line.end = text[end] == '\n' ? LineEnd::Lf : LineEnd::Cr;
            }
            if (!endSeen)
                file.newEnd_ = line.end;
            endSeen = true;
        }
        file.lines_.push_back(std::move(line));
        start = end + 1;
    }
    return file;
}

std::optional<ProfileFile::Range> ProfileFile::Find(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionOf(lines_[i].text);
        if (!name || !SameIgnoringCase(*name, Trim(section)))
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !SectionOf(lines_[end].text))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileFile::FindKey(const Range& range, std::string_view key) const {
    for (std::size_t i = range.header + 1; i < range.end; ++i)
        if (const auto k = KeyOf(lines_[i].text); k && SameIgnoringCase(*k, Trim(key)))
            return i;
    return std::nullopt;
}

std::vector<std::string> ProfileFile::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : lines_)
        if (const auto name = SectionOf(line.text))
            names.emplace_back(*name);
    return names;
}

std::optional<std::vector<std::string>> ProfileFile::KeyLines(std::string_view section, bool whole) const {
    const auto range = Find(section);
    if (!range)
        return std::nullopt;
    std::vector<std::string> out;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (const auto k = KeyOf(lines_[i].text))
            out.emplace_back(whole ? Trim(lines_[i].text) : *k);
    return out;
}

std::optional<std::vector<std::string>> ProfileFile::Keys(std::string_view section) const {
    return KeyLines(section, false);
}

std::optional<std::vector<std::string>> ProfileFile::Lines(std::string_view section) const {
    return KeyLines(section, true);
}

std::optional<std::string> ProfileFile::Value(std::string_view section, std::string_view key) const {
    const auto range = Find(section);
    if (!range)
        return std::nullopt;
    const auto at = FindKey(*range, key);
    if (!at)
        return std::nullopt;
    const std::string_view line = lines_[*at].text;
    return std::string(Unquote(Trim(line.substr(line.find('=') + 1))));
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = std::string(Trim(key)) + "=" + std::string(value);
    const auto range = Find(section);
    if (!range) {
        if (!lines_.empty() && !Trim(lines_.back().text).empty())
            lines_.push_back(NewLine({}));
        lines_.push_back(NewLine(std::string("[").append(Trim(section)).append("]")));
        lines_.push_back(NewLine(line));
        return;
    }
    if (const auto at = FindKey(*range, key)) {
        // Keep the key as the file spells it.
        std::string& old = lines_[*at].text;
        old = std::string(Trim(old.substr(0, old.find('=')))) + "=" + std::string(value);
        return;
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    std::size_t insert = range->end;
    while (insert > range->header + 1 && Trim(lines_[insert - 1].text).empty())
        --insert;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), NewLine(line));
}

void ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
    if (const auto range = Find(section))
        if (const auto at = FindKey(*range, key))
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
}

void ProfileFile::RemoveSection(std::string_view section) {
    while (const auto range = Find(section))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
}

std::string ProfileFile::Text() const {
    auto chars = [](LineEnd end) -> std::string_view {
        switch (end) {
        case LineEnd::CrLf:
            return "\r\n";
        case LineEnd::Lf:
            return "\n";
        case LineEnd::Cr:
            return "\r";
        case LineEnd::None:
            break;
        }
        return {};
    };
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const bool last = i + 1 == lines_.size();
        text.append(lines_[i].text).append(chars(lines_[i].end == LineEnd::None && !last ? newEnd_ : lines_[i].end));
    }
    return text;
}

bool ProfileFile::Save(const std::string& hostPath, ProfileFile file) {
    const std::string text = file.Text();
    std::string error;
    if (!detail::WriteHostFileAtomically(
            hostPath, std::span<const BYTE>(reinterpret_cast<const BYTE*>(text.data()), text.size()), &error)) {
        std::fprintf(stderr, "settings file: %s\n", error.c_str());
        const std::lock_guard hold(CacheLock());
        Forget(hostPath);
        return false;
    }
    const std::lock_guard hold(CacheLock());
    Remember(hostPath, StampOf(text), std::make_shared<const ProfileFile>(std::move(file)));
    return true;
}

} // namespace platform
