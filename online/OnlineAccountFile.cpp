#include "online/OnlineAccountFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace online {

namespace {

constexpr unsigned kFillerSeed = 0x5EED;
constexpr std::string_view kHeaderText = "This program requires Microsoft Windows";
constexpr std::size_t kHeaderTextOffset = 100;

} // namespace

void WipeBuffer(char* buffer, std::size_t size) {
    volatile char* p = buffer;
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void WipeText(std::string& text) {
    WipeBuffer(text.data(), text.size());
    text.clear();
}

std::string OnlinePasswordLabel(std::string_view screenName) {
    std::string label = "Terrox online password";
    if (!screenName.empty())
        label.append(" for ").append(screenName);
    return label;
}

std::string OnlineAccountFolder() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectory(folder, sizeof folder);
    std::string out = folder;
    if (out.empty() || out.back() != '\\')
        out += '\\';
    return out;
}

// The filler comes from the object's own generator, so the program's random numbers
// (the quiz draws from them) are neither used nor reseeded here.
OnlineAccountFile::OnlineAccountFile() : filler_(kFillerSeed) {}

OnlineAccountFile::~OnlineAccountFile() { WipeBuffer(reinterpret_cast<char*>(data_.data()), data_.size()); }

void OnlineAccountFile::setDirectory(std::string_view folder) {
    directory_.assign(folder.substr(0, MAX_PATH - 2));
    if (directory_.empty() || directory_.back() != '\\')
        directory_ += '\\';
}

std::string OnlineAccountFile::path() const { return directory_ + kFileName; }

BYTE OnlineAccountFile::nextFiller() { return static_cast<BYTE>(filler_() & 0xFF); }

OnlineAccountFile::ReadResult OnlineAccountFile::load() {
    FILE* file = platform::OpenRegularFile(path().c_str(), "rb");
    if (!file) {
        const bool notRegular = errno == EINVAL || errno == EISDIR;
        if (!notRegular && _access(path().c_str(), 0) != 0)
            return ReadResult::Missing;
        error_ = "cannot open " + path() + (notRegular ? ": it is not a regular file" : "");
        return ReadResult::Failed;
    }
    // A shorter file is taken as it is; the bytes past its end keep what they held.
    std::fread(data_.data(), 1, data_.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error_ = "cannot read " + path();
        return ReadResult::Failed;
    }
    scramble();
    return ReadResult::Read;
}

std::string OnlineAccountFile::fieldText(std::size_t offset) const {
    const char* field = reinterpret_cast<const char*>(data_.data() + offset);
    // A field without a NUL (a file from elsewhere) ends at its last possible character.
    return std::string(field, strnlen(field, kMaxText));
}

bool OnlineAccountFile::read() { return load() == ReadResult::Read; }

std::string OnlineAccountFile::readScreenName() { return read() ? fieldText(kScreenNameOffset) : std::string(); }

std::string OnlineAccountFile::readPassword() {
    std::string password;
    std::string storeError;
    if (platform::LoadSecret(path(), password, &storeError))
        return password;
    if (!read())
        return {};
    password = fieldText(kPasswordOffset);
    // A password an earlier writer left in the field moves into the protected store,
    // unless the store could not even be read (then the field stays as it is).
    if (!password.empty() && storeError.empty() &&
        platform::StoreSecret(path(), password, OnlinePasswordLabel(fieldText(kScreenNameOffset)), &error_))
        writeField(kPasswordOffset, "");
    return password;
}

bool OnlineAccountFile::writeField(std::size_t offset, std::string_view text) {
    // Only a missing file starts empty: a file that exists but cannot be read is left
    // alone, so its other field is not lost.
    switch (load()) {
    case ReadResult::Failed:
        return false;
    case ReadResult::Missing:
        data_.fill(0);
        break;
    case ReadResult::Read:
        break;
    }
    text = text.substr(0, std::min(text.size(), kMaxText));
    BYTE* field = data_.data() + offset;
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = 0;
    for (std::size_t i = text.size() + 1; i < kFieldSize; ++i)
        field[i] = nextFiller();
    return save();
}

void OnlineAccountFile::fillHeader() {
    for (std::size_t i = 0; i < kHeaderSize; ++i)
        data_[i] = nextFiller();
    data_[0] = 'M';
    data_[1] = 'Z';
    std::memcpy(data_.data() + kHeaderTextOffset, kHeaderText.data(), kHeaderText.size());
    scramble();
}

void OnlineAccountFile::scramble() {
    for (std::size_t i = kScreenNameOffset; i < kFileSize; ++i)
        data_[i] = static_cast<BYTE>(255 - data_[i]);
}

bool OnlineAccountFile::save() {
    fillHeader();
    // Written through a temporary file and a rename, readable by the user alone.
    const bool written = platform::WriteFileAtomically(path(), data_, &error_, true);
    scramble();
    return written;
}

bool OnlineAccountFile::writeNew() { return save(); }

bool OnlineAccountFile::writeScreenName(std::string_view name) { return writeField(kScreenNameOffset, name); }

bool OnlineAccountFile::writePassword(std::string_view password) {
    const bool kept = password.empty()
                          ? platform::DeleteSecret(path(), &error_)
                          : platform::StoreSecret(path(), password, OnlinePasswordLabel(readScreenName()), &error_);
    if (!kept)
        return false;
    return writeField(kPasswordOffset, "");
}

} // namespace online
