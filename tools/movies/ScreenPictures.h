// The pictures of the program's screens: the splash pictures and their star tile, the
// start-up movie, a background for every display mode, the strip behind the lists, the
// Contents menu pictures and the colour scales drawn beside the globe. They are drawn
// from the Blue Marble and the imagery's colour legends, in the application palette,
// with titles in Liberation Sans.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/builder/Bytes.h"
#include "tools/builder/Palette.h"
#include "tools/builder/Picture.h"
#include "tools/movies/EarthLooks.h"

namespace movies {

// Where a background puts its frames: the main window lays out its controls by mode.
enum class ScreenLayout {
  Globe,       // globe box, locator globe, picture panel, info box, place list and combo
  City,        // the globe box moved right to x 104
  Movie,       // the 320 x 240 movie box of the flyovers, biomes and stories
  TimeLine,    // the globe box with the time bar below it
  Statistics,  // the globe box, the legend strip at the left and the lists
  Plain,       // the globe box alone
  Postcards,   // the country view: its pages' area, the band for the country's name free
  Quiz,        // the quiz: picture square, question panel, answer slots, value, status line
};

struct BackgroundSpec {
  int index = 0;      // the background number the modes name
  const char* stem;   // file name without extension, in dibs/
  const char* title;  // the mode's name, as its menu shows it without the "&"
  ScreenLayout layout;
};

// Every background by index; index 52 has no picture and is left out.
const std::vector<BackgroundSpec>& Backgrounds();

// Fixed places of the main window's panels, in background pixels.
inline constexpr int kBackgroundWidth = 640, kBackgroundHeight = 480;
inline constexpr int kGlobeBoxX = 44, kCityGlobeBoxX = 104, kGlobeBoxY = 108, kGlobeBoxSize = 312;
// The globe area of the main window from its left edge, where time-line movies are drawn.
inline constexpr int kTimeLineAreaWidth = 416;
inline constexpr int kLocatorX = 509, kLocatorY = 364, kLocatorSize = 64;
inline constexpr int kSplashWidth = 320, kSplashHeight = 240;
inline constexpr int kStripWidth = 240, kStripHeight = 300;
inline constexpr int kContentsWidth = 163, kContentsHeight = 356;
inline constexpr int kScaleWidth = 52, kScaleHeight = 320;

// The quiz screen's places: the question text's box, the answer buttons and the boxes
// their texts are written in, the countdown value, the status numbers and the comment.
inline constexpr int kQuizQuestionX = 475, kQuizQuestionY = 77;
struct QuizAnswerSlot {
  int buttonX, buttonY, textY;
};
inline constexpr QuizAnswerSlot kQuizAnswerSlots[3] = {{458, 176, 185}, {462, 229, 241}, {463, 283, 295}};
inline constexpr int kQuizAnswerX = 500;
inline constexpr int kQuizValueX = 532, kQuizValueY = 394;
struct QuizStatusField {
  const char* label;
  int x;  // where the number or name starts
};
inline constexpr QuizStatusField kQuizStatusFields[4] = {
    {"Round", 216}, {"Question", 282}, {"Miles", 355}, {"Player", 441}};
inline constexpr int kQuizStatusY = 422, kQuizCommentY = 450;
// The picture panel, where the program shows its picons.
inline constexpr int kPanelX = 450, kPanelY = 260;
// The country view: the area its pages fill (the text, the small flag at (247, 133) and the
// big flag at (16, 136) lie in it), the band for the country's name picture, and the page
// list, above which the view's caption stands.
inline constexpr int kPostcardX = 0, kPostcardY = 108, kPostcardWidth = 416, kPostcardHeight = 312;
inline constexpr int kPostcardBandX = 6, kPostcardBandY = 57, kPostcardBandWidth = 430, kPostcardBandHeight = 44;
inline constexpr int kPageListX = 457, kPageListY = 97;

// The about box's pictures ("about", and "bgstoso" shown while Shift is held): the
// dialog's client area takes the picture's size, and the credits scroll through the box
// from (16, 110) to (386, 276).
inline constexpr int kAboutWidth = 420, kAboutHeight = 300;
inline constexpr int kCreditsLeft = 16, kCreditsTop = 110, kCreditsRight = 386, kCreditsBottom = 276;

// The ozone time line's set buttons (190 x 48, so that the third, at y 212, ends where the
// picture panel starts; "<stem>8.bmp" and "<stem>24.bmp", the
// highlighted faces "<stem>h8.bmp" and "<stem>h24.bmp"), one per set of its movie's frames,
// in the order of the controls 10, 11 and 12.
inline constexpr int kOzoneButtonWidth = 190, kOzoneButtonHeight = 48;
struct OzoneSetButton {
  const char* stem;
  int set;  // 0, 1 or 2: the season the button shows
  const char* label;
};
const std::vector<OzoneSetButton>& OzoneSetButtons();
// The season held by a frame set of the ozone movie (0 from frame 0, 1 from 150, 2 from
// 299): the controls 10, 11 and 12, top to bottom, choose the sets 1, 0 and 2, so the sets
// hold the seasons in the order the buttons stand.
int OzoneSeasonOfSet(int set);

// The fonts the titles are drawn in: Liberation Sans from this folder.
struct ScreenFonts {
  explicit ScreenFonts(const std::filesystem::path& folder);
  builder::BitmapFont title, heading, label, small;
};

// A deterministic star field over deep blue, fading to black downwards unless it is a
// tile that must repeat without seams.
builder::Picture StarField(int width, int height, unsigned seed, bool tile = false);

// The Blue Marble as a lit globe of the given diameter, centred on a position, over the
// picture `onto` with its bounding box at (x, y).
void DrawGlobe(builder::Picture& onto, const EarthSources& earth, int x, int y, int diameter, double latitude,
               double longitude);

builder::Picture DrawBackground(const BackgroundSpec& shape, const ScreenFonts& fonts, const EarthSources& earth);

// The title of the background a display mode is shown on, the caption of the mode's
// picon; empty for a mode without a background of its own.
std::string ModeTitle(int modeId);

// Every picture file for dibs/, by file name ("bgenvi.jpg", "stars.bmp" ...): each
// background and the about pictures as a JPEG, which the program tries first, and as an
// 8-bit DIB.
std::map<std::string, builder::Bytes> BuildScreenPictures(const EarthSources& earth, const ScreenFonts& fonts,
                                                          const builder::Palette& palette);

// "avi/startup.avi": the globe turning under the product's title, 320 x 240 JPEG frames.
void WriteStartupMovie(const std::filesystem::path& file, const EarthSources& earth, const ScreenFonts& fonts,
                       int frames);

// The movies the flyover, biome and story modes play in their 320 x 240 box: stand-ins
// that turn the Blue Marble globe toward the place and come closer, under the title.
struct ModeClip {
  const char* file;  // in avi/
  const char* title;
  double latitude, longitude;
};
const std::vector<ModeClip>& ModeClips();
void WriteModeClip(const std::filesystem::path& file, const ModeClip& clip, const EarthSources& earth,
                   const ScreenFonts& fonts, int frames);

// The time-line movies drawn in the globe box (312 x 312 at 8 bits in the application
// palette, as the program decodes them): stand-ins over the Blue Marble globe with a step for each position.
struct TimeLine {
  const char* file;  // in avi/
  double latitude, longitude;
  int frames;  // the positions of the mode's time bar; the ozone movie's three sets
  enum Kind { Shrinking, Spreading, Rising, Ozone } kind;
};
const std::vector<TimeLine>& TimeLines();
unsigned TimeLineBackgroundIndex(const TimeLine& line);
void WriteTimeLineMovie(const std::filesystem::path& file, const TimeLine& line, const EarthSources& earth);

// Writes a movie of 24-bit JPEG frames at 10 frames a second, frame f drawn by draw(f):
// the movies the program plays in a movie window.
void WriteClip24(const std::filesystem::path& file, int frames, const std::function<builder::Picture(int)>& draw,
                 int width, int height);

// Writes an RLE-compressed 8-bit movie in the application palette, frame f drawn by
// draw(f): movies the program reads through an 8-bit frame decoder.
void WriteClip8(const std::filesystem::path& file, int frames, const std::function<builder::Picture(int)>& draw,
                int width, int height);

// An 8-bit picture in the palette, each colour looked up once.
builder::Bytes EncodeDib8Fast(const builder::Picture& picture, const builder::Palette& palette);

// The world map the statistics globe prints: an 8-bit plate carrée picture, `width` by
// width / 2, whose pixel values are the click values of the countries (125 the sea).
inline constexpr const char* kCountryPrintMap = "cntryprn.bmp";
builder::Bytes CountryPrintMap(const ClickValueMap& clicks, const builder::Palette& palette, int width);

}  // namespace movies
