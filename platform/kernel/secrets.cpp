// The protected store of the user's secrets. Where the desktop's keyring answers on the
// session bus (the freedesktop Secret Service, through libsecret), every secret lives
// there under a schema of the program's own whose one attribute names the key. Where none
// answers, secrets are held in memory for this run only: nothing is ever written to a
// file. Each keyring call runs on a main context of its own, bounded in time unless the
// keyring is showing its own unlock prompt.
#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <libsecret/secret.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kLegacyFileName = "secrets";
constexpr const char* kSchemaName = "org.terrox.Secret";
constexpr const char* kKeyAttribute = "key";
constexpr const char* kPromptInterface = "org.freedesktop.Secret.Prompt";
constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr unsigned kDefaultTimeoutMs = 5000;
constexpr guint kClockTickMs = 20;

using SecretMap = std::map<std::string, std::string>;

// Overwrites bytes that held a secret, so it does not linger in freed memory.
void WipeBytes(char* bytes, std::size_t size) {
    volatile char* p = bytes;
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void Wipe(std::string& text) {
    WipeBytes(text.data(), text.size());
    text.clear();
}

struct WipedMap {
    SecretMap map;
    WipedMap() = default;
    WipedMap(const WipedMap&) = delete;
    WipedMap& operator=(const WipedMap&) = delete;
    ~WipedMap() { clear(); }
    void clear() {
        for (auto& [key, value] : map)
            Wipe(value);
        map.clear();
    }
};

unsigned gTimeoutMs = kDefaultTimeoutMs;
void (*gCallHook)() = nullptr;

// ---- The `secrets` file of earlier versions: one line per key, "<hex key> <hex secret>".

std::string LegacyFilePath() { return platform::WindowsFolder() + "/" + kLegacyFileName; }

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

// Reads the file when there is one of this user's; a damaged line is skipped.
bool ReadLegacyFile(SecretMap& map) {
    const int fd = ::open(LegacyFilePath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(fd);
        return false;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    WipeBytes(buffer, sizeof buffer);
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
            map[key] = value;
        Wipe(value);
        start = end + 1;
    }
    Wipe(text);
    return true;
}

// Overwrites the file's bytes on disk with zeros before removing it.
void DestroyLegacyFile() {
    const std::string path = LegacyFilePath();
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            const std::vector<char> zeros(static_cast<std::size_t>(info.st_size), 0);
            std::size_t done = 0;
            while (done < zeros.size()) {
                const ssize_t n = ::write(fd, zeros.data() + done, zeros.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            ::fsync(fd);
        }
        ::close(fd);
    }
    ::unlink(path.c_str());
}

// ---- The desktop's keyring.

const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = kSchemaName;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = kKeyAttribute;
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

struct GErrorText {
    GError* error = nullptr;
    ~GErrorText() {
        if (error)
            g_error_free(error);
    }
    std::string text() const { return error ? error->message : "no reason given"; }
};

// The attribute table that names one key. Keys are the program's texts (Windows-1252);
// D-Bus takes UTF-8.
struct Attributes {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
    explicit Attributes(const std::string& key) {
        const std::string utf8 = platform::AnsiToUtf8(key);
        g_hash_table_insert(table, const_cast<char*>(kKeyAttribute), g_strdup(utf8.c_str()));
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

class Keyring {
public:
    // Null when no session bus or no Secret Service answers.
    static std::unique_ptr<Keyring> Open() {
        GErrorText failure;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure.error);
        if (!bus)
            return nullptr;
        // The program does not end when the desktop's bus goes away.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        std::unique_ptr<Keyring> keyring(new Keyring(bus));
        std::string error;
        if (!keyring->ensureService(&error))
            return nullptr;
        return keyring;
    }

    ~Keyring() {
        dropService();
        g_dbus_connection_remove_filter(bus_, filter_);
        g_object_unref(bus_);
        // Sources a cancelled call left behind are dispatched and freed.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_unref(context_);
    }
    Keyring(const Keyring&) = delete;
    Keyring& operator=(const Keyring&) = delete;

    bool store(const std::string& key, std::string_view secret, std::string_view label, std::string* error) {
        if (!ensureService(error))
            return false;
        const Attributes attributes(key);
        const std::string utf8Label = platform::AnsiToUtf8(label);
        SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
        bool ok = false;
        call(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
                secret_service_store(service_, Schema(), attributes.table, SECRET_COLLECTION_DEFAULT, utf8Label.c_str(),
                                     value, c, done, data);
            },
            [&](GAsyncResult* result, GError** e) { ok = secret_service_store_finish(service_, result, e); }, error);
        secret_value_unref(value);
        return ok;
    }

    // 1 found, 0 absent, -1 failed.
    int lookup(const std::string& key, std::string& secret, std::string* error) {
        if (!ensureService(error))
            return -1;
        const Attributes attributes(key);
        SecretValue* value = nullptr;
        if (!call([&](GCancellable* c, GAsyncReadyCallback done,
                      gpointer data) { secret_service_lookup(service_, Schema(), attributes.table, c, done, data); },
                  [&](GAsyncResult* result, GError** e) { value = secret_service_lookup_finish(service_, result, e); },
                  error))
            return -1;
        if (!value)
            return 0;
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        secret.assign(bytes, length);
        secret_value_unref(value);
        return 1;
    }

    bool clear(const std::string& key, std::string* error) {
        if (!ensureService(error))
            return false;
        const Attributes attributes(key);
        // Nothing to remove is no failure: the finish call then gives FALSE without an error.
        return call([&](GCancellable* c, GAsyncReadyCallback done,
                        gpointer data) { secret_service_clear(service_, Schema(), attributes.table, c, done, data); },
                    [&](GAsyncResult* result, GError** e) { secret_service_clear_finish(service_, result, e); }, error);
    }

private:
    // The filter runs on the bus's worker thread and may still run just after it is
    // removed, so the flag it sets is freed by the bus when the filter is done with it.
    explicit Keyring(GDBusConnection* bus)
        : bus_(bus), context_(g_main_context_new()), prompting_(new std::atomic<bool>(false)) {
        filter_ = g_dbus_connection_add_filter(bus_, &WatchPrompts, prompting_,
                                               [](gpointer flag) { delete static_cast<std::atomic<bool>*>(flag); });
    }

    // A prompt is under way from the moment its Prompt call leaves until its Completed
    // signal (or the service's owner change) comes back. Runs on the bus's worker thread.
    static GDBusMessage* WatchPrompts(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
        auto* prompting = static_cast<std::atomic<bool>*>(data);
        const char* interface = g_dbus_message_get_interface(message);
        const char* member = g_dbus_message_get_member(message);
        const GDBusMessageType type = g_dbus_message_get_message_type(message);
        if (interface && member) {
            if (!incoming && type == G_DBUS_MESSAGE_TYPE_METHOD_CALL && std::strcmp(interface, kPromptInterface) == 0 &&
                std::strcmp(member, "Prompt") == 0)
                *prompting = true;
            else if (incoming && type == G_DBUS_MESSAGE_TYPE_SIGNAL &&
                     ((std::strcmp(interface, kPromptInterface) == 0 && std::strcmp(member, "Completed") == 0) ||
                      std::strcmp(member, "NameOwnerChanged") == 0))
                *prompting = false;
        }
        return message;
    }

    static void Done(GObject*, GAsyncResult* result, gpointer data) {
        *static_cast<GAsyncResult**>(data) = G_ASYNC_RESULT(g_object_ref(result));
    }

    static gboolean Tick(gpointer) { return G_SOURCE_CONTINUE; }

    // Starts one asynchronous call and runs this object's context until it ends. The
    // call is cancelled when it takes longer than the timeout, the time the keyring's
    // own prompt is open not counted. False (with `error`) when it failed; a failure
    // drops the connection to the service, so the next call opens a fresh one.
    bool call(const std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>& start,
              const std::function<void(GAsyncResult*, GError**)>& finish, std::string* error) {
        g_main_context_push_thread_default(context_);
        GCancellable* cancellable = g_cancellable_new();
        GSource* tick = g_timeout_source_new(kClockTickMs);
        g_source_set_callback(tick, &Tick, nullptr, nullptr);
        g_source_attach(tick, context_);
        GAsyncResult* result = nullptr;
        *prompting_ = false;
        start(cancellable, &Done, &result);
        if (gCallHook)
            gCallHook();
        const gint64 bound = static_cast<gint64>(gTimeoutMs) * 1000;
        gint64 deadline = g_get_monotonic_time() + bound;
        bool timedOut = false;
        while (!result) {
            g_main_context_iteration(context_, TRUE);
            const gint64 now = g_get_monotonic_time();
            if (*prompting_)
                deadline = now + bound;
            else if (!timedOut && now >= deadline) {
                timedOut = true;
                g_cancellable_cancel(cancellable);
            }
        }
        g_source_destroy(tick);
        g_source_unref(tick);
        GErrorText failure;
        finish(result, &failure.error);
        g_object_unref(result);
        g_object_unref(cancellable);
        g_main_context_pop_thread_default(context_);
        if (!failure.error && !timedOut)
            return true;
        if (error)
            *error = timedOut ? "the desktop's keyring did not answer within " + std::to_string(gTimeoutMs) + " ms"
                              : "the desktop's keyring refused: " + failure.text();
        dropService();
        return false;
    }

    bool ensureService(std::string* error) {
        if (service_)
            return true;
        SecretService* opened = nullptr;
        const bool ok = call(
            [](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
                secret_service_open(SECRET_TYPE_SERVICE, kServiceName, SECRET_SERVICE_OPEN_SESSION, c, done, data);
            },
            [&](GAsyncResult* result, GError** e) { opened = secret_service_open_finish(result, e); }, error);
        if (!ok || !opened) {
            if (opened)
                g_object_unref(opened);
            if (error && error->empty())
                *error = "the desktop's keyring does not answer";
            return false;
        }
        service_ = opened;
        return true;
    }

    void dropService() {
        if (service_)
            g_object_unref(service_);
        service_ = nullptr;
    }

    GDBusConnection* bus_;
    GMainContext* context_;
    guint filter_ = 0;
    SecretService* service_ = nullptr;
    std::atomic<bool>* prompting_;
};

// ---- The store the calls use.

// The choice made by UseMemorySecretStore, or by the environment until it is called.
enum class Choice { FromEnvironment, Memory, Desktop };

struct StoreState {
    Choice choice = Choice::FromEnvironment;
    bool chosen = false;
    std::unique_ptr<Keyring> keyring;
    WipedMap memory;
};

StoreState& State() {
    static StoreState state;
    return state;
}

// Moves the secrets of an earlier version's file into the store just chosen. The file
// goes once every secret has a new home; a keyring that refuses one leaves it for the
// next run, so nothing is lost.
void MoveLegacySecrets(StoreState& s) {
    WipedMap legacy;
    if (!ReadLegacyFile(legacy.map))
        return;
    bool allMoved = true;
    for (auto& [key, value] : legacy.map) {
        if (!s.keyring) {
            s.memory.map[key] = value;
            continue;
        }
        std::string current;
        const int found = s.keyring->lookup(key, current, nullptr);
        Wipe(current);
        if (found == 0 && !s.keyring->store(key, value, "Terrox secret for " + key, nullptr))
            allMoved = false;
        else if (found < 0)
            allMoved = false;
    }
    if (allMoved)
        DestroyLegacyFile();
}

StoreState& Store() {
    StoreState& s = State();
    if (!s.chosen) {
        s.chosen = true;
        if (s.choice == Choice::FromEnvironment) {
            const char* headless = std::getenv("TERROX_HEADLESS");
            s.choice = headless && *headless && std::strcmp(headless, "0") != 0 ? Choice::Memory : Choice::Desktop;
        }
        if (s.choice == Choice::Desktop) {
            s.keyring = Keyring::Open();
            MoveLegacySecrets(s);
        }
    }
    return s;
}

} // namespace

