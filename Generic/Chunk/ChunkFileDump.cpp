// The text dump of a chunk file's headers and index, for looking into a file by hand.
#include "Generic/Chunk/ChunkFile.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr char kModule[] = "Generic/Chunk/CHNKFILE";
constexpr std::uint32_t kMinDumpBuffer = 200;
// Files nest chunks two or three deep; the dump stops at damage deeper than this.
constexpr int kMaxDumpDepth = 64;

// Four type characters as text; bytes that are not printable show as '.', so a damaged
// type never ends or garbles the text.
std::string TypeText(const char* type) {
    std::string t(type, 4);
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '.';
    return t;
}

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
    char buffer[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return std::string(buffer) + "\r\n";
}

// Hands each line of the dump to `emit`; false when emit asks to stop or an index entry
// cannot be read (3210 posted).
bool DumpFileLines(ChunkFile& file, ChunkFileHeader& fh, ChunkIndexHeader& ih,
                   const std::function<bool(const std::string&)>& emit,
                   const std::function<int(ChunkHeader*)>& nextHeader) {
    if (!emit("######## File Header ########\r\n") || !emit(Line("type   = %s", TypeText(fh.magic).c_str())) ||
        !emit(Line("count   = %u", fh.size)) || !emit(Line("version = %u", fh.version)) ||
        !emit(Line("flags            = %u", fh.flags)) || !emit("\r\n"))
        return false;
    if (!emit("######## File Index #########\r\n") || !emit(Line("type   = %s", TypeText(ih.magic).c_str())) ||
        !emit(Line("count            = %u", ih.size)) || !emit(Line("top level chunks = %u", ih.topLevelCount)) ||
        !emit(Line("total chunks     = %u", ih.chunkCount)) || !emit("\r\n"))
        return false;
    std::function<bool(int)> entry = [&](int level) {
        ChunkHeader h{};
        if (level > kMaxDumpDepth || !nextHeader(&h)) {
            ErrorPost(errUnexpectedEof, ErrorSeverityError, nullptr, file.GetPath());
            return false;
        }
        const std::string indent(static_cast<std::size_t>(level) * 4, ' ');
        const char* in = indent.c_str();
        if (!emit(Line("%stype   = %s", in, TypeText(h.type).c_str())) || !emit(Line("%scount   = %u", in, h.size)) ||
            !emit(Line("%sid      = %u", in, h.id)) || !emit(Line("%sflags   = %u", in, h.flags)) ||
            !emit(Line("%sname    = \"%s\"", in, h.name)) || !emit("\r\n"))
            return false;
        for (std::uint16_t i = 0; i < chunkfmt::ChildCountOf(h.flags); ++i)
            if (!entry(level + 1))
                return false;
        return true;
    };
    for (std::uint32_t i = 0; i < ih.topLevelCount; ++i)
        if (!entry(0))
            return false;
    return true;
}

} // namespace

int ChunkFile::Dump(char* fixed, char** growing, std::uint32_t capacity) {
    if (!growing && fixed && capacity < kMinDumpBuffer) {
        ErrorReport(kModule, __LINE__, "Need more than 200 bytes for chunk dump buffer - supplied %u", capacity);
        return 0;
    }
    ChunkFileHeader fh{};
    ChunkIndexHeader ih{};
    if (!file_ || !GetFileHeader(&fh) || !GetIndexHeader(&ih) || !StartIndex())
        return 0;

    std::size_t used = 0;
    bool full = false;
    std::function<bool(const std::string&)> emit;
    if (growing) {
        if (!*growing || capacity == 0) {
            MemFree(*growing);
            capacity = kMinDumpBuffer;
            *growing = static_cast<char*>(MemAlloc(capacity));
        }
        (*growing)[0] = 0;
        emit = [&](const std::string& line) {
            while (used + line.size() + 1 > capacity) {
                capacity *= 2;
                *growing = static_cast<char*>(MemRealloc(*growing, capacity));
            }
            std::memcpy(*growing + used, line.c_str(), line.size() + 1);
            used += line.size();
            return true;
        };
    } else if (fixed) {
        fixed[0] = 0;
        emit = [&](const std::string& line) {
            if (used + line.size() + 1 > capacity) {
                // Full: the rest of the buffer shows that the dump was cut.
                std::memset(fixed + used, '.', capacity - 1 - used);
                fixed[capacity - 1] = 0;
                full = true;
                return false;
            }
            std::memcpy(fixed + used, line.c_str(), line.size() + 1);
            used += line.size();
            return true;
        };
    } else {
        emit = [](const std::string& line) { return std::fputs(line.c_str(), stdout) >= 0; };
    }
    const bool done = DumpFileLines(*this, fh, ih, emit, [this](ChunkHeader* h) { return ReadNextHeader(h); });
    cursor_ = 0; // the walk is over either way
    return done || full ? 1 : 0;
}

char* ChunkFile::DumpToText() {
    char* text = nullptr;
    if (!Dump(nullptr, &text, 0)) {
        MemFree(text);
        return nullptr;
    }
    return text;
}
