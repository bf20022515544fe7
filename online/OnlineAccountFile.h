// The online account file: the user's screen name for the online service, and the
// place the password would have been. The password itself lives in the platform's
// protected store under the file's path; its field in the file is always written empty.
#pragma once

#include "platform/win.h"

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace online {

// Overwrites a text's characters before it is dropped or reused (passwords).
void WipeText(std::string& text);
void WipeBuffer(char* buffer, std::size_t size);

class OnlineAccountFile {
public:
    static constexpr const char* kFileName = "QBONLINE.DLL";
    static constexpr std::size_t kFileSize = 1536;
    static constexpr std::size_t kHeaderSize = 1024;
    static constexpr std::size_t kFieldSize = 256;
    static constexpr std::size_t kScreenNameOffset = 1024;
    static constexpr std::size_t kPasswordOffset = 1280;
    static constexpr std::size_t kMaxText = kFieldSize - 1;

    OnlineAccountFile();
    ~OnlineAccountFile();
    OnlineAccountFile(const OnlineAccountFile&) = delete;
    OnlineAccountFile& operator=(const OnlineAccountFile&) = delete;

    // The folder (Windows path) of the file; a backslash is appended when missing.
    void setDirectory(std::string_view folder);
    std::string path() const;

    // Empty when the file is missing or unreadable.
    std::string readScreenName();
    // The protected entry of the file; a password an earlier writer left in the file's
    // own field is moved into the protected store (and the field cleared) on the way.
    std::string readPassword();
    // False when nothing was written; lastError() says why. The other field is kept.
    bool writeScreenName(std::string_view name);
    bool writePassword(std::string_view password);

    bool read();
    bool writeNew();
    void fillHeader();
    void scramble();
    const std::string& lastError() const { return error_; }

private:
    enum class ReadResult { Read, Missing, Failed };
    ReadResult load();
    std::string fieldText(std::size_t offset) const;
    bool writeField(std::size_t offset, std::string_view text);
    bool save();
    BYTE nextFiller();

    std::array<BYTE, kFileSize> data_{};
    std::string directory_;
    std::minstd_rand filler_;
    std::string error_;
};

// What the desktop's keyring shows for the password of a screen name.
std::string OnlinePasswordLabel(std::string_view screenName);

// The per-user folder the account file lives in (Windows path, ending in "\").
std::string OnlineAccountFolder();

} // namespace online
