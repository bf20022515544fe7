// The URL parser and the path-segment splitter.
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/URLState.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

constexpr char kModule[] = "Generic/Chunk/URLRES";

// Bytes of 0x80 and above are refused before std::isspace is asked, so the C locale has no say in
// them. The cast also matters, since passing a negative char to std::isspace is undefined.
bool IsAsciiSpace(char c) {
    return static_cast<unsigned char>(c) < 0x80 && std::isspace(static_cast<unsigned char>(c));
}
bool IsAsciiAlnum(char c) {
    return static_cast<unsigned char>(c) < 0x80 && std::isalnum(static_cast<unsigned char>(c));
}

// Parses into a record; on failure `reason` says why.
class URLParser {
public:
    explicit URLParser(URLRecord& record) : record_(record) {}

    // The first character picks the form of the URL. The parser only adds to the record's lists
    // and leaves unmentioned fields alone, so the record has to be cleared beforehand, as
    // URLResolve does.
    bool Parse(std::string_view text) {
        if (text.empty())
            return true;
        const char first = text.front();
        if (IsAsciiAlnum(first)) {
            const std::size_t stop = text.find_first_of(":/?");
            if (stop != std::string_view::npos && text[stop] == ':') {
                if (stop > kUrlNameLength)
                    return Fail(" : scheme too long");
                record_.scheme = text.substr(0, stop);
                return ParseModesAndPath(text.substr(stop + 1));
            }
            return ParseModesAndPath(text);
        }
        if (first == '/')
            return ParseModesAndPath(text);
        if (first == '?')
            return ParseParameters(text);
        return true; // anything else, "." and ".." among them, gives the cleared record
    }

    const std::string& Reason() const { return reason_; }

private:
    bool ParseModesAndPath(std::string_view text) {
        if (text.starts_with("//")) {
            text.remove_prefix(2);
            if (text.empty())
                return Fail("No mode information following //");
            // npos is the largest size_t, so std::min turns "not found" into the end of the text.
            // The same idiom is used for the other searches below.
            const std::size_t end = std::min(text.find_first_of("/?"), text.size());
            if (!ParseModes(text.substr(0, end)))
                return false;
            text.remove_prefix(end);
        }
        // A single slash is dropped, so "/a/b" and "a/b" give the same path, while "//terrox97//a"
        // keeps the second one and gives "/a".
        if (text.starts_with("/"))
            text.remove_prefix(1);
        const std::size_t query = std::min(text.find('?'), text.size());
        if (query > kUrlPathLength)
            return Fail("Path too long.");
        record_.path = text.substr(0, query);
        if (query < text.size())
            return ParseParameters(text.substr(query));
        return true;
    }

    // Empty parts are kept: "a..b" gives "a", "" and "b", and the empty location of "///x" gives
    // one empty mode, so a non-empty list does not promise a non-empty first mode.
    bool ParseModes(std::string_view modes) {
        while (true) {
            const std::size_t dot = std::min(modes.find('.'), modes.size());
            if (dot > kUrlNameLength)
                return Fail("Mode URL Segment too long.");
            record_.modes.emplace_back(modes.substr(0, dot));
            if (dot == modes.size())
                return true;
            modes.remove_prefix(dot + 1);
        }
    }

    bool ParseParameters(std::string_view text) {
        if (!text.starts_with("?"))
            return Fail("Unexpected character in ParseParams");
        text.remove_prefix(1);
        // Whatever follows a '/' is dropped: "?a=1/b&c=2" yields the single parameter a=1.
        text = text.substr(0, std::min(text.find('/'), text.size()));
        while (!text.empty()) {
            const std::size_t amp = std::min(text.find('&'), text.size());
            const std::string_view pair = text.substr(0, amp);
            // The first '=' divides the pair: "a=b=c" has the value "b=c", and a bare "a" has an
            // empty value. An empty pair, as in "a&&b", is stored with both strings empty.
            const std::size_t equals = std::min(pair.find('='), pair.size());
            const std::string_view name = pair.substr(0, equals);
            const std::string_view value = equals < pair.size() ? pair.substr(equals + 1) : std::string_view{};
            if (name.size() > kUrlNameLength)
                return Fail("Parameter name too long.");
            if (value.size() > kUrlNameLength)
                return Fail("Parameter value too long.");
            record_.parameters.push_back({std::string(name), std::string(value)});
            // The last pair has no '&', so amp + 1 would pass the end; the limit leaves an empty
            // view and ends the loop.
            text.remove_prefix(std::min(amp + 1, text.size()));
        }
        return true;
    }

    bool Fail(const char* reason) {
        reason_ = reason;
        return false;
    }

    URLRecord& record_;
    std::string reason_;
};

} // namespace

URLRecord* URLResolve(const char* text) {
    urlstate::State& state = urlstate::Get();
    // Cleared before any check, so a failed call leaves no trace of the previous URL. It follows
    // that text must not point into the record's own strings, and that a pointer from an earlier
    // call sees the new contents.
    state.record = URLRecord{};
    if (!text)
        return nullptr;
    while (IsAsciiSpace(*text))
        ++text;
    if (state.useCount == 0) {
        ErrorReport(kModule, __LINE__, "URLResolve called when URL module not initialized");
        return nullptr;
    }
    URLParser parser(state.record);
    if (!parser.Parse(text)) {
        // URLs come from link chunks of user files too: a bad one fails the lookup and is
        // reported to the caller, it does not end the program.
        ErrorPost(errBlank, ErrorSeverityError, "%s", parser.Reason().c_str());
        ErrorPost(errFreeText, ErrorSeverityError, "%s'", "Failed to parse '", text);
        // A failure can come after the scheme, modes or path were stored; this removes the
        // half-filled result.
        state.record = URLRecord{};
        return nullptr;
    }
    return &state.record;
}

URLRecord* GetURLRecord() { return &urlstate::Get().record; }

// "mappins/cities" gives the segment "mappins" and returns "cities"; "cities" alone returns a
// pointer to its terminating zero, so an empty rest marks the last segment. On NULL the segment
// buffer is untouched, and the caller tells the two causes apart by whether path was empty.
const char* SplitURLSegment(const char* path, char* segment) {
    if (!path || !*path)
        return nullptr;
    const char* slash = std::strchr(path, '/');
    const std::size_t length = slash ? static_cast<std::size_t>(slash - path) : std::strlen(path);
    if (length > kUrlNameLength) {
        ErrorPost(errUrlSegmentTooLong, ErrorSeverityInternal, nullptr, path);
        return nullptr;
    }
    std::memcpy(segment, path, length);
    segment[length] = 0;
    return slash ? slash + 1 : path + length;
}
