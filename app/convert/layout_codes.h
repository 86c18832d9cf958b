// The layout codes: the stream that the reading stage makes of a report body and that a format
// writer's writing stage turns into output, one chunk at a time.
//
//   CODE   MEANING
//   0      end of the chunk
//   1      wrapped line end (soft)
//   2      line end (hard)
//   3 / 4  underscore on / off
//   5 / 6  bold on / off
//   7      head on
//   8      head off, followed by 11, 2 and a 16-bit count of blanks that would centre the head
//          line (the writing stage skips these four bytes)
//   9      one blank
//   11     a literal run: a length byte n, then n bytes written as they are
//   126    an escaped character: the next byte goes through the writer's put_char
//   other  the byte itself
#pragma once

#include <cstdint>
#include <string>

namespace velmo::convert {

inline constexpr std::uint8_t kCodeEnd = 0;
inline constexpr std::uint8_t kCodeSoftEnd = 1;
inline constexpr std::uint8_t kCodeLineEnd = 2;
inline constexpr std::uint8_t kCodeUnderscoreOn = 3;
inline constexpr std::uint8_t kCodeUnderscoreOff = 4;
inline constexpr std::uint8_t kCodeBoldOn = 5;
inline constexpr std::uint8_t kCodeBoldOff = 6;
inline constexpr std::uint8_t kCodeHeadOn = 7;
inline constexpr std::uint8_t kCodeHeadOff = 8;
inline constexpr std::uint8_t kCodeBlank = 9;
inline constexpr std::uint8_t kCodeLiteral = 11;
inline constexpr std::uint8_t kCodeEscaped = 126;

// A chunk of layout codes; it ends with the codes 0, 0.
using Chunk = std::string;

// Chunk sizes: a chunk ends once it holds more than this many codes, so that it stays within
// the 7000 bytes a writer reads at a time.
inline constexpr std::size_t kChunkLimit = 6990;
inline constexpr std::size_t kChunkCapacity = 7000;

// Appends bytes as literal runs (at most 255 bytes each).
void append_literal(Chunk& chunk, std::string_view bytes);

}  // namespace velmo::convert
