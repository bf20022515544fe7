// mciSendCommand and mciGetErrorString: the table of open MCI devices.
#include "platform/media/mci_devices.h"
#include "platform/mmsystem.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace platform::media {
namespace {

// Keeps the open MCI devices in a table whose slot index plus one is the device id, and routes
// commands to a device by that id. Opening picks the wave or AVI kind, fills the first empty slot
// and writes the id to the caller's block. Closing empties the slot without moving the others, so
// their ids stay valid and the freed id can be given out again. Turning an error code into text is
// a separate lookup that does not touch the table.
std::vector<std::unique_ptr<MciDevice>>& Devices() {
    static auto* devices = new std::vector<std::unique_ptr<MciDevice>>; // kept to the end of the run
    return *devices;
}

enum class Kind { Wave, Avi, Unknown };

Kind KindOfType(const char* type) {
    if (::strcasecmp(type, "waveaudio") == 0)
        return Kind::Wave;
    if (::strcasecmp(type, "avivideo") == 0)
        return Kind::Avi;
    return Kind::Unknown;
}

// The device type that handles a file, from its extension.
std::optional<Kind> KindOfFile(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("\\/");
    // A dot before the last slash belongs to a folder name: "movies.old/clip" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    const std::string ext = path.substr(dot + 1);
    if (::strcasecmp(ext.c_str(), "wav") == 0)
        return Kind::Wave;
    if (::strcasecmp(ext.c_str(), "avi") == 0)
        return Kind::Avi;
    return std::nullopt;
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMS* p) {
    if (p == nullptr)
        return MCIERR_NULL_PARAMETER_BLOCK;
    // With these flags the name fields carry numeric ids, so they must not be read as strings
    // further down.
    if (flags & (MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT_ID))
        return MCIERR_UNSUPPORTED_FUNCTION;
    const bool typed = (flags & MCI_OPEN_TYPE) && p->lpstrDeviceType != nullptr;
    // A type without a file cannot be opened; an unknown type name is reported ahead of the
    // missing file.
    if (!(flags & MCI_OPEN_ELEMENT) || p->lpstrElementName == nullptr)
        return typed && KindOfType(p->lpstrDeviceType) == Kind::Unknown ? MCIERR_INVALID_DEVICE_NAME
                                                                        : MCIERR_MISSING_PARAMETER;
    const std::string element = p->lpstrElementName;
    Kind kind;
    // A type that is given wins over the extension: "waveaudio" with "clip.avi" goes to
    // OpenWaveAudio.
    if (typed) {
        kind = KindOfType(p->lpstrDeviceType);
        if (kind == Kind::Unknown)
            return MCIERR_INVALID_DEVICE_NAME;
    } else if (const auto k = KindOfFile(element)) {
        kind = *k;
    } else {
        return MCIERR_EXTENSION_NOT_FOUND;
    }

    auto& d = Devices();
    // With ids 1 and 3 in use, the search stops at index 1 and gives id 2. With no gap, slot ends
    // equal to the table's size.
    std::size_t slot = 0;
    while (slot < d.size() && d[slot])
        ++slot;
    const MCIDEVICEID id = static_cast<MCIDEVICEID>(slot + 1);
    std::unique_ptr<MciDevice> dev;
    const MCIERROR err = kind == Kind::Wave ? OpenWaveAudio(id, element, dev) : OpenAviVideo(id, element, dev);
    if (err != 0)
        return err;
    // The table grows after the device has opened, so a failed open leaves it unchanged.
    if (slot == d.size())
        d.emplace_back();
    d[slot] = std::move(dev);
    p->wDeviceID = id;
    if (flags & MCI_NOTIFY)
        PostMediaMessage(reinterpret_cast<HWND>(p->dwCallback), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, id);
    return 0;
}

// The device is still in the table while it handles the command and closing(). The slot is then
// emptied whatever the command returned, so after an error the id is gone too.
MCIERROR Close(MCIDEVICEID id, DWORD_PTR flags, DWORD_PTR param) {
    MciDevice* dev = FindMciDevice(id);
    if (dev == nullptr)
        return MCIERR_INVALID_DEVICE_ID;
    const MCIERROR err = dev->command(MCI_CLOSE, flags, param); // aborts a pending play, notifies the close
    dev->closing();
    Devices()[id - 1].reset();
    return err;
}

} // namespace

