// A desktop keyring of the test's own: gnome-keyring-daemon (its secrets part only) on the
// private session bus that tools/keyring-session.sh gives the test, its login keyring
// unlocked with a throw-away password fed on its standard input. The test can kill,
// pause, resume, restart and lock it, and look into it with secret-tool, as a user's
// keyring manager would. Also: a scan of folders for a secret in any of the forms a
// careless store might leave it in.
#pragma once

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace keyringtest {

// Runs a program found on the PATH with stdin from `input`; gives its exit status, its
// standard output in `out`.
inline int Run(const std::vector<std::string>& args, std::string* out = nullptr, const std::string& input = "") {
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned == 0 && !input.empty())
        (void)!::write(toChild[1], input.data(), input.size());
    ::close(toChild[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fromChild[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fromChild[0]);
    if (out)
        *out = text;
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class KeyringDaemon {
public:
    static constexpr const char* kLoginCollection = "/org/freedesktop/secrets/collection/login";

    KeyringDaemon() { Start(); }
    ~KeyringDaemon() { Kill(); }
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;

    // Starts the daemon and waits (on the bus, not on the clock) until it owns its name.
    void Start() {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        const char* home = std::getenv("HOME");
        ASSERT_TRUE(bus && home && std::string(home).find("/keyring.") != std::string::npos)
            << "keyring tests run under tools/keyring-session.sh (their CTest entries do)";
        int input[2];
        ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        const std::string log = std::string(home) + "/keyring-daemon.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        char* argv[] = {const_cast<char*>("gnome-keyring-daemon"), const_cast<char*>("--foreground"),
                        const_cast<char*>("--unlock"), const_cast<char*>("--components=secrets"), nullptr};
        const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        if (spawned == 0)
            (void)!::write(input[1], kUnlockPassword, std::strlen(kUnlockPassword));
        ::close(input[1]);
        ASSERT_EQ(spawned, 0) << "gnome-keyring-daemon is installed (tools/deps/apt-packages.txt)";
        ASSERT_EQ(Run({"gdbus", "wait", "--session", "--timeout", "30", "org.freedesktop.secrets"}), 0)
            << "the keyring daemon took its name on the bus";
    }

    // Ends the daemon at once, as a crash would, and waits until the bus has seen it go.
    void Kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
        for (int i = 0; i < 1000 && HasOwner(); ++i) {
        }
    }
    void Restart() {
        Kill();
        Start();
    }
    void Pause() const { ::kill(pid_, SIGSTOP); }
    void Resume() const { ::kill(pid_, SIGCONT); }
    pid_t Pid() const { return pid_; }

    // Locks the login keyring; unlocking it again would need the keyring's own prompt,
    // which a headless session does not have, so a test restarts the daemon instead.
    static void Lock() {
        ASSERT_EQ(Run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                       "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                       std::string("array:objpath:") + kLoginCollection}),
                  0);
    }

    // What `secret-tool lookup key <key>` finds; nullopt-like: `found` false when nothing.
    static std::string Lookup(const std::string& key, bool* found = nullptr) {
        std::string out;
        const int status = Run({"secret-tool", "lookup", "key", key}, &out);
        if (found)
            *found = status == 0;
        return out;
    }
    // The label the keyring shows for the key's entry ("" when there is none).
    static std::string Label(const std::string& key) {
        std::string out;
        Run({"secret-tool", "search", "--all", "key", key}, &out);
        const std::string tag = "label = ";
        const auto at = out.find(tag);
        return at == std::string::npos ? std::string()
                                       : out.substr(at + tag.size(), out.find('\n', at) - at - tag.size());
    }

private:
    static constexpr const char* kUnlockPassword = "throw-away keyring password";

    static bool HasOwner() {
        std::string out;
        Run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
            &out);
        return out.find("boolean true") != std::string::npos;
    }

    pid_t pid_ = 0;
};

// A password of this run's own (no file can hold it by chance, not even the test binary).
inline std::string FreshPassword() {
    static constexpr char kLetters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    std::string password = "pw";
    for (int i = 0; i < 9; ++i)
        password += kLetters[device() % (sizeof kLetters - 1)];
    return password;
}

// The forms a secret must not take in any file: itself, its hexadecimal form (both
// cases), its base64 form and its bytewise inversion.
inline std::vector<std::string> FormsOf(const std::string& secret) {
    static constexpr char kHex[] = "0123456789abcdef", kHexUpper[] = "0123456789ABCDEF";
    static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string hex, hexUpper, inverted, base64;
    for (unsigned char c : secret) {
        hex += {kHex[c >> 4], kHex[c & 15]};
        hexUpper += {kHexUpper[c >> 4], kHexUpper[c & 15]};
        inverted += static_cast<char>(255 - c);
    }
    for (std::size_t i = 0; i + 2 < secret.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(secret[i]) << 16) |
                           (static_cast<unsigned char>(secret[i + 1]) << 8) | static_cast<unsigned char>(secret[i + 2]);
        for (int shift : {18, 12, 6, 0})
            base64 += kBase64[(v >> shift) & 63];
    }
    // The whole groups are enough: any base64 text of the secret starts with them.
    return {secret, hex, hexUpper, base64, inverted};
}

// Every regular file under `root` (recursively when asked) changed at or after `since`
// that holds the secret in one of those forms.
inline std::vector<std::string> FilesHoldingAnyForm(const std::string& secret, const std::filesystem::path& root,
                                                    bool recursive = true, std::filesystem::file_time_type since = {}) {
    std::vector<std::string> found;
    const auto forms = FormsOf(secret);
    auto look = [&](const std::filesystem::directory_entry& entry) {
        std::error_code ec;
        if (!entry.is_regular_file(ec) || entry.last_write_time(ec) < since)
            return;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const auto& form : forms)
            if (bytes.find(form) != std::string::npos) {
                found.push_back(entry.path().string());
                return;
            }
    };
    std::error_code ec;
    if (recursive) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec))
            look(entry);
    } else {
        for (const auto& entry : std::filesystem::directory_iterator(root, ec))
            look(entry);
    }
    return found;
}

// The files of the test's home (the keyring's own folder included) and of the test's
// folder (its Windows folder), and those the run changed in the program's folder: none
// holds the secret in any of those forms.
inline void ExpectInNoFile(const std::string& secret, const std::string& testFolder,
                           std::filesystem::file_time_type since) {
    std::vector<std::string> found = FilesHoldingAnyForm(secret, std::getenv("HOME"));
    for (const auto& f : FilesHoldingAnyForm(secret, testFolder))
        found.push_back(f);
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const auto& f : FilesHoldingAnyForm(secret, program, false, since))
        found.push_back(f);
    EXPECT_TRUE(found.empty()) << secret << " is in " << (found.empty() ? "" : found[0]);
}

} // namespace keyringtest
