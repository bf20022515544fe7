// Writer nodes, the writer's tree and the flat writer functions. Writing the file is in
// ChunkWriterWrite.cpp.
#include "Generic/Chunk/ChunkWriter.h"

#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkIO.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/ChunkWriterState.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Builds a tree of nodes in memory and works out the sizes that the writing code puts in the file.
// The flat functions take pointers that may be null and pass the work to the writer or the node. A
// node is filled from an info record or from a loaded chunk, then linked below a parent, and its
// header is computed from the tree when asked. The type table has to be installed before records
// are given to a node, and the manager has to be set before chunks are copied. Nodes linked in the
// tree belong to the writer; a node that is not linked belongs to its caller.
constexpr char kModule[] = "Generic/Chunk/CHUNKWRI";
// Counted without the NUL: a path of 259 characters is taken, one of 260 is refused and the old
// path stays.
constexpr std::size_t kMaxWriterPath = 259;

// A name field as a key: up to its NUL or its 32 characters.
std::string_view NameView(const char* name) { return {name, strnlen(name, chunkfmt::kNameSize)}; }
std::string NameKey(const char* name) { return std::string(NameView(name)); }

// Up to this many children a node finds a name by looking at each child; past it, a
// node keeps a set of its children's names. Most nodes have one or two children (a pin
// has its text and picture), and a set of their own would cost more than it saves.
constexpr std::uint32_t kChildrenScanned = 8;

// Erases through the iterator so that one entry goes. Erasing by key would drop all equal names,
// and siblings can share a name because SetName looks at the node's own children, not at its
// siblings.
void DropName(std::unordered_multiset<std::string>& names, const char* name) {
    if (const auto at = names.find(NameKey(name)); at != names.end())
        names.erase(at);
}

// Fills a node from an info record: options, then the payload (a path or records), then
// type, flags, id and name.
int ApplyInfo(ChunkNode* node, const ChunkNodeInfo& info) {
    // Options and type are stored before the payload is tried, so a refused call can leave them
    // changed. A path wins over records when both are given.
    node->options = info.options;
    std::memcpy(node->type, info.type, 4);
    if (info.path && *info.path) {
        if (!node->SetPath(info.path))
            return 0;
    } else {
        // The row tells whether the payload starts with a record count. Without records a missing
        // row is accepted, since a node that will get children needs none.
        const ChunkTypeInfo* row = chunkwriter::LookupInstalledType(info.type);
        if (info.data && !row) {
            ErrorReport(kModule, __LINE__, "Chunk type %c%c%c%c is not in the chunk type table", info.type[0],
                        info.type[1], info.type[2], info.type[3]);
            return 0;
        }
        if (!node->SetData(info.data, info.count, info.recordSize, row && row->countPrefix))
            return 0;
    }
    // The low 16 bits are dropped because Header fills them from the real number of children:
    // 0x00010005 is kept as 0x00010000.
    node->flags = info.flags & ~chunkfmt::kChildCountMask;
    node->id = info.id;
    char name[chunkfmt::kNameSize];
    // A name that fills its field has no NUL, so its length is bounded by the field size before it
    // is copied.
    chunkfmt::SetHeaderName(name, std::string_view(info.name, strnlen(info.name, chunkfmt::kNameSize)));
    return node->SetName(name);
}

} // namespace

// ---- Nodes.

ChunkNode::ChunkNode() = default;

// Frees the node's own records and nothing else: children are deleted by DeleteNodeTree, and a
// source chunk is not owned.
ChunkNode::~ChunkNode() {
    if (data)
        MemFree(data);
}

