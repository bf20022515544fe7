/*
 * Reads a chunk file through one stdio stream: it checks the magic, decodes the headers, then
 * walks the index entries or fetches byte ranges. SetPath comes first and succeeds once, and Open
 * then records the length and reads the headers. An index walk needs StartIndex, or a call that
 * runs it, before ReadNextHeader, because both share cursor_ and indexEnd_. Reads after the file
 * headers go through ReadAt, which checks them against the recorded length. The decoded headers
 * outlive Close, so the counts can still be asked with no stream open.
 */
#include "Generic/Chunk/ChunkFile.h"

#include "Generic/Chunk/ChunkIO.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr char kModule[] = "Generic/Chunk/CHNKFILE";
}

ChunkFile::ChunkFile(ChunkManager* manager) : manager_(manager) {}

ChunkFile::~ChunkFile() {
    // Pairs with the FileMade event that SetPath sends, so a file that never got a path is not
    // counted out.
    if (manager_ && (state_ & kNamed))
        manager_->UpdateMemoryCount(ChunkEvent::FileDeleted);
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

int ChunkFile::hash() const {
    // Identity hash: the low two bits of an aligned address are zero and would tell nothing apart,
    // so they are shifted out.
    return static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 2));
}

// Orders by address, so two handles on the same path are distinct and their order may differ from
// run to run.
int ChunkFile::isLess(const Object& other) const {
    return reinterpret_cast<std::uintptr_t>(this) < reinterpret_cast<std::uintptr_t>(&other) ? 1 : 0;
}

int ChunkFile::SetPath(const char* path) {
    cursor_ = 0;
    indexEnd_ = 0;
    if (state_ & kNamed) {
        ErrorPost(errChunkFileReinit, ErrorSeverityInternal, nullptr);
        return 0;
    }
    // A path of 260 characters passes; 261 or null is refused, and kNamed stays clear so that
    // SetPath can be called again.
    if (!path || std::strlen(path) > kMaxPathLength) {
        ErrorPost(errChunkFileNameTooLong, ErrorSeverityInternal, nullptr);
        return 0;
    }
    path_ = path;
    state_ |= kNamed;
    if (manager_)
        manager_->UpdateMemoryCount(ChunkEvent::FileMade);
    return 1;
}

int ChunkFile::Open() {
    if (file_)
        return 1;
    std::FILE* stream = chunkio::Open(path_, "rb");
    if (!stream) {
        if (errno == EINVAL || errno == EISDIR)
            ErrorPost(errReadChunkFile, ErrorSeverityError, "(It is not a regular file.)", path_.c_str());
        else
            ErrorPost(errFileNotFound, ErrorSeverityInternal, nullptr, path_.c_str());
        return 0;
    }
    const std::int64_t length = chunkio::Length(stream);
    // kHeadersRead survives Close, so it marks a file loaded before, and length_ still holds the
    // length from then. A file of 5000 bytes that now has 5001 is refused.
    const bool reopening = (state_ & kHeadersRead) != 0;
    if (length < 0 || (reopening && static_cast<std::uint64_t>(length) != length_)) {
        // The chunks in memory describe the file as it was when it was loaded.
        std::fclose(stream);
        ErrorPost(errReadChunkFile, ErrorSeverityError, "(The file changed since it was loaded.)", path_.c_str());
        return 0;
    }
    // The stream and the FileOpened event must come before ReadHeaders: on failure it calls Close,
    // which needs file_ set to send the matching FileClosed.
    file_ = stream;
    length_ = static_cast<std::uint64_t>(length);
    state_ |= kOpen;
    if (manager_)
        manager_->UpdateMemoryCount(ChunkEvent::FileOpened);
    if (!ReadHeaders())
        return 0; // ReadHeaders has closed the file
    return 1;
}

