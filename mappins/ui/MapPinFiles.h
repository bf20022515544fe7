// Pin files: the ".pin" chunk files a pin list is saved in, the older text pin files that
// are read and converted, and the built-in lists reached through the map-pin base chunk.
//
// A pin file a user opens is untrusted: every count, size and name is checked against
// its payload, and a file that fails a check is refused with a report before the list in
// memory is touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChunkManager;
class Chunk;

// The chunk manager pin files are read through (the main window's, set at start).
void SetMapPinChunkManager(ChunkManager* manager);
ChunkManager* GetMapPinChunkManager();

// The folder new pin files and the file dialogs start in; the current folder until set.
void SetMapPinFolder(const char* folder);
std::string GetMapPinFolder();

// What the first four bytes say: 0 cannot be opened, 1 not a pin file, 2 the older text
// format ("Coun"), 3 a pin file ("QORC").
int getFileType(const char* path);

// Replaces the list by the file's pins: 1, or 0 with a report and the list unchanged.
int LoadMapPinFile(const char* path);
// Replaces the list by the built-in list of that name below the map-pin base chunk.
int LoadMapPinsFromChunk(const char* name);
// The chunk named by string 900 ("qorchunk://terrox97/mappins"), made on first use.
Chunk* GetMapPinBaseChunk();

// Writes the live list to path (a temporary file in the same folder, then renamed over
// it): 1, or 0 with the file on disk as it was.
int WriteMapPinFile(const char* path);
// True when the live list fits the chunks of one pin file; else false, and the user is
// told (before anything is built or written, however long the list).
bool MapPinListFitsOneFile();

// The bytes of a text file as a pin's text: every line end CR LF, ended by one 0 byte;
// a text with no CR LF pair is taken to be in the Mac form and its characters converted.
// False (nothing read) when the file cannot be opened. At most limit - 2 characters are
// kept; *clipped says whether the file went on.
bool ReadPinTextFile(const char* path, std::size_t limit, std::vector<std::uint8_t>& text, bool* clipped = nullptr);
// The pin text of a stored TEXT payload as Windows-form characters without the 0 byte.
std::string PinTextFromStored(const std::vector<std::uint8_t>& stored, int textForm);
// The stored payload of a typed text: the characters and one 0 byte.
std::vector<std::uint8_t> StoredFromPinText(const std::string& text);

// A picture file's bytes as a pin picture (type set, no chunk name yet): false with a
// report when the file cannot be read or is neither a ".jpg" nor a ".bmp" file.
struct PinBlob;
bool ReadPinPictureFile(const char* path, PinBlob& blob);
// The chunk name of a pin's text ("TEXT") or picture payload: the pin's name cut to 27
// characters and the payload's type.
std::string PinBlobName(const char* pinName, const std::string& type);
// "JPEG" or "WBMP" for a picture file name by its extension, "" for any other name.
std::string PictureChunkTypeOf(const char* path);
