// The kernel's string helpers, MulDiv and the Windows version.
#include "platform/kernel.h"

#include <cstdint>
#include <cstring>
#include <strings.h>

namespace {

// Upper case of a Windows-1252 byte, accented letters included.
unsigned char FoldCase(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<unsigned char>(c - 0x20);
    if (c == 0x9A || c == 0x9C || c == 0x9E) // š œ ž
        return static_cast<unsigned char>(c - 0x10);
    if (c == 0xFF) // ÿ
        return 0x9F;
    return c;
}

int Compare(LPCSTR a, LPCSTR b, bool ignoreCase) {
    // Null counts as the empty string.
    const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++p, ++q) {
        const unsigned char x = ignoreCase ? FoldCase(*p) : *p;
        const unsigned char y = ignoreCase ? FoldCase(*q) : *q;
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

} // namespace

int lstrlen(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2)
        return nullptr;
    return std::strcpy(lpString1, lpString2);
}

LPSTR lstrcpyn(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
    if (!lpString1 || !lpString2 || iMaxLength <= 0)
        return nullptr;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; ++i)
        lpString1[i] = lpString2[i];
    lpString1[i] = '\0';
    return lpString1;
}

LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2)
        return nullptr;
    return std::strcat(lpString1, lpString2);
}

int lstrcmp(LPCSTR lpString1, LPCSTR lpString2) { return Compare(lpString1, lpString2, false); }

int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2) { return Compare(lpString1, lpString2, true); }

int _stricmp(const char* string1, const char* string2) { return strcasecmp(string1, string2); }

int _strnicmp(const char* string1, const char* string2, std::size_t count) {
    return strncasecmp(string1, string2, count);
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(nNumber) * nNumerator;
    const bool negative = (product < 0) != (nDenominator < 0);
    const std::uint64_t p = product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    const std::uint64_t d = nDenominator < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(nDenominator))
                                             : static_cast<std::uint64_t>(nDenominator);
    const std::uint64_t q = (p + d / 2) / d; // halves round away from zero
    if (q > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return -1;
    return negative ? static_cast<int>(0 - static_cast<std::int64_t>(q)) : static_cast<int>(q);
}

// Windows 95: major 4 in the low byte, minor 0 in the next, the high bit set (not NT)
// and build 950 in the rest of the high word.
DWORD GetVersion() { return 0xC3B60004u; }

namespace {

std::uint32_t& RandState() {
    static std::uint32_t state = 1;
    return state;
}

} // namespace

namespace platform {

void WinSrand(unsigned int seed) { RandState() = seed; }

// The classic linear congruential generator of 32-bit C runtimes, 15 bits per result.
int WinRand() {
    RandState() = RandState() * 214013u + 2531011u;
    return static_cast<int>((RandState() >> 16) & 0x7FFF);
}

} // namespace platform