// A node has one payload, so setting records clears the path and the source. On a refusal nothing
// has changed and the caller still owns the records.
int ChunkNode::SetData(void* records, std::uint32_t recordCount, std::uint32_t bytesPerRecord, bool prefix) {
    if (firstChild) {
        ErrorReport(kModule, __LINE__, "Can't add data to a container chunk");
        return 0;
    }
    // Handing in the block the node already holds is allowed, for example to change its count;
    // freeing it then would leave data dangling.
    if (data && data != records)
        MemFree(data);
    data = records;
    // Null records force count and size to zero but keep the prefix, so such a node still has a
    // payload of four bytes, a zero count.
    count = records ? recordCount : 0;
    recordSize = records ? bytesPerRecord : 0;
    countPrefix = prefix;
    path.clear();
    pathLength = 0;
    source = nullptr;
    return 1;
}

// Opens the file just to measure it; the contents are read when the tree is written. On failure
// the path is emptied and 0 returned, while records set earlier stay in place, as they are freed
// only after the file was measured.
int ChunkNode::SetPath(const char* file) {
    source = nullptr;
    path = file ? file : "";
    std::FILE* stream = chunkio::Open(path, "rb");
    const std::int64_t length = chunkio::Length(stream);
    if (stream)
        std::fclose(stream);
    // The largest length accepted is 0x7FFFFFFF, or 2147483647 bytes.
    if (!stream || length < 0 || length > 0x7FFFFFFF) {
        ErrorReport(kModule, __LINE__, "File \"%s\" not found", path.c_str());
        path.clear();
        pathLength = 0;
        return 0;
    }
    pathLength = static_cast<std::uint64_t>(length);
    if (data) {
        MemFree(data);
        data = nullptr;
    }
    count = recordSize = 0;
    countPrefix = false;
    return 1;
}

// Only the pointer and the length are kept. No hold on the chunk is taken here; the write takes
// one while it copies the payload.
void ChunkNode::SetSource(Chunk* chunk, std::uint32_t dataLength) {
    source = chunk;
    sourceLength = dataLength;
}

// Null counts as the empty name. The set answers when there is one, otherwise the children are
// compared one by one.
bool ChunkNode::HasChildNamed(const char* text) const {
    const std::string_view key = NameView(text ? text : "");
    if (childNames_)
        return childNames_->names.count(std::string(key)) != 0;
    for (const ChunkNode* child = firstChild; child; child = child->nextSibling)
        if (NameView(child->name) == key)
            return true;
    return false;
}

// With children "Pin" and "Pin1", the base "Pin" gives "Pin2". The name is not reserved: asking
// again before a child with it is added gives the same answer.
std::string ChunkNode::UniqueChildName(const std::string& base) const {
    if (!HasChildNamed(base.c_str()))
        return base;
    unsigned first = 1;
    // A node with a name set resumes from the counter stored for this base, and try_emplace leaves
    // an existing counter alone. A node without one counts from 1 in a local variable.
    unsigned& counter = childNames_ ? childNames_->uniqueFrom.try_emplace(base, 1).first->second : first;
    for (;; ++counter) {
        const std::string digits = std::to_string(counter);
        // 28 characters leave room for three digits; longer counters take more.
        const std::size_t keep =
            std::min(base.size(), std::min<std::size_t>(28, chunkfmt::kMaxNameLength - digits.size()));
        // A base of 30 characters with counter 7 is cut to 28 and becomes a name of 29. The cut
        // name is tested again, since another base may shorten to the same text.
        std::string candidate = base.substr(0, keep) + digits;
        if (!HasChildNamed(candidate.c_str()))
            return candidate;
    }
}

int ChunkNode::SetName(const char* text) {
    if (HasChildNamed(text))
        return 0;
    ChildNames* siblings = parent ? parent->childNames_.get() : nullptr;
    // The old name has to leave the set before the field is overwritten, because it is looked up
    // by that field. The counters go too: the name given up may carry a number below them, which
    // they would skip.
    if (siblings) {
        DropName(siblings->names, name);
        siblings->uniqueFrom.clear();
    }
    chunkfmt::SetHeaderName(name, text ? text : "");
    // Inserted from the stored field, not from the text passed in, so the set matches what later
    // lookups read from the node.
    if (siblings)
        siblings->names.insert(NameKey(name));
    return 1;
}

