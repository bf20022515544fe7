#include "platform/kernel/ProfileFile.h"

#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace platform {

namespace {

// A profile file is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxProfileSize = ProfileFile::kMaxSize;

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

// Writes a message about a settings file to the error stream the first time it comes up, not
// on each of the many calls that read the file.
void SayOnce(const std::string& path, const std::string& message) {
    static std::mutex lock;
    static std::set<std::pair<std::string, std::string>> said;
    const std::lock_guard hold(lock);
    if (said.emplace(path, message).second)
        std::fprintf(stderr, "settings file \"%s\" %s\n", path.c_str(), message.c_str());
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
        SayOnce(hostPath, "is not a regular file and is ignored");
        return nullptr;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxProfileSize) {
        SayOnce(hostPath, "is too large to be one and is ignored");
        return nullptr;
    }
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        SayOnce(hostPath, "cannot be read and is ignored");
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
        SayOnce(hostPath, in.bad() ? "cannot be read and is ignored" : "is too large to be one and is ignored");
        return nullptr;
    }
    const Stamp stamp = StampOf(text);
    const std::lock_guard hold(CacheLock());
    for (const auto& entry : Cache())
        if (entry.path == hostPath && entry.stamp == stamp)
            return entry.file;
    auto parsed = std::make_shared<ProfileFile>();
    parsed->text_ = std::move(text);
    std::shared_ptr<const ProfileFile> file = std::move(parsed);
    Remember(hostPath, stamp, file);
    return file;
}

ProfileFile ProfileFile::Parse(std::string_view text) {
    ProfileFile file;
    file.text_.assign(text);
    return file;
}

// A CR LF pair, a lone LF or a lone CR ends a line.
std::optional<ProfileFile::Line> ProfileFile::LineAt(std::size_t pos) const {
    if (pos >= text_.size())
        return std::nullopt;
    const std::size_t end = std::min(text_.find_first_of("\r\n", pos), text_.size());
    std::size_t next = end;
    if (end < text_.size())
        next = text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? end + 2 : end + 1;
    return Line{pos, end, next};
}

std::string_view ProfileFile::NewLineEnd() const {
    const std::size_t at = text_.find_first_of("\r\n");
    if (at == std::string::npos)
        return "\r\n";
    if (text_[at] == '\n')
        return "\n";
    return at + 1 < text_.size() && text_[at + 1] == '\n' ? "\r\n" : "\r";
}

std::optional<ProfileFile::Range> ProfileFile::Find(std::string_view section) const {
    for (auto line = LineAt(0); line; line = LineAt(line->next)) {
        const auto name = SectionOf(TextOf(*line));
        if (!name || !SameIgnoringCase(*name, Trim(section)))
            continue;
        std::size_t end = line->next;
        for (auto body = LineAt(end); body && !SectionOf(TextOf(*body)); body = LineAt(body->next))
            end = body->next;
        return Range{*line, end};
    }
    return std::nullopt;
}

std::optional<ProfileFile::Line> ProfileFile::FindKey(const Range& range, std::string_view key) const {
    for (auto line = LineAt(range.header.next); line && line->begin < range.end; line = LineAt(line->next))
        if (const auto k = KeyOf(TextOf(*line)); k && SameIgnoringCase(*k, Trim(key)))
            return line;
    return std::nullopt;
}

std::vector<std::string> ProfileFile::SectionNames() const {
    std::vector<std::string> names;
    for (auto line = LineAt(0); line; line = LineAt(line->next))
        if (const auto name = SectionOf(TextOf(*line)))
            names.emplace_back(*name);
    return names;
}

std::optional<std::vector<std::string>> ProfileFile::KeyLines(std::string_view section, bool whole) const {
    const auto range = Find(section);
    if (!range)
        return std::nullopt;
    std::vector<std::string> out;
    for (auto line = LineAt(range->header.next); line && line->begin < range->end; line = LineAt(line->next))
        if (const auto k = KeyOf(TextOf(*line)))
            out.emplace_back(whole ? Trim(TextOf(*line)) : *k);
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
    const std::string_view line = TextOf(*at);
    return std::string(Unquote(Trim(line.substr(line.find('=') + 1))));
}

void ProfileFile::InsertLine(std::size_t pos, std::string_view line) {
    const std::string end(NewLineEnd());
    std::string inserted;
    if (pos == text_.size() && !text_.empty() && text_.back() != '\n' && text_.back() != '\r')
        inserted = end;
    inserted.append(line).append(end);
    text_.insert(pos, inserted);
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = std::string(Trim(key)) + "=" + std::string(value);
    const auto range = Find(section);
    if (!range) {
        std::optional<Line> last;
        for (auto l = LineAt(0); l; l = LineAt(l->next))
            last = l;
        if (last && !Trim(TextOf(*last)).empty())
            InsertLine(text_.size(), {});
        InsertLine(text_.size(), std::string("[").append(Trim(section)).append("]"));
        InsertLine(text_.size(), line);
        return;
    }
    if (const auto at = FindKey(*range, key)) {
        // Keep the key as the file spells it.
        const std::string_view old = TextOf(*at);
        text_.replace(at->begin, at->end - at->begin,
                      std::string(Trim(old.substr(0, old.find('=')))) + "=" + std::string(value));
        return;
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    std::size_t insert = range->header.next;
    for (auto l = LineAt(insert); l && l->begin < range->end; l = LineAt(l->next))
        if (!Trim(TextOf(*l)).empty())
            insert = l->next;
    InsertLine(insert, line);
}

void ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
    if (const auto range = Find(section))
        if (const auto at = FindKey(*range, key))
            text_.erase(at->begin, at->next - at->begin);
}

void ProfileFile::RemoveSection(std::string_view section) {
    while (const auto range = Find(section))
        text_.erase(range->header.begin, range->end - range->header.begin);
}

std::string ProfileFile::Text() const { return text_; }

bool ProfileFile::Save(const std::string& hostPath, ProfileFile file) {
    const std::string text = file.Text();
    if (text.size() > kMaxProfileSize) {
        // Written, the file would be too large for the reader, and every setting in it lost.
        SayOnce(hostPath, "would grow too large: the change is not written");
        return false;
    }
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
