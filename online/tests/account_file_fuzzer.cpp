// libFuzzer target: any bytes as the online account file. The screen name and the password
// are read as the online dialog reads them (a password left in the file moves to the
// protected store, an in-memory one here), then a new screen name is written, which must
// read back.
#include "online/OnlineAccountFile.h"

#include "platform/tests/FuzzInput.h"
#include "platform/win.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::UseMemorySecretStore(true);
    fuzz::WriteInput(online::OnlineAccountFile::kFileName, data, size);
    online::OnlineAccountFile account;
    account.setDirectory(platform::WindowsPathOf(fuzz::Folder()));
    account.readScreenName();
    account.readPassword();
    if (account.writeScreenName("Fuzz") && account.readScreenName() != "Fuzz")
        std::abort(); // a write that reports success must read back
    return 0;
}
