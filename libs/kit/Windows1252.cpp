#include "kit/Windows1252.h"

#include <QList>

#include <array>

namespace Kit {

namespace {

// Bytes 0x80..0x9F; 0 marks the five the code page leaves undefined. Every other byte is its Latin-1
// character.
constexpr std::array<char16_t, 32> FromByte80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char encode(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return char(codePoint);
    for (std::size_t i = 0; i < FromByte80.size(); ++i) {
        if (FromByte80[i] != 0 && FromByte80[i] == codePoint)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray toWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // By code point, so a character outside the basic plane is one "?", not two.
    for (const uint codePoint : text.toUcs4())
        bytes.append(encode(codePoint));
    return bytes;
}

} // namespace Kit
