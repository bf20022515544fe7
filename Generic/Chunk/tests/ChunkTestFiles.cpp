/*
 * Builds chunk files and file-hierarchy tables in memory for the tests, and writes or reads them
 * on disk. A tree of TestChunk values goes to BuildChunkFile, which lays out a file head, an index
 * of all headers and then the chunks with their payloads. The hierarchy rows become a resource
 * that the URL module can look up. Chunk files use big-endian numbers, the hierarchy little-endian
 * ones.
 */
#include "Generic/Chunk/tests/ChunkTestFiles.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorTexts.h"
#include "platform/win.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace chunktest {

TestChunk Leaf(std::string type, std::string name, Bytes payload) {
    return TestChunk{std::move(type), std::move(name), std::move(payload), {}};
}

// The payload is the characters alone, without a terminating zero.
TestChunk Leaf(std::string type, std::string name, const std::string& text) {
    return Leaf(std::move(type), std::move(name), Bytes(text.begin(), text.end()));
}

TestChunk Folder(std::string type, std::string name, std::vector<TestChunk> children) {
    return TestChunk{std::move(type), std::move(name), {}, std::move(children)};
}

// Overwrites four bytes that must already exist; it does not grow the buffer. 152 is stored as 00
// 00 00 98.
void PutBE32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(value);
}

std::uint32_t GetBE32(const Bytes& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

namespace {

// The size leaves out the chunk's own first 8 bytes, type and size, but counts the other 40 of its
// 48-byte header. A leaf with 5 payload bytes has 45; a folder holding just that leaf has 40 + 8 +
// 45 = 93. A chunk with children contributes no payload, and AppendBody must keep to the same rule
// or the sizes would not match the bytes.
std::uint32_t SizeOf(const TestChunk& c) {
    if (c.children.empty())
        return 40 + static_cast<std::uint32_t>(c.payload.size());
    std::uint32_t size = 40;
    for (const TestChunk& child : c.children)
        size += 8 + SizeOf(child);
    return size;
}

std::uint32_t CountOf(const std::vector<TestChunk>& chunks) {
    std::uint32_t n = 0;
    for (const TestChunk& c : chunks)
        n += 1 + CountOf(c.children);
    return n;
}

void AppendHeader(Bytes& out, const TestChunk& c) {
    const std::size_t at = out.size();
    // The new bytes are zero, so a short type or name is padded, and a name cut at 31 characters
    // still ends in a zero.
    out.resize(at + 48, 0);
    std::memcpy(out.data() + at, c.type.data(), std::min<std::size_t>(4, c.type.size()));
    PutBE32(out, at + 4, SizeOf(c));
    PutBE32(out, at + 8, c.id);
    // The flags take the upper 16 bits and the number of direct children the lower 16: flags 1
    // with 2 children give 0x00010002.
    PutBE32(out, at + 12, (c.appFlags << 16) | static_cast<std::uint32_t>(c.children.size()));
    std::memcpy(out.data() + at + 16, c.name.data(), std::min<std::size_t>(31, c.name.size()));
}

// Parents come before their children, the same order as in AppendBody, but with headers only.
void AppendIndex(Bytes& out, const TestChunk& c) {
    AppendHeader(out, c);
    for (const TestChunk& child : c.children)
        AppendIndex(out, child);
}

void AppendBody(Bytes& out, const TestChunk& c) {
    AppendHeader(out, c);
    if (c.children.empty())
        out.insert(out.end(), c.payload.begin(), c.payload.end());
    for (const TestChunk& child : c.children)
        AppendBody(out, child);
}

} // namespace

Bytes BuildChunkFile(const std::vector<TestChunk>& topLevel) {
    // Counts chunks at every depth, because the index has a header for each one; the top-level
    // count is stored separately.
    const std::uint32_t n = CountOf(topLevel);
    Bytes out(32, 0);
    std::memcpy(out.data(), "QORC", 4);
    PutBE32(out, 4, 8);
    PutBE32(out, 8, 1);
    std::memcpy(out.data() + 16, "INDX", 4);
    // Again without the 8 bytes of type and size: the two counts take 8 bytes and each header 48,
    // so 3 chunks give 152.
    PutBE32(out, 20, 8 + 48 * n);
    PutBE32(out, 24, static_cast<std::uint32_t>(topLevel.size()));
    PutBE32(out, 28, n);
    for (const TestChunk& c : topLevel)
        AppendIndex(out, c);
    for (const TestChunk& c : topLevel)
        AppendBody(out, c);
    return out;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers both a file that could not be opened and a write that failed.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty result, not an error.
Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes BuildFileHierarchy(const std::vector<HierarchyRow>& rows) {
    Bytes out;
    auto row = [&](std::int16_t count, const std::string& name, const std::string& file, char fill) {
        const std::size_t at = out.size();
        // A row is 66 bytes: a 2-byte count, the URL segment at 2 and the file name at 34, each in
        // a 32-byte field. This has to match what ParseFileHierarchy reads.
        out.resize(at + 66, static_cast<std::uint8_t>(fill));
        out[at] = static_cast<std::uint8_t>(count & 0xFF);
        out[at + 1] = static_cast<std::uint8_t>((count >> 8) & 0xFF);
        if (fill == 0) {
            std::memcpy(out.data() + at + 2, name.data(), std::min<std::size_t>(31, name.size()));
            std::memcpy(out.data() + at + 34, file.data(), std::min<std::size_t>(31, file.size()));
        }
    };
    for (const HierarchyRow& r : rows)
        row(r.childCount, r.name, r.fileName, 0);
    // The end row has the count FF FF, which reads back as -1. The rest is filled with '!', so its
    // text fields hold no terminating zero, and a reader has to stop at the count.
    row(-1, "", "", '!');
    return out;
}

std::vector<HierarchyRow> ProgramHierarchy() {
    // The 15 must equal the number of pins listed below, since a folder's children are the rows
    // that follow it. With these rows "mappins/cities" leads to MAPPINS/CITIES.PIN.
    std::vector<HierarchyRow> rows = {{0, "buttons", "BUTTONS.CHK"}, {15, "mappins", "MAPPINS"}};
    for (const char* pin : {"cities", "mountain", "oceandep", "rivers", "lakes", "volcanoe", "us_state", "plates",
                            "extinct", "habitlos", "nuclear", "oilpol", "overfish", "populati", "toxic"}) {
        std::string file = pin;
        for (char& ch : file)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        rows.push_back({0, pin, file + ".PIN"});
    }
    return rows;
}

void RegisterProgramHierarchy() {
    // The id has to equal kFileHierarchyResource, which ChunkFixture passes to URLInit; otherwise
    // lookups would not find this table.
    platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(16053), BuildFileHierarchy(ProgramHierarchy()));
}

ChunkManagerConfig ProgramManagerConfig() {
    ChunkManagerConfig config{};
    config.maxOpenFiles = 3;
    config.fileListSize = 10;
    config.memoryLimit = 100000;
    return config;
}

void StartErrorsWithoutExit() {
    RegisterErrorTexts();
    ErrorInit(HandleFromIndex<HINSTANCE>(1));
    ErrorSetNoExit(1);
}

} // namespace chunktest
