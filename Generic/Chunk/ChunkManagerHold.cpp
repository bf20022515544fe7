// Holding and releasing chunks, and the lists of open and closed chunk files. Holding a
// chunk holds its file's owner chunk too (once per held chunk of the file), which keeps
// the file open and loaded; releasing the last one makes the file closable.
#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include <algorithm>
#include <limits>

namespace {
constexpr char kModule[] = "Generic/Chunk/CHUNKMGR";
// A link may lead to a link, and so on, this many times.
constexpr std::size_t kMaxLinkChain = 16;
} // namespace

int ChunkManager::HoldChunk(Chunk* chunk) {
    if (!chunk)
        return 0;
    if (!chunk->GetChunkData() && !ReloadChunk(chunk))
        return 0;
    Chunk* fileChunk = FileChunkOf(chunk);
    for (const Chunk* c : {chunk, fileChunk})
        if (c && c->HoldCount() == std::numeric_limits<std::int16_t>::max()) {
            ErrorReport(kModule, __LINE__, "Chunk %s is held too many times", c->NameText());
            return 0;
        }
    ProtectChunk guard(this, chunk);
    if (fileChunk && (chunk == fileChunk || chunk->HoldCount() == 0)) {
        if (!OpenFileOfChunk(fileChunk) || !fileChunk->Hold())
            return 0;
    }
    if (chunk != fileChunk)
        chunk->Hold();
    if (IsLinkChunk(chunk) && !HoldLink(chunk)) {
        ReleaseChunk(chunk);
        return 0;
    }
    return 1;
}

// Resolves a held link to its target and holds the target once for as long as the link
// is held. A target that cannot be found leaves the link unresolved; a chain of links
// that comes back to itself is refused.
int ChunkManager::HoldLink(Chunk* chunk) {
    auto* link = static_cast<HRefChunk*>(chunk);
    if (link->Target())
        return 1;
    const std::string path = link->LinkPath();
    if (path.empty()) {
        // Links come from files users exchange: a bad one is reported, it never ends the program.
        ErrorPost(errBlank, ErrorSeverityError, "HREF chunk has no reference.");
        return 0;
    }
    linkStack_.push_back(link);
    if (Chunk* target = GetChunkAnyType(link, path.c_str(), nullptr)) {
        const bool cycle = std::find(linkStack_.begin(), linkStack_.end(), target) != linkStack_.end();
        if (cycle || linkStack_.size() > kMaxLinkChain)
            ErrorPost(errBlank, ErrorSeverityError, "The link %s leads back to itself or through too many links.",
                      link->NameText());
        else if (HoldChunk(target))
            link->SetTarget(target);
    }
    linkStack_.pop_back();
    return 1;
}

int ChunkManager::ReleaseChunk(Chunk* chunk) {
    if (!chunk || !chunk->GetChunkData()) {
        ErrorReport(kModule, __LINE__, "Attempt to release unloaded chunk");
        return 0;
    }
    Chunk* fileChunk = FileChunkOf(chunk);
    if (chunk->HoldCount() <= 0) {
        // Releasing more than was held would take holds of other chunks of the file.
        ErrorReport(kModule, __LINE__, "Chunk %s released when not held.", chunk->NameText());
        return 0;
    }
    int result = 1;
    if (chunk != fileChunk)
        result = chunk->Release();
    if (result && fileChunk && (chunk == fileChunk || chunk->HoldCount() == 0) && fileChunk->HoldCount() > 0) {
        result = fileChunk->Release();
        if (fileChunk->HoldCount() == 0)
            MarkFileClosable(fileChunk);
    }
    if (auto* link = dynamic_cast<HRefChunk*>(chunk); link && chunk->HoldCount() == 0)
        if (Chunk* target = link->Target()) {
            link->SetTarget(nullptr);
            if (!ReleaseChunk(target))
                result = 0;
        }
    return result;
}

int ChunkManager::ReopenFileOf(Chunk* chunk) {
    Chunk* fileChunk = FileChunkOf(chunk);
    return fileChunk ? OpenFileOfChunk(fileChunk) : 0;
}

