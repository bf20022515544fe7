/*
 * Loads the client library in the constructor, frees it in the destructor, and puts a status into
 * words even when the load failed.
 */
#include "online/ClientLibrary.h"

namespace online {

ClientLibrary::ClientLibrary() : module_(LoadLibrary(kClientLibraryName)) {}

ClientLibrary::~ClientLibrary() {
    if (module_)
        FreeLibrary(module_);
}

std::string ClientLibrary::statusText(int status) const {
    const auto text = get<ordinal::StatusText>(ordinal::kStatusText);
    const char* said = text ? text(status) : nullptr;
    // An empty text counts as none, like a null one.
    if (said && *said)
        return said;
    return "The online service reported status " + std::to_string(status) + ".";
}

void ShowLibraryMissing() { MessageBox(nullptr, kLibraryMissingText, "Info", MB_OK | MB_ICONINFORMATION); }

} // namespace online
