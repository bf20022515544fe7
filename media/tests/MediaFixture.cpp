/*
 * Gives each sound or movie test its own folder, main window and virtual clock, and writes the
 * small media files it plays. SetUp() routes media messages into one log and what the main window
 * receives into another; advance() moves time on and so fills the first. TearDown() undoes this in
 * an order that matters: devices close while their window exists, and the folder is left before it
 * is deleted. The file writers return a path, and the movie writers an empty one on failure, so
 * callers check for that.
 */
#include "media/tests/MediaFixture.h"

#include "framework/AppInstance.h"
#include "framework/Dispatch.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Registry.h"
#include "platform/media/avi_writer.h"

#include <fstream>
#include <random>

namespace {

// Low byte first, as RIFF files need: 0x1234 is written as 34 12.
void PutU16(std::vector<BYTE>& b, unsigned v) {
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}
void PutU32(std::vector<BYTE>& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so a tag must be at least four long.
void PutTag(std::vector<BYTE>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// Points at the running test's mainMessages, since a window procedure has no fixture to reach;
// null between tests, when nothing is logged.
std::vector<MediaFixture::Posted>* mainLog = nullptr;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (mainLog != nullptr && (msg == MM_MCINOTIFY || msg == WM_COMMAND))
        mainLog->push_back({hwnd, msg, wParam, lParam});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

std::filesystem::path FreshFolder() {
    std::random_device random;
    for (;;) {
        const auto dir = std::filesystem::temp_directory_path() / ("terrox_media_player_" + std::to_string(random()));
        // create_directory gives false when the folder already exists, so a name in use leads to
        // another try and no two tests share a folder.
        if (std::filesystem::create_directory(dir))
            return dir;
    }
}

} // namespace

void MediaFixture::SetUp() {
    ErrorFixture::SetUp();
    dir_ = FreshFolder();
    // The settings file is named relative to the current folder: the test's own.
    char previous[MAX_PATH] = {};
    GetCurrentDirectory(MAX_PATH, previous);
    previousFolder_ = previous;
    SetCurrentDirectory(dir_.string().c_str());
    mainLog = &mainMessages;
    platform::UseVirtualClock(true);
    // The sink keeps a pointer to this fixture, so TearDown() has to take it out again before the
    // fixture is destroyed.
    platform::SetMediaMessageSink([this](HWND h, UINT m, WPARAM w, LPARAM l) { posted.push_back({h, m, w, l}); });
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "MediaTestMain";
    RegisterClass(&wc);
    main = CreateWindowEx(0, "MediaTestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                          nullptr);
    framework::MainWindowLink link;
    // Reads `main` at each call, so it follows the member and not a copy of the handle.
    link.window = [this] { return main; };
    // The program's display-mode commands, as the main window sets them.
    link.isModeCommand = [](int id) { return id >= 2000 && id <= 3000; };
    framework::SetMainWindowLink(std::move(link));
    SetFocus(main);
}

// A failed ASSERT here leaves only this function; the SetUp() that called it goes on.
void MediaFixture::startFramework() {
    ResetWindowRegistry();
    appInstance = HandleFromIndex<HINSTANCE>(1);
    ASSERT_NE(RegisterWObjClass(), 0);
    ASSERT_NE(RegisterChildClass(), 0);
}

void MediaFixture::TearDown() {
    mciSendCommand(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
    framework::SetMainWindowLink({});
    DestroyWindow(main);
    platform::SetMediaMessageSink({});
    ResetWindowRegistry();
    platform::ResetDesktop();
    platform::UseVirtualClock(false);
    mainLog = nullptr;
    // Windows does not delete a folder that is the current one, so the old folder is restored
    // first.
    SetCurrentDirectory(previousFolder_.c_str());
    std::error_code ec;
    // With an error code passed in, a file still held open does not make the clean-up throw.
    std::filesystem::remove_all(dir_, ec);
    ErrorFixture::TearDown();
}

void MediaFixture::advance(std::uint64_t ms) {
    platform::AdvanceVirtualClock(ms);
    platform::PollMedia();
}

std::vector<WPARAM> MediaFixture::notifications() {
    std::vector<WPARAM> codes;
    for (const Posted& m : posted)
        if (m.msg == MM_MCINOTIFY)
            codes.push_back(m.wParam);
    // Drops the messages of other kinds too, not just the codes returned.
    posted.clear();
    return codes;
}

std::string MediaFixture::writeWave(const std::string& name, int ms) const {
    // 8000 one-byte samples a second make 8 bytes a millisecond: 500 ms give 4000 bytes. The size
    // is thus even and the data chunk needs no padding byte.
    const std::uint32_t bytes = static_cast<std::uint32_t>(ms) * 8;
    std::vector<BYTE> b;
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    PutU32(b, 36 + bytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, WAVE_FORMAT_PCM);
    // From here: one channel, samples a second, bytes a second, bytes per sample frame, bits per
    // sample.
    PutU16(b, 1);
    PutU32(b, 8000);
    PutU32(b, 8000);
    PutU16(b, 1);
    PutU16(b, 8);
    PutTag(b, "data");
    PutU32(b, bytes);
    // 0x80 is the middle of unsigned 8-bit sound, so the wave is silent.
    b.resize(b.size() + bytes, 0x80);
    const std::string file = path(name);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    return file;
}

namespace {

std::string WriteMovie(const std::string& file, int frames, platform::AviVideoSettings v,
                       const std::function<BYTE(int)>& value) {
    // RGBQUAD starts with blue, then green, then red, so index i shows as the RGB(0, i, i) of
    // IndexColour().
    for (int i = 0; i < 256; ++i)
        v.palette[static_cast<std::size_t>(i)] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, 0};
    platform::AviWriter writer;
    if (!writer.open(file, v))
        return {};
    // DIB rows are padded to four bytes: a width of 10 takes 12.
    const std::size_t stride = (static_cast<std::size_t>(v.width) + 3) / 4 * 4;
    for (int f = 0; f < frames; ++f) {
        // The default index wraps at a byte: frame 14 gets 240, frame 15 gets 0 and frame 16 the
        // same 16 as frame 0. Longer movies whose frames must differ need their own `value`.
        std::vector<BYTE> rows(stride * static_cast<std::size_t>(v.height),
                               value ? value(f) : static_cast<BYTE>((f + 1) * 16));
        if (!writer.addFrame(rows.data()))
            return {};
    }
    return writer.close() ? file : std::string();
}

} // namespace

std::string MediaFixture::writeMovie(const std::string& name, int frames, int w, int h, int fps,
                                     const std::function<BYTE(int)>& value) const {
    platform::AviVideoSettings v;
    v.width = w;
    v.height = h;
    v.rate = static_cast<DWORD>(fps);
    return WriteMovie(path(name), frames, v, value);
}

std::string MediaFixture::writeMovieAtRate(const std::string& name, int frames, DWORD rate, DWORD scale) const {
    platform::AviVideoSettings v;
    v.width = 8;
    v.height = 8;
    v.rate = rate;
    v.scale = scale;
    return WriteMovie(path(name), frames, v, {});
}