int ChunkFile::Close() {
    if (!file_)
        return 1;
    if (manager_)
        manager_->UpdateMemoryCount(ChunkEvent::FileClosed);
    std::fclose(file_);
    file_ = nullptr;
    // Ends any index walk: after a reopen, ReadNextHeader fails until the index is started again.
    cursor_ = 0;
    state_ &= ~std::uint32_t{kOpen};
    return 1;
}

int ChunkFile::ReadHeaders() {
    if (!file_ && !((state_ & kReopen) && Open()))
        return 0;
    std::uint8_t bytes[chunkfmt::kHeadersSize];
    std::rewind(file_);
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file_);
    if (got < sizeof bytes) {
        ErrorPost(errReadChunkFile, ErrorSeverityError, "(It is shorter than the chunk file headers.)", path_.c_str());
        Close();
        return 0;
    }
    if (std::memcmp(bytes, chunkfmt::kFileMagic, 4) != 0) {
        ErrorPost(errNotChunkFile, ErrorSeverityError, nullptr, path_.c_str());
        Close();
        return 0;
    }
    chunkfmt::DecodeFileHeaders(bytes, header_, index_);
    // Set only once the magic has matched, so after a failed first open the next Open does not
    // compare lengths.
    state_ |= kHeadersRead;
    return 1;
}

int ChunkFile::GetFileHeader(ChunkFileHeader* out) {
    if (!(state_ & kHeadersRead) && !ReadHeaders())
        return 0;
    *out = header_;
    return 1;
}

int ChunkFile::GetIndexHeader(ChunkIndexHeader* out) {
    if (!(state_ & kHeadersRead) && !ReadHeaders())
        return 0;
    *out = index_;
    return 1;
}

std::uint32_t ChunkFile::GetIndexBlockSize() {
    if (!(state_ & kHeadersRead) && !ReadHeaders())
        return 0;
    // The size field also counts the two 4-byte counts that follow it: 3 chunks give 152, of which
    // 144 are index entries. A size below 8 yields 0 instead of wrapping.
    return index_.size >= 8 ? index_.size - 8 : 0;
}

std::uint16_t ChunkFile::GetChunkCount() {
    if (!(state_ & kHeadersRead) && !ReadHeaders())
        return 0;
    return static_cast<std::uint16_t>(index_.chunkCount);
}

std::uint16_t ChunkFile::GetTopLevelCount() {
    if (!(state_ & kHeadersRead) && !ReadHeaders())
        return 0;
    return static_cast<std::uint16_t>(index_.topLevelCount);
}

int ChunkFile::StartIndex() {
    if (!(state_ & kHeadersRead))
        return 0;
    // The limit also keeps the 32-bit end offset from overflowing: 65535 chunks end at 3145712.
    // With 3 chunks the walk runs from 32 to 176.
    if (index_.chunkCount > chunkfmt::kMaxChunks)
        return 0;
    cursor_ = chunkfmt::kHeadersSize;
    indexEnd_ = chunkfmt::kHeadersSize + chunkfmt::kChunkHeaderSize * index_.chunkCount;
    return 1;
}

int ChunkFile::ReadHeaderAtCursor(ChunkHeader* out) {
    if (!file_)
        return 0;
    std::uint8_t bytes[chunkfmt::kChunkHeaderSize];
    if (!ReadAt(bytes, sizeof bytes, cursor_))
        return 0;
    if (!chunkfmt::DecodeChunkHeader(bytes, *out))
        return 0;
    // The cursor moves only after a good read and decode, so a failure leaves it on the same
    // entry.
    cursor_ += chunkfmt::kChunkHeaderSize;
    return 1;
}

int ChunkFile::ReadNextHeader(ChunkHeader* out) {
    // Zero means that no walk is under way; it can't be an entry's position, since the index
    // starts at 32. The end of the index also sets it, so the first call past the last entry
    // returns 0 quietly and the next one posts an error.
    if (cursor_ == 0) {
        ErrorPost(errChunkLoadData, ErrorSeverityInternal, nullptr);
        return 0;
    }
    if (cursor_ < indexEnd_)
        return ReadHeaderAtCursor(out);
    cursor_ = 0;
    return 0;
}