// All checks come before the first link is changed, so a refused child is untouched and still
// belongs to the caller.
int ChunkNode::AddChild(ChunkNode* child) {
    if (data || !path.empty() || source) {
        ErrorReport(kModule, __LINE__, "Can't add children to a content chunk");
        return 0;
    }
    if (HasChildNamed(child->name)) {
        ErrorShow(errFreeText, ErrorSeverityError, "'%s' below '%s'",
                  "There is already a chunk with name: ", child->name, name);
        return 0;
    }
    // The child count is written in 16 bits of the flags, so a node can't have more children than
    // fit there.
    if (childCount_ >= chunkfmt::kMaxChunks) {
        ErrorReport(kModule, __LINE__, "Added more than 0xffff children to node!");
        return 0;
    }
    (lastChild_ ? lastChild_->nextSibling : firstChild) = child;
    // The new child was linked behind the old last one, or as the first when the list was empty.
    // Children therefore keep the order in which they were added, which is also their order in the
    // file.
    lastChild_ = child;
    child->nextSibling = nullptr;
    child->parent = this;
    ++childCount_;
    if (childNames_) {
        childNames_->names.insert(NameKey(child->name));
    } else if (childCount_ > kChildrenScanned) {
        // Reached with the ninth child, which is already linked, so the loop takes its name as
        // well. The set is kept even if the number of children later falls to eight or fewer.
        childNames_ = std::make_unique<ChildNames>();
        for (const ChunkNode* c = firstChild; c; c = c->nextSibling)
            childNames_->names.insert(NameKey(c->name));
    }
    return 1;
}

// Unlinks the child without deleting it; the caller owns it afterwards. The link variable points
// at the pointer that leads to the child, so the first child and a later one are handled alike.
int ChunkNode::RemoveChild(ChunkNode* child) {
    ChunkNode* before = nullptr;
    ChunkNode** link = &firstChild;
    while (*link && *link != child) {
        before = *link;
        link = &(*link)->nextSibling;
    }
    if (!*link) {
        ErrorReport(kModule, __LINE__, "Attempt to remove node which isn't a child");
        return 0;
    }
    *link = child->nextSibling;
    // Removing C from A, B, C makes B the last child; removing an only child makes it null, and
    // the next AddChild starts the list again.
    if (lastChild_ == child)
        lastChild_ = before;
    --childCount_;
    if (childNames_) {
        DropName(childNames_->names, child->name);
        // If "Pin1" to "Pin3" were taken and "Pin1" goes, a stored counter of 4 would miss the
        // freed name.
        childNames_->uniqueFrom.clear();
    }
    child->nextSibling = nullptr;
    child->parent = nullptr;
    return 1;
}

// The kinds of payload are tested in the same order as when the body is written. If the two orders
// differed, the sizes in the headers would not match the bytes that follow them.
std::uint64_t ChunkNode::PayloadLength() const {
    if (source)
        return sourceLength;
    // Multiplied in 64 bits, as a 32-bit product could wrap. Three records of 20 bytes with a
    // prefix give 64.
    if (data)
        return std::uint64_t{count} * recordSize + (countPrefix ? 4 : 0);
    // Bit 0 of the options adds one zero byte after the file's contents, so a file of 100 bytes
    // counts as 101.
    if (!path.empty())
        return pathLength + (options & 1);
    return countPrefix ? 4 : 0;
}

// A container with two leaves of 10 and 20 payload bytes has 40 + (8 + 50) + (8 + 60) = 166. The
// subtree is walked on each call.
std::uint64_t ChunkNode::Size() const {
    if (!firstChild)
        return chunkfmt::kSizeFieldBase + PayloadLength();
    std::uint64_t size = chunkfmt::kSizeFieldBase;
    for (const ChunkNode* c = firstChild; c; c = c->nextSibling)
        size += chunkfmt::kChunkHeaderSize - chunkfmt::kSizeFieldBase + c->Size();
    return size;
}

