// Fixture of the main window's tests: reports as the error fixture makes them, a fresh
// temporary folder as the working folder (the settings file is relative) and as the
// Windows folder, the install paths read afresh, and exits recorded instead of taken.
#pragma once

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// A box shown with a text that contains `text`, under `caption`.
inline auto ShownBox(const std::string& text, const std::string& caption) {
    using ::testing::AllOf;
    using ::testing::Contains;
    using ::testing::Eq;
    using ::testing::Field;
    using ::testing::HasSubstr;
    return Contains(AllOf(Field(&platform::MessageBoxRecord::text, HasSubstr(text)),
                          Field(&platform::MessageBoxRecord::caption, Eq(caption))));
}

class AppTestFolder : public ErrorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes folders (relative to the working folder).
    void MakeFolders(std::initializer_list<const char*> names) const;
    // The folders the default install paths need.
    void MakeDefaultFolders() const;
    // Replaces the settings file.
    void WriteSettings(const std::string& text) const;
    // A value of the settings file, "<missing>" when the key is absent.
    static std::string Setting(const char* section, const char* key);

    const std::filesystem::path& Folder() const { return folder_; }
    // Exit codes the settings asked for since the test began.
    static const std::vector<int>& Exits();

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};
