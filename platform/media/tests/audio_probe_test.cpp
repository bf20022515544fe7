// The sound output probe: a machine without a sound card or sound server is found out
// before any audio library is opened, and the user reads one line that sound is off.
#include "platform/kernel/tests/TempFolder.h"
#include "platform/media/audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using platform::media::SoundOutputReachable;
using platform::media::SoundPlaces;

void Touch(const std::string& path) { std::ofstream(path).put('\0'); }

TEST(AudioProbe, FindsAPlaybackDeviceOrAServer) {
    unsetenv("PULSE_SERVER");
    TempFolder folder;
    SoundPlaces places;
    places.deviceFolder = folder.Path();
    places.serverSockets = {folder.Path() + "/native"};
    EXPECT_FALSE(SoundOutputReachable(places)) << "an empty device folder";
    Touch(folder.Path() + "/controlC0");
    Touch(folder.Path() + "/pcmC0D0c");
    Touch(folder.Path() + "/timer");
    EXPECT_FALSE(SoundOutputReachable(places)) << "a capture device only";
    Touch(folder.Path() + "/pcmC0D0p");
    EXPECT_TRUE(SoundOutputReachable(places)) << "a playback device";

    places.deviceFolder = folder.Path() + "/missing";
    EXPECT_FALSE(SoundOutputReachable(places)) << "no device folder";
    Touch(folder.Path() + "/native");
    EXPECT_TRUE(SoundOutputReachable(places)) << "a sound server's socket";
    places.serverSockets.clear();
    setenv("PULSE_SERVER", "tcp:localhost", 1);
    EXPECT_TRUE(SoundOutputReachable(places)) << "a named sound server";
    unsetenv("PULSE_SERVER");
}

TEST(AudioProbe, SaysOnceInOneLineThatSoundIsOff) {
    testing::internal::CaptureStderr();
    platform::media::ReportSoundOff();
    platform::media::ReportSoundOff();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sound is off: no sound card was found.\n");
}

} // namespace
