// Random-access reading of an untrusted file or memory block. Readers ask for exact
// byte ranges; a range that is not wholly inside the source fails instead of reading
// short, so no reader ever sees bytes past the end.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::media {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Fills `out` with the bytes at `offset`; false when they are not all there.
    virtual bool readAt(std::uint64_t offset, std::span<BYTE> out) const = 0;
};

// Opens a file by a program path (see HostPath in kernel.h).
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);
// A source over a copy of `bytes` (tests and the fuzzer).
std::unique_ptr<ByteSource> MemorySource(std::vector<BYTE> bytes);

} // namespace platform::media
