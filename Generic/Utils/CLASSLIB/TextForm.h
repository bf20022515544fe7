// Texts stored in the Macintosh form (CR line ends, Mac OS Roman characters) and in the
// Windows form (CR LF line ends, Windows ANSI characters), and the conversion between them
// that map-pin files and the program's own text resources use.
#pragma once

enum TextForm : int {
    TextFormNone = 1,    // conversion from it gives no text
    TextFormMac = 2,     // CR line ends, Mac OS Roman
    TextFormWindows = 3, // CR LF line ends, Windows ANSI
};

// A new MemAlloc text (the caller frees it with MemFree): a plain copy when the forms are
// equal; null when fromForm is TextFormNone and toForm is not; Mac to Windows turns every
// CR and every LF into CR LF and converts the characters; Windows to Mac turns every line
// end (CR LF, LF CR, or a lone CR or LF) into one CR, keeping blank lines, and converts the
// characters; any other pair gives a plain copy. A null text gives null; a text may be of
// any length.
char* ConvertText(const char* text, int fromForm, int toForm);
