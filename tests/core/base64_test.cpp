#include "core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Encode(const std::string& bytes) {
  std::string text(Base64EncodeGetLength(bytes.size()), '?');
  const unsigned long written =
      Base64Encode(&text[0], reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  EXPECT_EQ(written, text.size());
  return text;
}

// The decoded bytes that the returned count covers.
std::string Decode(const std::string& text) {
  std::vector<unsigned char> bytes(Base64DecodeGetLength(text.size()));
  const unsigned long count = Base64Decode(bytes.data(), text.data(), text.size());
  EXPECT_LE(count, bytes.size());
  return std::string(bytes.begin(), bytes.begin() + count);
}

TEST(Base64Test, Rfc4648Vectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Encode(plain), encoded);
    EXPECT_EQ(Decode(encoded), plain) << encoded;
  }
}

TEST(Base64Test, Lengths) {
  EXPECT_EQ(Base64EncodeGetLength(0), 0u);
  EXPECT_EQ(Base64EncodeGetLength(1), 4u);
  EXPECT_EQ(Base64EncodeGetLength(3), 4u);
  EXPECT_EQ(Base64EncodeGetLength(4), 8u);
  EXPECT_EQ(Base64DecodeGetLength(0), 0u);
  EXPECT_EQ(Base64DecodeGetLength(4), 3u);
  EXPECT_EQ(Base64DecodeGetLength(5), 6u);
  EXPECT_EQ(Base64DecodeGetLength(12), 9u);
}

TEST(Base64Test, RoundTripsEveryByteValueAndLength) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (size_t length = 0; length <= 40; ++length) {
    const std::string bytes = all.substr(256 - length * 6 % 256, length);
    EXPECT_EQ(Decode(Encode(bytes)), bytes) << length;
  }
  EXPECT_EQ(Decode(Encode(all)), all);
}

TEST(Base64Test, DecodingOddTextsAndPads) {
  // A partial last group reads as if completed with "=".
  EXPECT_EQ(Decode("Zm9vYg"), "foob");
  EXPECT_EQ(Decode("Zm9vYmE"), "fooba");
  // One character alone carries no whole byte: of five characters only the first group counts.
  EXPECT_EQ(Decode("Zm9vY"), "foo");
  EXPECT_EQ(Decode("===="), "");
  // "=" in the third place alone costs nothing.
  EXPECT_EQ(Decode("Zm=v").size(), 3u);
}

TEST(Base64Test, DecodingStaysInItsGroupsAndAcceptsAnyCharacter) {
  unsigned char out[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(Base64Decode(out, "Zg==", 4), 1u);
  EXPECT_EQ(out[0], 'f');
  EXPECT_EQ(out[3], 0xEE);  // nothing written past the group

  // Characters outside the alphabet decode to garbage bits but are not refused.
  EXPECT_EQ(Base64Decode(out, "Zm9*", 4), 3u);
  EXPECT_EQ(out[0], 'f');
}

}  // namespace
