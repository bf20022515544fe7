// The kinds of MCI device the layer has, and the table of open devices.
#pragma once

#include "platform/media/mci_device.h"

#include <memory>
#include <string>

namespace platform::media {

// Each opens a file as a device with the given id; 0 or an MCIERR_ code.
MCIERROR OpenWaveAudio(MCIDEVICEID id, const std::string& path, std::unique_ptr<MciDevice>& out);
MCIERROR OpenAviVideo(MCIDEVICEID id, const std::string& path, std::unique_ptr<MciDevice>& out);

// The open device with this id, or null.
MciDevice* FindMciDevice(MCIDEVICEID id);

} // namespace platform::media
