#include "platform/kernel/ProfileFile.h"

#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"

#include <cstdio>
#include <fstream>
#include <iterator>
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

} // namespace

ProfileFile ProfileFile::Read(const std::string& hostPath) {
    struct stat st;
    if (hostPath.empty() || ::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    if (static_cast<std::uint64_t>(st.st_size) > kMaxProfileSize) {
        std::fprintf(stderr, "settings file \"%s\" is too large to be one; it is ignored\n", hostPath.c_str());
        return {};
    }
    std::ifstream in(hostPath, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Parse(text);
}

ProfileFile ProfileFile::Parse(std::string_view text) {
    ProfileFile file;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        file.lines_.emplace_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return file;
}

std::optional<ProfileFile::Range> ProfileFile::Find(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionOf(lines_[i]);
        if (!name || !SameIgnoringCase(*name, Trim(section)))
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !SectionOf(lines_[end]))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileFile::FindKey(const Range& range, std::string_view key) const {
    for (std::size_t i = range.header + 1; i < range.end; ++i)
        if (const auto k = KeyOf(lines_[i]); k && SameIgnoringCase(*k, Trim(key)))
            return i;
    return std::nullopt;
}

std::vector<std::string> ProfileFile::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : lines_)
        if (const auto name = SectionOf(line))
            names.emplace_back(*name);
    return names;
}

std::optional<std::vector<std::string>> ProfileFile::KeyLines(std::string_view section, bool whole) const {
    const auto range = Find(section);
    if (!range)
        return std::nullopt;
    std::vector<std::string> out;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (const auto k = KeyOf(lines_[i]))
            out.emplace_back(whole ? Trim(lines_[i]) : *k);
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
    const std::string_view line = lines_[*at];
    return std::string(Unquote(Trim(line.substr(line.find('=') + 1))));
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = std::string(Trim(key)) + "=" + std::string(value);
    const auto range = Find(section);
    if (!range) {
        if (!lines_.empty() && !Trim(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back(std::string("[").append(Trim(section)).append("]"));
        lines_.push_back(line);
        return;
    }
    if (const auto at = FindKey(*range, key)) {
        // Keep the key as the file spells it.
        const std::string& old = lines_[*at];
        lines_[*at] = std::string(Trim(old.substr(0, old.find('=')))) + "=" + std::string(value);
        return;
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    std::size_t insert = range->end;
    while (insert > range->header + 1 && Trim(lines_[insert - 1]).empty())
        --insert;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), line);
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
    std::string text;
    for (const auto& line : lines_)
        text += line + "\r\n";
    return text;
}

bool ProfileFile::Write(const std::string& hostPath) const {
    const std::string text = Text();
    return detail::WriteHostFileAtomically(
        hostPath, std::span<const BYTE>(reinterpret_cast<const BYTE*>(text.data()), text.size()), nullptr);
}

} // namespace platform
