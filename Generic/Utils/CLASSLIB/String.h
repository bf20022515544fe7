// The class library's text: an owned copy of a terminated byte string, never null.
#pragma once

#include "Generic/Utils/CLASSLIB/Object.h"

#include <string>

class String : public Object {
public:
    static constexpr ClassName className{"String"};

    // A null text gives an empty string.
    explicit String(const char* text = "");
    String(const String& other) = default;
    String& operator=(const String& other) = default;
    // A null text assigns an empty string; the string's own text leaves it unchanged.
    String& operator=(const char* text);

    const ClassName* classId() const override { return &className; }
    // h = (h * 128 + byte) mod 8388593 over the bytes from the last to the first, the bytes
    // read as signed values and the sum taken as an unsigned 32-bit number.
    int hash() const override;
    // Byte order (bytes compared as unsigned), only against another String.
    int isLess(const Object& other) const override;

    const char* text() const { return text_.c_str(); }
    std::size_t length() const { return text_.size(); }

private:
    std::string text_;
};

// A new String: the first text followed by the second.
String operator+(const String& a, const String& b);
