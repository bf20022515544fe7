// The postcards of one country (display mode 2006): three text pages, the photographs of
// its postcard movie and its flags, drawn into the globe area of the main window's back
// bitmap, with a caption for each page and the country's spoken name.
#pragma once

#include "imaging/DibTypes.h"
#include "media/pictures/POSTCARD/PostcardText.h"

#include "platform/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

constexpr RECT kPostcardGlobeArea = {0, 108, 416, 420};
constexpr RECT kPostcardBand = {6, 57, 436, 101};

// What the postcards need of the main window.
struct PostcardHost {
    HWND window = nullptr;
    HBITMAP backBitmap = nullptr;
    HPALETTE palette = nullptr;
    // A data file's path from its bare name ("postcard\\Afghanis\\flag.bmp").
    std::function<std::string(const std::string&)> resolve;
    // The mode's info text (the caption); an empty text clears it.
    std::function<void(const std::string&)> showInfoText;
    // The page list: its names, and the page selected.
    std::function<void(const std::vector<std::string>&)> setPageNames;
    std::function<void(int)> selectPage;
};

class PostcardSet {
public:
    // Opens the set of the folder postcard\<dir>\. A folder without its flag declines:
    // null after a report, and the caller stays where it was. `globeArea` and `band` are
    // copies of the mode background's globe area (416x312) and title band (430x44),
    // owned by the set; either may be null.
    static std::unique_ptr<PostcardSet> Open(const std::string& dir, int placeId, const PostcardHost& host,
                                             HDIB globeArea, HDIB band);
    ~PostcardSet();
    PostcardSet(const PostcardSet&) = delete;
    PostcardSet& operator=(const PostcardSet&) = delete;

    int placeId() const { return placeId_; }
    int page() const { return page_; }
    const PostcardPages& pages() const { return pages_; }
    const std::vector<std::string>& pageNames() const { return pageNames_; }
    const std::string& folder() const { return folder_; }
    bool hasMovie() const { return movieFrames != nullptr; }

    // Draws the current page into the back bitmap when it changed, copies the globe area
    // to `dc` (when given) and shows the page's caption.
    void draw(HDC dc);
    void next(HDC dc);
    void previous(HDC dc);
    void show(int page, HDC dc);
    // The arrow keys step through the pages; 1 when the key was one of them.
    int keyUp(int key, HDC dc);
    // The band speaks the country's name: the sound file to queue, or empty outside it.
    std::string bandClick(POINT point) const;
    std::string narrationFile() const;
    // <dir>.txt, the country's profile for printing.
    std::string textFileName() const;

private:
    PostcardSet() = default;
    void drawTextPage();
    void drawPhotograph();
    void drawFlag();
    void showCaption();
    void restoreGlobeArea();
    HDIB loadPicture(const std::string& name);

    PostcardHost host_;
    int placeId_ = 0;
    std::string dir_;
    std::string folder_;
    int page_ = 0;
    int lastDrawnPage_ = -1;
    PostcardPages pages_;
    std::vector<std::string> pageNames_;
    HDIB globeArea_ = nullptr;
    PAVISTREAM movieStream = nullptr;
    PGETFRAME movieFrames = nullptr;
};

// Copies of the background's globe area and title band for a set (null on failure).
HDIB CopyPostcardGlobeArea(HDIB background);
HDIB CopyPostcardBand(HDIB background);

} // namespace media