namespace platform {

SecretStoreKind CurrentSecretStore() {
    return Store().keyring ? SecretStoreKind::SecretService : SecretStoreKind::Memory;
}

void UseMemorySecretStore(bool on) {
    StoreState& s = State();
    s.keyring.reset();
    s.memory.clear();
    s.choice = on ? Choice::Memory : Choice::Desktop;
    s.chosen = on;
}

void SetSecretServiceTimeout(unsigned milliseconds) { gTimeoutMs = milliseconds ? milliseconds : kDefaultTimeoutMs; }

void SetSecretServiceCallHook(void (*hook)()) { gCallHook = hook; }

bool StoreSecret(const std::string& key, std::string_view secret, std::string_view label, std::string* error) {
    StoreState& s = Store();
    if (s.keyring)
        return s.keyring->store(key, secret, label, error);
    std::string& kept = s.memory.map[key];
    Wipe(kept);
    kept.assign(secret);
    return true;
}

bool LoadSecret(const std::string& key, std::string& secret, std::string* error) {
    StoreState& s = Store();
    if (s.keyring)
        return s.keyring->lookup(key, secret, error) == 1;
    const auto it = s.memory.map.find(key);
    if (it == s.memory.map.end())
        return false;
    secret = it->second;
    return true;
}

bool DeleteSecret(const std::string& key, std::string* error) {
    StoreState& s = Store();
    if (s.keyring)
        return s.keyring->clear(key, error);
    if (const auto it = s.memory.map.find(key); it != s.memory.map.end()) {
        Wipe(it->second);
        s.memory.map.erase(it);
    }
    return true;
}

} // namespace platform
