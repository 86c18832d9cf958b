// The two code pages of the system's files: OEM (code page 437) and ANSI (Windows-1252).
//
// Records and files keep these bytes; the user interface converts to and from UTF-8 at its edge.
// All conversions of the system go through this one table set.
#pragma once

#include <string>
#include <string_view>

namespace velmo::platform {

// One byte of code page 437 as the closest Windows-1252 byte (a best fit where 1252 has no such
// character: box drawing becomes + - |, Greek letters their Latin look-alikes).
unsigned char oem_to_ansi(unsigned char c);
// One byte of Windows-1252 as the closest code page 437 byte (accented letters that 437 lacks
// lose their accent).
unsigned char ansi_to_oem(unsigned char c);

std::string oem_to_ansi(std::string_view text);
std::string ansi_to_oem(std::string_view text);

// Unicode code point of a byte; 0xFFFD for the five bytes that Windows-1252 leaves undefined.
char32_t oem_code_point(unsigned char c);
char32_t ansi_code_point(unsigned char c);

std::string ansi_to_utf8(std::string_view text);
std::string oem_to_utf8(std::string_view text);
// Characters that Windows-1252 cannot hold become '?'; malformed UTF-8 bytes are read as
// Windows-1252 bytes, so that text typed in either form survives.
std::string utf8_to_ansi(std::string_view text);

}  // namespace velmo::platform
