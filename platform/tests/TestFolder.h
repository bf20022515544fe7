// Fresh temporary folders for tests: each is made under the system's temporary folder
// with a name no other run holds, and is removed with everything in it when it goes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

class TestFolder {
public:
    explicit TestFolder(const std::string& prefix = "terrox-test-") {
        std::random_device seed;
        std::mt19937_64 random((std::uint64_t{seed()} << 32) ^ seed());
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            // create_directory says false when the name exists: another run holds it.
            char name[17];
            std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(random()));
            auto candidate = base / (prefix + name);
            if (std::filesystem::create_directory(candidate)) {
                path_ = std::move(candidate);
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary folder in " + base.string());
    }
    ~TestFolder() {
        std::error_code ec;
        // Read-only files and folders a test made must not stop the clean-up.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The host path of a file in the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// One folder for the whole test process, made on first use and removed when the process
// ends. ctest runs every test in a process of its own, so there it is the test's own.
inline const TestFolder& ProcessFolder() {
    static const TestFolder folder;
    return folder;
}

} // namespace testsupport