std::uint16_t ChunkNode::ChildCount() const {
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(childCount_, chunkfmt::kMaxChunks));
}

ChunkHeader ChunkNode::Header() const {
    ChunkHeader header{};
    std::memcpy(header.type, type, 4);
    // A size that does not fit in 32 bits is held at the largest value instead of wrapping to a
    // small one.
    header.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(Size(), 0xFFFFFFFFu));
    header.id = id;
    // With kept flags of 0x00020000 and three children the result is 0x00020003.
    header.flags = (flags & ~chunkfmt::kChildCountMask) | ChildCount();
    std::memcpy(header.name, name, chunkfmt::kNameSize);
    return header;
}

void DeleteNodeTree(ChunkNode* node) {
    if (!node)
        return;
    ChunkNode* child = node->firstChild;
    while (child) {
        // The sibling link is read first, because the child is gone after the call.
        ChunkNode* next = child->nextSibling;
        DeleteNodeTree(child);
        child = next;
    }
    delete node;
}

// ---- The writer's tree.

ChunkFileWriter::ChunkFileWriter(const char* file) : path(file ? file : ""), root(new ChunkNode) {
    // The root has no header in the file: writing starts at its children and uses the root for
    // their count.
    std::memcpy(root->type, "ROOT", 4);
}

ChunkFileWriter::~ChunkFileWriter() { DeleteNodeTree(root); }

namespace {
// Unlinks the nodes from the bottom up without deleting them. Each ends without parent or
// siblings, so it can be added to a tree again.
void Detach(ChunkNode* node) {
    while (ChunkNode* child = node->firstChild) {
        Detach(child);
        node->RemoveChild(child);
    }
}
} // namespace

// Forgets the manager too, so it has to be set again before chunks are copied or written. The path
// and the root node stay.
void ChunkFileWriter::Reset() {
    manager = nullptr;
    Detach(root);
}

int ChunkFileWriter::AddChild(ChunkNode* parentNode, ChunkNode* child) {
    if (!child)
        return 0;
    // A node has one sibling link, so linking it below a second parent would break the first
    // parent's list.
    if (child->parent) {
        ErrorReport(kModule, __LINE__, "Attempt to add a node that already has a parent");
        return 0;
    }
    return (parentNode ? parentNode : root)->AddChild(child);
}

void ChunkFileWriter::DeleteNode(ChunkNode* node) {
    if (!node)
        node = root;
    if (node == root) {
        // The root stays: its children go.
        while (ChunkNode* child = root->firstChild) {
            root->RemoveChild(child);
            DeleteNodeTree(child);
        }
        return;
    }
    // Unlinked before it is deleted, or the parent would keep a pointer to freed memory.
    if (node->parent)
        node->parent->RemoveChild(node);
    DeleteNodeTree(node);
}

// Adds a node for the chunk, then calls itself for the children with that node as their parent.
// Without a parent the new node replaces the root.
int ChunkFileWriter::CopyChunkTree(Chunk* chunk, ChunkNode* parentNode) {
    ChunkNode* node = ChunkNodeCreateFromChunk(manager, chunk);
    if (!node) {
        ErrorReport(kModule, __LINE__, "Got back NULL chunk node");
        return 0;
    }
    if (!parentNode) {
        // The old tree goes here, so node pointers taken from it earlier are no longer valid.
        DeleteNodeTree(root);
        root = node;
    } else if (!AddChild(parentNode, node)) {
        DeleteNodeTree(node);
        return 0;
    }
    for (Chunk* c = chunk->GetChildByIndex(0); c; c = c->GetNextSibling())
        if (!CopyChunkTree(c, node))
            break;
    return 1;
}

