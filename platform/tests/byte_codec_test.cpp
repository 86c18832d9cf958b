// Little-endian codecs never read outside their buffer.
#include "platform/byte_codec.h"

#include <gtest/gtest.h>

namespace velmo::platform {
namespace {

TEST(ByteCodec, RoundTripsEveryWidthLittleEndian) {
  ByteWriter w;
  w.u8(0xAB);
  w.i16(-2);
  w.u32(0x01020304);
  w.f64(1.5);
  w.fixed_string("LEO", 6);
  EXPECT_EQ(w.size(), 1u + 2 + 4 + 8 + 6);
  // Offset 1 holds the low byte of -2, which is 0xFFFE; offset 3 starts the 32-bit value, lowest
  // byte first.
  EXPECT_EQ(w.data()[1], 0xFE);
  EXPECT_EQ(w.data()[3], 0x04);
  ByteReader r(w.data());
  EXPECT_EQ(r.u8(), 0xAB);
  EXPECT_EQ(r.i16(), -2);
  EXPECT_EQ(r.u32(), 0x01020304u);
  EXPECT_EQ(r.f64(), 1.5);
  // The three padding bytes are consumed but not returned, which is why nothing remains below.
  EXPECT_EQ(r.fixed_string(6), "LEO");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteCodec, ReadsPastTheEndFailAndYieldZeros) {
  const std::uint8_t bytes[] = {1, 2, 3};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.u16(), 0x0201);
  // One byte is left and two are needed, so the result is 0 and not half a value.
  EXPECT_EQ(r.u16(), 0);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // stays failed
  ByteReader s(bytes, sizeof bytes);
  EXPECT_TRUE(s.bytes(1u << 30).empty());  // a huge claimed length allocates nothing
  EXPECT_FALSE(s.ok());
  ByteReader t(bytes, sizeof bytes);
  // Position 4 lies beyond the three bytes, and the seek alone is enough to fail the reader.
  t.seek(4);
  EXPECT_FALSE(t.ok());
}

TEST(ByteCodec, FixedStringsStopAtNulOrFieldEnd) {
  const char field[] = {'A', 'B', 'C', 'D'};  // no terminator inside the field
  ByteReader r(field, sizeof field);
  EXPECT_EQ(r.fixed_string(4), "ABCD");
  ByteWriter w;
  // The writer keeps the last byte for the terminator, so a field of 4 holds three characters,
  // while the reader above accepts all four.
  w.fixed_string("TOOLONG", 4);
  EXPECT_EQ(w.data(), (std::vector<std::uint8_t>{'T', 'O', 'O', 0}));
}

}  // namespace
}  // namespace velmo::platform
