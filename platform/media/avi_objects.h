// The reference-counted objects behind PAVIFILE and PAVISTREAM, and the registry that
// lets the flat calls refuse pointers that are not live objects.
#pragma once

#include "platform/media/avi_container.h"

#include <memory>

struct AviFileObject {
    ULONG refs = 1;
    std::shared_ptr<const platform::media::AviContainer> avi;
};

struct AviStreamObject {
    ULONG refs = 1;
    std::shared_ptr<const platform::media::AviContainer> avi;
    std::size_t index = 0;
    const platform::media::AviStreamData& data() const { return avi->streams()[index]; }
};

namespace platform::media {

// Live objects of each kind; a pointer not registered is a bad handle.
bool IsLiveFile(const AviFileObject* f);
bool IsLiveStream(const AviStreamObject* s);
void RegisterStream(AviStreamObject* s);
void UnregisterStream(AviStreamObject* s);

// Opens an AVI file read from `source` (AVIFileOpen over a file; tests and the fuzzer
// over memory).
HRESULT OpenAviFile(std::unique_ptr<ByteSource> source, PAVIFILE* ppfile);

} // namespace platform::media
