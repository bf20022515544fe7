// The protected store of the user's secrets. No Secret Service client is built in here,
// so the store is a file of the user's own (mode 0600) in the Windows folder, or memory
// in tests. The file is rewritten whole through a temporary file and a rename, so a
// failed write leaves the old one.
#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSecretFileName = "secrets";
constexpr mode_t kOwnerOnly = 0600;

using SecretMap = std::map<std::string, std::string>;

// Overwrites a text's bytes before it is dropped, so a secret does not linger in freed memory.
void Wipe(std::string& text) {
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

struct WipedMap {
    SecretMap map;
    WipedMap() = default;
    WipedMap(const WipedMap&) = delete;
    WipedMap& operator=(const WipedMap&) = delete;
    ~WipedMap() {
        for (auto& [key, value] : map)
            Wipe(value);
    }
};

struct StoreState {
    bool memoryChosen = false;
    bool memory = false;
    WipedMap memoryStore;
};

StoreState& State() {
    static StoreState state;
    return state;
}

bool UsingMemory() {
    StoreState& s = State();
    if (!s.memoryChosen) {
        s.memoryChosen = true;
        const char* headless = std::getenv("TERROX_HEADLESS");
        s.memory = headless && *headless && std::strcmp(headless, "0") != 0;
    }
    return s.memory;
}

std::string SecretFilePath() { return platform::WindowsFolder() + "/" + kSecretFileName; }

// Keys and secrets are kept as hexadecimal, so any byte survives one text line.
std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool FromHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2)
        return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Reads the file; a missing file is an empty store. A damaged line is skipped.
bool ReadSecretFile(SecretMap& map, std::string* error) {
    const std::string path = SecretFilePath();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        if (error)
            *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(fd);
        if (error)
            *error = path + " is not a file of this user";
        return false;
    }
    if ((info.st_mode & 077) != 0)
        ::fchmod(fd, kOwnerOnly);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        const auto blank = line.find(' ');
        std::string key, value;
        if (blank != std::string_view::npos && FromHex(line.substr(0, blank), key) &&
            FromHex(line.substr(blank + 1), value))
            map[key] = std::move(value);
        Wipe(value);
        start = end + 1;
    }
    Wipe(text);
    return true;
}

bool WriteSecretFile(const SecretMap& map, std::string* error) {
    std::string text;
    for (const auto& [key, value] : map)
        text += ToHex(key) + ' ' + ToHex(value) + '\n';
    const bool written = platform::detail::WriteHostFileAtomically(
        SecretFilePath(), {reinterpret_cast<const BYTE*>(text.data()), text.size()}, error, kOwnerOnly);
    Wipe(text);
    return written;
}

} // namespace

namespace platform {

SecretStoreKind CurrentSecretStore() { return UsingMemory() ? SecretStoreKind::Memory : SecretStoreKind::UserFile; }

void UseMemorySecretStore(bool on) {
    StoreState& s = State();
    s.memoryChosen = true;
    s.memory = on;
    for (auto& [key, value] : s.memoryStore.map)
        Wipe(value);
    s.memoryStore.map.clear();
}

bool StoreSecret(const std::string& key, std::string_view secret, std::string* error) {
    if (UsingMemory()) {
        State().memoryStore.map[key] = std::string(secret);
        return true;
    }
    WipedMap store;
    if (!ReadSecretFile(store.map, error))
        return false;
    store.map[key] = std::string(secret);
    return WriteSecretFile(store.map, error);
}

bool LoadSecret(const std::string& key, std::string& secret) {
    if (UsingMemory()) {
        const auto& map = State().memoryStore.map;
        const auto it = map.find(key);
        if (it == map.end())
            return false;
        secret = it->second;
        return true;
    }
    WipedMap store;
    if (!ReadSecretFile(store.map, nullptr))
        return false;
    const auto it = store.map.find(key);
    if (it == store.map.end())
        return false;
    secret = it->second;
    return true;
}

bool DeleteSecret(const std::string& key, std::string* error) {
    if (UsingMemory()) {
        auto& map = State().memoryStore.map;
        if (const auto it = map.find(key); it != map.end()) {
            Wipe(it->second);
            map.erase(it);
        }
        return true;
    }
    WipedMap store;
    if (!ReadSecretFile(store.map, error))
        return false;
    const auto it = store.map.find(key);
    if (it == store.map.end())
        return true;
    Wipe(it->second);
    store.map.erase(it);
    return WriteSecretFile(store.map, error);
}

} // namespace platform