int ChunkFile::ReadFirstHeader(ChunkHeader* out) {
    if (!StartIndex())
        return 0;
    return ReadHeaderAtCursor(out);
}

int ChunkFile::ReadHeaderAt(ChunkHeader* out, std::uint32_t i) {
    if (i >= index_.chunkCount) {
        ErrorReport(kModule, __LINE__, "Tried to read chunk %u from file with %u chunks", i, index_.chunkCount);
        cursor_ = 0;
        return 0;
    }
    // Called for its checks and for indexEnd_, which ReadNextHeader compares with; the cursor is
    // then moved on. Entry 2 lies at 32 + 96 = 128, and a later ReadNextHeader goes on with entry
    // 3.
    if (!StartIndex())
        return 0;
    cursor_ = chunkfmt::kHeadersSize + chunkfmt::kChunkHeaderSize * i;
    return ReadNextHeader(out);
}

int ChunkFile::ReadIndexBlock(std::uint8_t* buffer, std::uint32_t size) {
    if (size != GetIndexBlockSize()) {
        ErrorPost(errReadChunkFile, ErrorSeverityError, "(Wrong size %u passed to ChunkFile::ReadIndexBlock)",
                  path_.c_str(), size);
        return 0;
    }
    if (!ReadAt(buffer, size, chunkfmt::kHeadersSize))
        return 0;
    chunkfmt::IndexBlockToHostOrder({buffer, size});
    return 1;
}

int ChunkFile::ReadAt(void* buffer, std::uint32_t length, std::uint32_t offset) {
    if (!file_)
        return 0;
    // The sum is made in 64 bits: offset 4294967280 plus 32 would wrap to 16 in 32 bits and pass
    // the check.
    if (std::uint64_t{offset} + length > length_) {
        ErrorPost(errUnexpectedEof, ErrorSeverityError, nullptr, path_.c_str());
        return 0;
    }
    // Others read the stream too (pictures are decoded straight from it), so its
    // position is asked, not remembered.
    if (std::ftell(file_) != static_cast<long>(offset) && std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        ErrorReport(kModule, __LINE__, "Failed to seek to position %u", offset);
        return 0;
    }
    const std::size_t got = length ? std::fread(buffer, 1, length, file_) : 0;
    // length_ dates from Open, so a file cut short since then shows up here as a short read.
    if (got != length) {
        ErrorPost(errUnexpectedEof, ErrorSeverityError, nullptr, path_.c_str());
        return 0;
    }
    return 1;
}

// Finds where body i starts by adding up the bodies before it, reading i index entries on each
// call. With two chunks of sizes 100 and 40 the bodies start at 128, the second is at 128 + 108 =
// 236, and i = 2 gives their end, 284. Returns -1 when i is above the chunk count or an entry
// can't be read.
std::int64_t ChunkFile::GetDataOffset(std::uint32_t i) {
    if (i > index_.chunkCount) {
        ErrorReport(kModule, __LINE__, "Requested index of chunk %u from file with %u chunk(s)", i, index_.chunkCount);
        return -1;
    }
    std::uint64_t offset = chunkfmt::kHeadersSize + std::uint64_t{chunkfmt::kChunkHeaderSize} * index_.chunkCount;
    const std::uint32_t savedCursor = cursor_;
    for (std::uint32_t k = 0; k < i; ++k) {
        std::uint8_t bytes[chunkfmt::kChunkHeaderSize];
        ChunkHeader header{};
        if (!ReadAt(bytes, sizeof bytes, chunkfmt::kHeadersSize + chunkfmt::kChunkHeaderSize * k) ||
            !chunkfmt::DecodeChunkHeader(bytes, header)) {
            cursor_ = savedCursor;
            return -1;
        }
        // The 8 bytes are the type and size fields, which a header's size does not count.
        offset += std::uint64_t{header.size} + 8;
    }
    cursor_ = savedCursor;
    return static_cast<std::int64_t>(offset);
}
