/*
 * Reads the hand-written text tables and converts them to the bytes that the program's boxes
 * expect. Both readers split the file into lines, strip comments, validate, and join the lines
 * again with their own line end. Bad input throws with the file named, so a caller gets either
 * complete texts or an exception.
 */
#include "tools/builder/InfoTexts.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/builder/MacRoman.h"

namespace builder {
namespace {

// Binary mode keeps carriage returns, so one is cut from each line end and tables with LF or CR LF
// read alike.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("missing text table " + file.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A text's lines joined by `end`, with the empty lines at its start and end dropped.
std::string Joined(std::vector<std::string> lines, const std::string& end) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
  std::string text;
  // The last line gets its end too, and inner empty lines stay: "", "A", "", "B" with CR becomes
  // "A\r\rB\r". Lines that are all empty give an empty string, which the callers reject.
  for (auto it = first; it != lines.end(); ++it) text += *it + end;
  return text;
}

}  // namespace

std::map<std::string, std::string> ReadInfoTexts(const std::filesystem::path& file) {
  const std::vector<std::string> lines = ReadLines(file);
  std::map<std::string, std::vector<std::string>> raw;
  // Points into the map's value for the open text; later insertions don't move std::map elements,
  // so it stays valid.
  std::vector<std::string>* current = nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = file.string() + ":" + std::to_string(i + 1) + ": ";
    const std::string& line = lines[i];
    // The space is part of the marker. Once a text is open, any other line belongs to it,
    // including one that starts with '#'.
    if (line.starts_with("== ")) {
      const std::string name = line.substr(3);
      if (std::find(kInfoFileNames.begin(), kInfoFileNames.end(), name) == kInfoFileNames.end()) {
        throw std::runtime_error(where + "no information file is named " + name);
      }
      auto [it, added] = raw.try_emplace(name + ".sts");
      if (!added) throw std::runtime_error(where + name + " has a second text");
      current = &it->second;
    } else if (current) {
      auto mac = Utf8ToMacRoman(line);
      if (!mac) throw std::runtime_error(where + "a character with no Mac Roman form");
      current->push_back(*mac);
    } else if (!line.empty() && line[0] != '#') {
      throw std::runtime_error(where + "text before the first \"== name\" line");
    }
  }
  std::map<std::string, std::string> texts;
  // Walking the name list, not the parsed map, is what finds a name without a text.
  for (const char* name : kInfoFileNames) {
    auto it = raw.find(std::string(name) + ".sts");
    if (it == raw.end()) throw std::runtime_error(file.string() + ": no text for " + name);
    std::string text = Joined(it->second, "\r");
    // The box doubles each line end when it reads the file.
    const std::size_t read = text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    // The limit applies to the doubled length: "A\r\rB\r" is 5 bytes but counts as 8.
    if (text.empty() || read > kInfoTextLimit) {
      throw std::runtime_error(file.string() + ": the text of " + name + (text.empty() ? " is empty" : " is too long"));
    }
    texts[it->first] = std::move(text);
  }
  return texts;
}

std::string ReadCredits(const std::filesystem::path& file) {
  std::vector<std::string> lines = ReadLines(file);
  // Only the leading '#' lines go; the first other line, even an empty one, ends the comments.
  auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.starts_with('#'); });
  lines.erase(lines.begin(), first);
  for (const std::string& line : lines) {
    // The cast matters where char is signed: byte 0xE9 would be negative and pass as ASCII.
    if (std::any_of(line.begin(), line.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\t'; })) {
      throw std::runtime_error(file.string() + ": the credits must be plain ASCII: " + line);
    }
  }
  std::string text = Joined(std::move(lines), "\r\n");
  // The CR LF pairs are already in the text, so its size is the byte count to compare.
  if (text.empty() || text.size() > kCreditsLimit) {
    throw std::runtime_error(file.string() + (text.empty() ? ": no credits" : ": the credits are too long"));
  }
  return text;
}

}  // namespace builder
