// The birth-data session file ("VELMODAT.DEF", "VELMODAT.HIS" and the user's "*.DAT" files): the
// three persons' birth records with their rectification records, the transit parameters, the
// session blocks and the session values.
//
// Session file, 963 bytes, little-endian:
//   OFFSET SIZE CONTENT
//        0   13 signature: DA AB AF FD "VELMODATA" (ANSI text); an older file has
//               DB AA AE FF "VELMODATA" and OEM text
//       13  220 BIRTH_REC of the first person
//      233  220 BIRTH_REC of the second person
//      453  220 BIRTH_REC of the transit event
//      673   20 20-byte session block
//      693   12 TRANS_DATA, the transit parameters
//      705   72 three 24-byte rectification records: first person, second person, transit event
//      777   36 36-byte session block
//      813  130 130-byte session block (a LOCATION_REC: country 31, state 31, location 42, ...)
//      943   20 ten int16 words: the seven session values, then three zero words
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/chart/birth_rec.h"
#include "app/chart/trans_data.h"

namespace velmo::shell {

inline constexpr std::size_t kSessionFileSize = 963;
inline constexpr std::size_t kSessionSignatureSize = 13;
inline constexpr const char* kSessionFileName = "VELMODAT.DEF";
inline constexpr const char* kHistoryFileName = "VELMODAT.HIS";

// The current and the older signature.
const std::array<std::uint8_t, kSessionSignatureSize>& session_signature();
const std::array<std::uint8_t, kSessionSignatureSize>& old_session_signature();

struct SessionData {
  std::array<chart::BIRTH_REC, 3> persons{};  // first person, second person, transit event
  std::array<chart::RECT_REC, 3> rect{};
  chart::TRANS_DATA transit{};
  std::array<std::uint8_t, 20> block20{};
  std::array<std::uint8_t, 36> block36{};
  std::array<std::uint8_t, 130> location{};  // the place last shown by the data entry dialogs
  std::array<std::int16_t, 7> values{0, 1, 0, 1, 0, 0, 0};
};

// The 963 bytes of a session file with the current signature.
std::vector<std::uint8_t> encode_session(const SessionData& session);

// Writes the parts in file order through `write_part` (each call must write all of its bytes);
// 0, or the step of the first part that failed: 1 signature, 2 birth records, 3 20-byte block,
// 4 transit parameters, 5 rectification records, 6 36-byte block, 7 130-byte block, 8 words.
int write_session_parts(const SessionData& session,
                        const std::function<bool(std::span<const std::uint8_t>)>& write_part);
// Saves to `path`: 0, a step number as above (the file is not left half-written: a failed save
// keeps the previous file), or -1 when the file cannot be created.
int save_session(const SessionData& session, const std::string& path);

// Loads a session file's bytes into `session`: 0; 1 short signature; 99 neither signature (after
// the box "%s is not a Birth Data File!" naming `path`); 2 short birth records or a first name
// longer than 50 characters; 3..7 a short 20-byte, transit, rectification, 36-byte or 130-byte
// part; 8 short session words. A failure after step 2 leaves the session partly updated. Texts
// of an older file (its three birth records and its place) are converted from OEM to ANSI.
// `report` false leaves out the box (start-up reads its files quietly).
int load_session_bytes(SessionData& session, std::span<const std::uint8_t> bytes,
                       const std::string& path, bool report = true);
// The same from a file; -1 when it cannot be opened.
int load_session(SessionData& session, const std::string& path, bool report = true);

}  // namespace velmo::shell
