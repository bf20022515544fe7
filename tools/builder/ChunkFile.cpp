/*
 * Turns chunk trees into the bytes of a chunk file by way of a temporary file. EncodeChunkFile
 * first has Check validate and count the trees, then Add hands them node by node to the program's
 * writer, and the written file is read back and removed. The type table must be installed before a
 * writer is created, which the Writer constructor takes care of.
 */
#include "tools/builder/ChunkFile.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/ChunkTypes.h"
#include "Generic/Utils/MEMORY/Memory.h"

namespace builder {
namespace {

// The field includes the terminator, so 31 characters are usable.
constexpr std::size_t kNameField = 32;

// Returns the number of chunks in the subtree, the node itself included, and throws on the first
// broken rule. It runs before a writer exists, so a bad tree leaves no file.
std::size_t Check(const ChunkTree& node) {
  if (node.type.size() != 4) throw std::invalid_argument("chunk type must be four characters: " + node.type);
  if (node.name.size() >= kNameField) throw std::invalid_argument("chunk name too long: " + node.name);
  if (!node.children.empty() && !node.payload.empty())
    throw std::invalid_argument("container with a payload: " + node.name);
  // The zero test comes first to keep the remainder from dividing by zero. An empty payload
  // passes.
  if (node.recordSize == 0 || node.payload.size() % node.recordSize) {
    throw std::invalid_argument("payload of " + node.name + " is not whole records");
  }
  if (node.children.size() > 0xFFFF) throw std::invalid_argument("too many children in " + node.name);
  std::set<std::string> names;
  std::size_t count = 1;
  for (const ChunkTree& c : node.children) {
    if (!names.insert(c.name).second) throw std::invalid_argument("two chunks named " + c.name + " in " + node.name);
    count += Check(c);
  }
  return count;
}

// The program's chunk type table tells the writer how each type's payload is laid out.
void InstallTypeTableOnce() {
  // A function-local static is initialised once, even with several threads, so later writers skip
  // the installation.
  static const bool installed = [] {
    const ChunkTypeInfo* table = nullptr;
    int count = 0;
    GetChunkTypeTable(&table, &count);
    ChunkWriterInstallTypeTable(table, count);
    return true;
  }();
  (void)installed;
}

// Owns a writer for the length of one file.
struct Writer {
  // The comma operator installs the table before the writer is created. If creation fails, the
  // constructor throws and the destructor does not run on the null pointer.
  explicit Writer(const std::string& path) : w((InstallTypeTableOnce(), ChunkWriterCreate(path.c_str()))) {
    if (!w) throw std::runtime_error("cannot start the chunk writer");
  }
  ~Writer() { ChunkWriterDelete(w); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ChunkFileWriter* w;
};

void Add(ChunkFileWriter* writer, ::ChunkNode* parent, const ChunkTree& tree) {
  // Zeroed first, so a name shorter than the field ends in NUL without a terminator being copied.
  ChunkNodeInfo info{};
  std::memcpy(info.type, tree.type.data(), 4);
  std::memcpy(info.name, tree.name.data(), tree.name.size());
  if (!tree.payload.empty()) {
    info.data = MemAlloc(tree.payload.size());
    std::memcpy(info.data, tree.payload.data(), tree.payload.size());
    // The writer wants records, not bytes: 24 bytes with a recordSize of 8 count as 3.
    info.count = static_cast<std::uint32_t>(tree.payload.size() / tree.recordSize);
    info.recordSize = tree.recordSize;
  }
  ::ChunkNode* node = ChunkNodeCreate(&info);
  if (!node) {
    MemFree(info.data);  // a refused node leaves its records with the caller
    throw std::runtime_error("cannot make chunk " + tree.name);
  }
  if (!ChunkWriterAddChild(writer, parent, node)) throw std::runtime_error("cannot add chunk " + tree.name);
  // The children come after their parent has been added, as each needs the parent's node.
  for (const ChunkTree& c : tree.children) Add(writer, node, c);
}

std::filesystem::path TemporaryFile() {
  // The process id separates builders running side by side, the serial number the calls within
  // one.
  static std::atomic<int> serial{0};
  return std::filesystem::temp_directory_path() /
         ("terrox-data-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".chk");
}

}  // namespace

Bytes EncodeChunkFile(const std::vector<ChunkTree>& topLevel) {
  std::size_t count = 0;
  std::set<std::string> names;
  for (const ChunkTree& c : topLevel) {
    // Check compares only the children of a node, so the top level needs its own test for repeated
    // names.
    if (!names.insert(c.name).second) throw std::invalid_argument("two top-level chunks named " + c.name);
    count += Check(c);
  }
  if (count > 0xFFFF) throw std::invalid_argument("too many chunks for one file");

  const std::filesystem::path file = TemporaryFile();
  {
    // The inner scope ends the writer's life before the file is opened for reading.
    Writer writer(file.string());
    for (const ChunkTree& c : topLevel) Add(writer.w, nullptr, c);
    if (!ChunkWriterWrite(writer.w)) throw std::runtime_error("the chunk writer failed on " + file.string());
  }
  std::ifstream in(file, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(file);
  return bytes;
}

std::string UniqueChunkName(const std::string& wanted, std::vector<std::string>& taken) {
  auto isTaken = [&](const std::string& n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
  std::string name = wanted.substr(0, kNameField - 1);
  for (int n = 1; isTaken(name); ++n) {
    std::string suffix = std::to_string(n);
    // Each try starts from the wanted name, so "Paris1" is followed by "Paris2", not "Paris12". A
    // 31-character name keeps 30 characters before "1" and 29 before "10".
    name = wanted.substr(0, kNameField - 1 - suffix.size()) + suffix;
  }
  taken.push_back(name);
  return name;
}

}  // namespace builder