std::uint32_t ChunkFileWriter::NodeCount() const {
    std::uint32_t n = 0;
    for (const ChunkNode* c = root->firstChild; c;) {
        ++n;
        // Preorder walk without recursion.
        if (c->firstChild) {
            c = c->firstChild;
            continue;
        }
        // Climbs from a last child until a node has a next sibling or is a top-level node. For A
        // with children B and C, followed by D, the walk goes from C up to A and on to D, counting
        // four.
        while (c && !c->nextSibling && c->parent != root)
            c = c->parent;
        c = c ? c->nextSibling : nullptr;
    }
    return n;
}

// For one leaf with 10 payload bytes the root size is 98 and the index 56, so the result is 98 +
// 56 + 32 = 186. The file itself has 138 bytes.
std::uint32_t ChunkFileWriter::FileSize() const {
    // Root size + index size + 32, as the free-space check expects: the file's length + 48.
    const std::uint64_t index = 8 + std::uint64_t{chunkfmt::kChunkHeaderSize} * NodeCount();
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(root->Size() + index + chunkfmt::kHeadersSize, 0xFFFFFFFFu));
}

// ---- The flat writer functions.

ChunkFileWriter* ChunkWriterCreate(const char* path) {
    auto* writer = new ChunkFileWriter(path);
    writer->Reset();
    return writer;
}

ChunkFileWriter* ChunkWriterCreateFromChunk(const char* path, ChunkManager* manager, Chunk* chunk) {
    auto* writer = new ChunkFileWriter(path);
    // Set before the copy, which reads the chunks through the manager.
    writer->manager = manager;
    if (chunk)
        writer->CopyChunkTree(chunk, nullptr);
    return writer;
}

int ChunkWriterSetPath(ChunkFileWriter* writer, const char* path) {
    if (!writer || !path || std::strlen(path) > kMaxWriterPath)
        return 0;
    writer->path = path;
    return 1;
}

void ChunkWriterSetManager(ChunkFileWriter* writer, ChunkManager* manager) {
    if (writer)
        writer->manager = manager;
}
ChunkManager* ChunkWriterGetManager(ChunkFileWriter* writer) { return writer ? writer->manager : nullptr; }
ChunkNode* ChunkWriterGetRoot(ChunkFileWriter* writer) { return writer ? writer->root : nullptr; }

void ChunkWriterReset(ChunkFileWriter* writer) {
    if (writer)
        writer->Reset();
}

int ChunkWriterDelete(ChunkFileWriter* writer) {
    delete writer;
    return 1;
}

// The table is shared by all writers and is not copied, so it has to stay in memory as long as
// types are looked up.
int ChunkWriterSetTypeTable(const ChunkTypeInfo* table, int count) {
    chunkwriter::InstallTypeTable(table, count);
    return 1;
}
int ChunkWriterInstallTypeTable(const ChunkTypeInfo* table, int count) { return ChunkWriterSetTypeTable(table, count); }

std::uint32_t ChunkWriterGetFileSize(ChunkFileWriter* writer) { return writer ? writer->FileSize() : 0; }

// The buffer needs room for kMaxNameLength characters and a NUL. With neither parent nor writer
// the name comes back cut to that length but without a search.
int ChunkWriterMakeUniqueName(ChunkFileWriter* writer, ChunkNode* parent, const char* name, char* out) {
    const ChunkNode* scope = parent ? parent : (writer ? writer->root : nullptr);
    const std::string base(name ? name : "", strnlen(name ? name : "", chunkfmt::kMaxNameLength));
    const std::string candidate = scope ? scope->UniqueChildName(base) : base;
    std::memcpy(out, candidate.c_str(), candidate.size() + 1);
    return 1;
}

