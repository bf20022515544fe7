// LoadString: strings registered in code first, then the string-table resources, whose
// blocks hold 16 counted UTF-16 strings each (block (id / 16) + 1, slot id % 16).
#include "platform/kernel.h"
#include "platform/kernel/ByteReader.h"
#include "platform/kernel/KernelInternal.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Built on the first call, so registration works even from another file's static initialiser.
std::map<UINT, std::string>& Strings() {
    static auto* strings = new std::map<UINT, std::string>; // never destroyed: static objects call in at exit
    return *strings;
}

constexpr UINT kStringsPerBlock = 16;

} // namespace

namespace platform {

// Registering an id again replaces its earlier text.
void RegisterString(UINT id, std::string text) { Strings()[id] = std::move(text); }

// Strings vary in length, so a slot is reached only by reading those before it. False means a
// block cut short, a slot past 15 or an empty string; only the last of these also changes `text`,
// to "".
bool ParseStringBlock(std::span<const BYTE> block, UINT slot, std::string& text) {
    ByteReader reader(block);
    for (UINT i = 0; i < kStringsPerBlock; ++i) {
        const WORD length = reader.U16();
        // The count is in UTF-16 units, two bytes each, low byte first.
        const auto chars = reader.Bytes(static_cast<std::size_t>(length) * 2);
        if (reader.Failed())
            return false;
        if (i == slot) {
            std::u16string wide;
            for (std::size_t k = 0; k < length; ++k)
                wide.push_back(static_cast<char16_t>(chars[2 * k] | (chars[2 * k + 1] << 8)));
            text = Utf16ToAnsi(wide);
            return length != 0;
        }
    }
    return false;
}

namespace detail {

bool FindResourceString(UINT id, std::string& text) {
    // Id 3000 gives 3000 / 16 + 1 = block 188, and 3000 % 16 = slot 8.
    const UINT block = (id & 0xFFFF) / kStringsPerBlock + 1;
    const auto bytes = ResourceBytes(RT_STRING, MAKEINTRESOURCE(block));
    return !bytes.empty() && ParseStringBlock(bytes, id % kStringsPerBlock, text);
}

} // namespace detail

} // namespace platform

int LoadString(HINSTANCE, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax <= 0)
        return 0;
    std::string found;
    // A registered text wins over a resource with the same id, even when it is empty.
    const auto it = Strings().find(uID);
    if (it != Strings().end())
        found = it->second;
    else if (!platform::detail::FindResourceString(uID, found))
        found.clear();
    // One byte is kept for the terminator; the check above makes cchBufferMax at least 1, so the
    // subtraction cannot go negative.
    const auto length = std::min<std::size_t>(found.size(), static_cast<std::size_t>(cchBufferMax - 1));
    std::memcpy(lpBuffer, found.data(), length);
    lpBuffer[length] = '\0';
    return static_cast<int>(length);
}