int ChunkManager::LoadChunkBelow(Chunk* chunk, const char (*types)[4], std::uint16_t n) {
    if (!chunk)
        return 0;
    if (ChunkTypeInList(chunk->GetType(), types, n)) {
        if (chunk->HoldCount() > 0) {
            ErrorReport(kModule, __LINE__, "Held chunks may not be loaded using LoadChunkBelow.");
            return 0;
        }
        if (!HoldChunk(chunk))
            return 0;
    }
    for (Chunk* c = chunk->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!LoadChunkBelow(c, types, n)) {
            for (Chunk* done = chunk->GetFirstChild(); done != c; done = done->GetNextSibling())
                ReleaseChunkBelow(done, types, n);
            if (ChunkTypeInList(chunk->GetType(), types, n))
                ReleaseChunk(chunk);
            return 0;
        }
    }
    return 1;
}

int ChunkManager::LoadChunkAndDataBelow(Chunk* chunk, const char (*types)[4], std::uint16_t n) {
    return LoadChunkBelow(chunk, types, n) && chunk->LoadDataBelow(types, n);
}

int ChunkManager::ReleaseChunkBelow(Chunk* chunk, const char (*types)[4], std::uint16_t n) {
    if (!chunk)
        return 0;
    for (Chunk* c = chunk->GetFirstChild(); c; c = c->GetNextSibling())
        if (!ReleaseChunkBelow(c, types, n))
            return 0;
    if (ChunkTypeInList(chunk->GetType(), types, n) && chunk->HoldCount() > 0) {
        if (chunk->GetChunkData())
            chunk->GetChunkData()->DropPayload();
        return ReleaseChunk(chunk);
    }
    return 1;
}

// ---- Open and loaded files.

int ChunkManager::OpenFileOfChunk(Chunk* fileChunk) {
    ChunkFile* file = fileChunk->GetChunkData() ? fileChunk->GetChunkData()->chunkFile : nullptr;
    if (!file) {
        ErrorReport(kModule, __LINE__, "Unable to find chunk of file");
        return 0;
    }
    if (file->IsOpen()) {
        if (file != lastOpened_) {
            openFiles_.erase(std::remove(openFiles_.begin(), openFiles_.end(), file), openFiles_.end());
            AddToOpenFileList(file);
        }
    } else {
        auto it = std::find(closedFiles_.begin(), closedFiles_.end(), file);
        if (!file->Open())
            return 0; // it stays in the closed list
        if (it != closedFiles_.end())
            closedFiles_.erase(it);
        AddToOpenFileList(file);
    }
    file->closable = false;
    return 1;
}

void ChunkManager::AddToOpenFileList(ChunkFile* file) {
    while (openFiles_.size() >= maxOpenFiles_ && CloseOldestOpenFile()) {
    }
    openFiles_.push_back(file);
    lastOpened_ = file;
}

void ChunkManager::AddToChunkFileList(ChunkFile* file) {
    while (closedFiles_.size() >= fileListSize_) {
        auto it = std::find_if(closedFiles_.begin(), closedFiles_.end(),
                               [this](ChunkFile* f) { return f->closable && !IsProtected(f); });
        if (it == closedFiles_.end()) {
            ++fileListSize_; // every loaded file is in use: the list grows instead
            break;
        }
        if (!UnloadChunkFile(*it)) {
            ErrorShowPending();
            break;
        }
    }
    closedFiles_.push_back(file);
}

int ChunkManager::CloseOldestOpenFile() {
    if (openFiles_.empty())
        return 0;
    ChunkFile* oldest = openFiles_.front();
    openFiles_.erase(openFiles_.begin());
    oldest->Close();
    if (oldest == lastOpened_)
        lastOpened_ = nullptr;
    AddToChunkFileList(oldest);
    return 1;
}

int ChunkManager::MarkFileClosable(Chunk* fileChunk) {
    ChunkFile* file = fileChunk->GetChunkData() ? fileChunk->GetChunkData()->chunkFile : nullptr;
    if (!file) {
        ErrorReport(kModule, __LINE__, "Unable to find chunk of file");
        return 0;
    }
    file->closable = true;
    return 1;
}