ChunkNode* ChunkNodeCreate(const ChunkNodeInfo* info) {
    if (!info)
        return nullptr;
    auto* node = new ChunkNode;
    if (!ApplyInfo(node, *info)) {
        node->data = nullptr; // refused: the caller keeps its records
        delete node;
        return nullptr;
    }
    // Set last, because SetData and SetPath both clear the source.
    node->source = info->source;
    return node;
}

// Returns a node even when there is no manager or the chunk can't be held; it is then blank,
// without type, name or source.
ChunkNode* ChunkNodeCreateFromChunk(ChunkManager* manager, Chunk* chunk) {
    auto* node = new ChunkNode;
    if (!manager) {
        ErrorReport(kModule, __LINE__, "Chunk manager NULL in ChunkNode ctor.");
        return node;
    }
    // The chunk is read between this call and ReleaseChunk. The hold does not last until the
    // write, which takes its own.
    if (!manager->HoldChunk(chunk)) {
        ErrorReport(kModule, __LINE__, "Failed to hold chunk in ChunkNode ctor.");
        return node;
    }
    if (const char* type = chunk->GetType())
        std::memcpy(node->type, type, 4);
    node->id = chunk->GetHeaderID();
    node->flags = chunk->GetHeaderFlags() & ~chunkfmt::kChildCountMask;
    char name[chunkfmt::kNameSize] = {};
    if (!chunk->GetChunkData() || !chunk->GetChunkData()->GetName(name, sizeof name))
        ErrorReport(kModule, __LINE__, "Failed to get chunk name");
    // Stored directly instead of through SetName: a new node has neither children to clash with
    // nor a parent whose name set would need updating.
    chunkfmt::SetHeaderName(node->name, name);
    // Containers are copied as their children; only a leaf carries the chunk's payload.
    if (chunk->GetChildCount() == 0)
        node->SetSource(chunk, chunk->GetDataLength());
    manager->ReleaseChunk(chunk);
    return node;
}

int ChunkNodeSetInfo(ChunkNode* node, const ChunkNodeInfo* info) {
    if (!node || !info)
        return 0;
    return ApplyInfo(node, *info);
}

// The data and path pointers still belong to the node and are valid only until it is changed or
// deleted. A node without a path gives an empty string, not null.
int ChunkNodeGetInfo(ChunkNode* node, ChunkNodeInfo* info) {
    if (!node || !info)
        return 0;
    *info = ChunkNodeInfo{};
    std::memcpy(info->type, node->type, 4);
    info->size = static_cast<std::uint32_t>(std::min<std::uint64_t>(node->Size(), 0xFFFFFFFFu));
    info->id = node->id;
    // These flags include the child count; it is masked off again if the record is passed to
    // ChunkNodeSetInfo.
    info->flags = node->Header().flags;
    std::memcpy(info->name, node->name, chunkfmt::kNameSize);
    info->data = node->data;
    info->path = node->path.c_str();
    info->count = node->count;
    info->recordSize = node->recordSize;
    info->options = node->options;
    info->source = node->source;
    return 1;
}

int ChunkWriterAddChild(ChunkFileWriter* writer, ChunkNode* parent, ChunkNode* child) {
    return writer ? writer->AddChild(parent, child) : 0;
}

int ChunkWriterDeleteNode(ChunkFileWriter* writer, ChunkNode* node) {
    // Needed because the writer's DeleteNode takes null to mean the root, so passing it on would
    // delete the whole tree.
    if (!node) {
        ErrorReport(kModule, __LINE__, "Attempt to delete NULL child");
        return 0;
    }
    if (writer)
        writer->DeleteNode(node);
    else
        DeleteNodeTree(node);
    return 1;
}

ChunkNode* ChunkNodeGetFirstChild(ChunkNode* node) { return node ? node->firstChild : nullptr; }
ChunkNode* ChunkNodeGetNextSibling(ChunkNode* node) { return node ? node->nextSibling : nullptr; }
ChunkNode* ChunkNodeGetParent(ChunkNode* node) { return node ? node->parent : nullptr; }