MciDevice* FindMciDevice(MCIDEVICEID id) {
    auto& d = Devices();
    // Id 0 must be refused before the subtraction, and a closed slot gives null just as an id past
    // the end does.
    return id >= 1 && id <= d.size() ? d[id - 1].get() : nullptr;
}

} // namespace platform::media

using namespace platform::media;

MCIERROR mciSendCommand(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam) {
    if (uMsg == MCI_OPEN)
        return Open(fdwCommand, reinterpret_cast<MCI_OPEN_PARMS*>(dwParam));
    if (uMsg == MCI_CLOSE && IDDevice == MCI_ALL_DEVICE_ID) {
        // The parameter passed on is 0, so there is no block to take a callback window from; that
        // is why MCI_NOTIFY is masked off. Errors from single devices are dropped and the result
        // is 0.
        for (std::size_t i = 0; i < Devices().size(); ++i)
            if (Devices()[i])
                Close(static_cast<MCIDEVICEID>(i + 1), fdwCommand & ~MCI_NOTIFY, 0);
        return 0;
    }
    if (uMsg == MCI_CLOSE)
        return Close(IDDevice, fdwCommand, dwParam);
    MciDevice* dev = FindMciDevice(IDDevice);
    if (dev == nullptr)
        return MCIERR_INVALID_DEVICE_ID;
    return dev->command(uMsg, fdwCommand, dwParam);
}

MCIERROR mciSendCommandA(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam) {
    return mciSendCommand(IDDevice, uMsg, fdwCommand, dwParam);
}

namespace {

struct ErrorText {
    MCIERROR code;
    const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {MCIERR_INVALID_DEVICE_ID, "The device is not open or the device id is not valid."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
    {MCIERR_HARDWARE, "The sound or video hardware reported a problem."},
    {MCIERR_INVALID_DEVICE_NAME, "This kind of device is not installed."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for this command."},
    {MCIERR_DEVICE_OPEN, "The device is already open."},
    {MCIERR_MISSING_PARAMETER, "The command needs a parameter that was not given."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The device cannot carry out this command."},
    {MCIERR_FILE_NOT_FOUND, "The file could not be found."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready."},
    {MCIERR_INTERNAL, "An internal error occurred in the multimedia system."},
    {MCIERR_EXTENSION_NOT_FOUND, "No device plays files with this extension."},
    {MCIERR_OUTOFRANGE, "The position is outside the file."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The command's options cannot be used together."},
    {MCIERR_DEVICE_TYPE_REQUIRED, "The device type must be given."},
    {MCIERR_INVALID_FILE, "The file is damaged or not in a format the device plays."},
    {MCIERR_NULL_PARAMETER_BLOCK, "The command needs a parameter block."},
    {MCIERR_FILE_READ, "The file could not be read."},
};

} // namespace

// An unknown code leaves an empty string and returns FALSE.
BOOL mciGetErrorString(MCIERROR mcierr, LPSTR pszText, UINT cchText) {
    if (pszText == nullptr || cchText == 0)
        return FALSE;
    pszText[0] = '\0';
    const auto* it = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                  [mcierr](const ErrorText& e) { return e.code == mcierr; });
    if (it == std::end(kErrorTexts))
        return FALSE;
    // cchText counts the terminator: with room for 5, "The file could not be found." becomes "The
    // " plus the null, and the call still returns TRUE.
    const std::size_t n = std::min<std::size_t>(std::strlen(it->text), cchText - 1);
    std::memcpy(pszText, it->text, n);
    pszText[n] = '\0';
    return TRUE;
}

BOOL mciGetErrorStringA(MCIERROR mcierr, LPSTR pszText, UINT cchText) {
    return mciGetErrorString(mcierr, pszText, cchText);
}
