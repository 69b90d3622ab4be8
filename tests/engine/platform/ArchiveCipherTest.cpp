/*
 * Checks the Base64 codec, the DES-CBC functions and the archive layer that joins them, by fixed
 * answers, random round trips and the wording of exceptions. ErrorOf turns a throw into text, so a
 * table of cases can be compared with EXPECT_CONTAINS, which looks for a fragment rather than the
 * whole message. Malformed data is expected as std::runtime_error, bad keys and IVs as
 * std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/platform/ArchiveCipher.h"
#include "engine/platform/Base64.h"

namespace {

// The archive key an installation uses unless configured otherwise.
constexpr std::string_view kArchiveKey = "KvRd7395";

// The message of the exception of type E that f throws, or a marker when it throws none.
template <typename E, typename F>
std::string ErrorOf(F&& f) {
  try {
    // An exception that is not an E passes through ErrorOf and fails the running test, so the
    // wrong type cannot pass by carrying the right message.
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "<no exception>";
}

// A failing check evaluates text a second time to print it, so text must give the same result when
// it runs again.
#define EXPECT_CONTAINS(text, part) \
  EXPECT_NE(std::string(text).find(part), std::string::npos) << "message: " << (text)

// The generator comes in by reference, so successive calls continue one sequence and return
// different bytes.
std::string RandomBytes(std::mt19937& rng, size_t length) {
  // The distribution works on int because the standard does not allow character types here; the
  // cast narrows 0..255 afterwards.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(rng));
  return bytes;
}

TEST(Base64Test, EncodesAndDecodesStandardVectors) {
  struct Case {
    std::string_view bytes, text;
  };
  // Lengths 0 to 6 reach each remainder of division by 3, hence zero, one and two '='. The last
  // case is there for symbols 62 and 63: FB FF splits into 111110, 111111 and 1111 filled up to
  // 111100, which are '+', '/' and '8'.
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"},
                        {"\xFB\xFF", "+/8="}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::Base64Encode(c.bytes), c.text);
    EXPECT_EQ(engine::Base64Decode(c.text), c.bytes);
  }
}

TEST(Base64Test, DecodeSkipsWhiteSpace) {
  EXPECT_EQ(engine::Base64Decode(" Zm9v\r\nYmE=\n"), "fooba");
}

TEST(Base64Test, DecodeRejectsMalformedTextNamingTheFault) {
  struct Case {
    std::string_view text, message;
  };
  // Offsets count from zero. In "Zh==" the 'h' is 33, binary 100001, and only its top two bits
  // belong to the byte; the rest must be zero, or "Zg==" and "Zh==" would both decode to "f".
  const Case cases[] = {
      {"Zm9v*mFy", "invalid character '*' (0x2A) at offset 4"},
      {"Zm9v-_==", "invalid character '-'"},  // the URL-safe alphabet is not this one
      {"Zm9v\x80mFy", "invalid character 0x80 at offset 4"},
      {"Zm9vYmF", "length 7 (without white space) is not a multiple of 4"},
      {"Zm=vYmFy", "'v' (0x76) at offset 3 follows '=' padding"},
      {"Zg==Zg==", "'Z' (0x5A) at offset 4 follows '=' padding"},
      {"Z===", "3 '=' padding characters"},
      {"Zm9vZh==", "last group \"Zh==\" has non-zero unused bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CONTAINS(ErrorOf<std::runtime_error>([&] { engine::Base64Decode(c.text); }), c.message);
  }
}

TEST(ArchiveCipherTest, DefaultKeyKnownAnswers) {
  struct Case {
    std::string_view plain, text;
  };
  const Case cases[] = {
      {"", "E5+KVE+WRiU="},  // empty text: one block of padding
      {R"({"a":1})", "Ly66VFctt8A="},
      {R"({"level_id":1})", "OpAnATJErYp3IxwZ1dlVKw=="},  // two blocks: checks the chaining
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    // Both directions are held against a literal, because a round trip alone would still pass if
    // the two sides shared a mistake.
    EXPECT_EQ(engine::ArchiveEncrypt(c.plain, kArchiveKey), c.text);
    EXPECT_EQ(engine::ArchiveDecrypt(c.text, kArchiveKey), c.plain);
  }
}

TEST(ArchiveCipherTest, RandomBytesRoundTripAtEveryLength) {
  std::mt19937 rng(20240601);
  // Up to 40 bytes covers each position within a block several times, exact multiples of 8
  // included.
  for (size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE(length);
    const std::string plain = RandomBytes(rng, length);
    const std::string key = RandomBytes(rng, 8);
    const std::string iv = RandomBytes(rng, 8);
    // Random keys can in principle be weak; this seed gives none, and a weak one would throw.
    const std::string cipher = engine::DesCbcEncrypt(plain, key, iv);
    // Padding adds 1 to 8 bytes: 7 bytes of text make 8, but 8 bytes make 16, because a full block
    // of padding follows.
    EXPECT_EQ(cipher.size(), (length / 8 + 1) * 8);
    EXPECT_EQ(engine::DesCbcDecrypt(cipher, key, iv), plain);

    EXPECT_EQ(engine::Base64Decode(engine::Base64Encode(plain)), plain);
    EXPECT_EQ(engine::ArchiveDecrypt(engine::ArchiveEncrypt(plain, kArchiveKey), kArchiveKey),
              plain);
  }
}

TEST(ArchiveCipherTest, DecryptRejectsDamagedTextNamingTheFault) {
  // The known answer for {"level_id":1}. Its first 8 plain bytes end in '_', which is the 0x5F in
  // the lone-block message below. For the mismatched text, keeping 8 of 16 bytes drops the real
  // padding block; the key is passed as the IV too, since another IV would change the deciphered
  // bytes.
  const std::string two_blocks = "OpAnATJErYp3IxwZ1dlVKw==";
  // A lone first block deciphers to the record's first 8 bytes, which are not padding.
  const std::string first_block =
      engine::Base64Encode(engine::Base64Decode(two_blocks).substr(0, 8));
  // Ends in 03 02: the last byte promises two bytes of padding, the one before it disagrees.
  const std::string mismatched = engine::Base64Encode(
      engine::DesCbcEncrypt("abcdef\x03\x02", kArchiveKey, kArchiveKey).substr(0, 8));
  struct Case {
    std::string text;
    std::string_view message;
  };
  // The cases follow the layers. Sixteen characters are sound Base64 but give 12 bytes, a block
  // and a half, while 23 characters already fail in the Base64 decoder.
  const Case cases[] = {
      {"", "ciphertext is empty"},
      {two_blocks.substr(0, 16), "ciphertext length 12 is not a multiple of 8"},
      {engine::Base64Encode("12345"), "ciphertext length 5 is not a multiple of 8"},
      {two_blocks.substr(0, 23), "length 23 (without white space) is not a multiple of 4"},
      {"E5+KVE+WRiU", "length 11"},
      {"E5+KVE#WRiU=", "invalid character '#'"},
      {first_block, "bad PKCS7 padding: last byte 0x5F is not in 1..8"},
      {mismatched, "bad PKCS7 padding: byte 6 is 0x03, expected 0x02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CONTAINS(
        ErrorOf<std::runtime_error>([&] { engine::ArchiveDecrypt(c.text, kArchiveKey); }),
        c.message);
  }
  // A wrong key shows up here through the padding. Roughly one key in 256 would happen to leave a
  // final 01, so another key in this place needs trying out.
  EXPECT_CONTAINS(
      ErrorOf<std::runtime_error>([&] { engine::ArchiveDecrypt(two_blocks, "Other123"); }),
      "bad PKCS7 padding");
}

TEST(ArchiveCipherTest, KeyParityBitsAreIgnored) {
  // ASCII keys have arbitrary DES parity; a cipher that insisted on parity would refuse them.
  std::string flipped(kArchiveKey);
  // DES takes the low bit of each key byte as parity: 'K' (0x4B) becomes 'J' (0x4A) and the cipher
  // must not notice.
  for (char& c : flipped) c = static_cast<char>(c ^ 0x01);
  const std::string plain = R"({"level_id":1})";
  // The IV stays unflipped, since all 64 of its bits enter the result.
  EXPECT_EQ(engine::DesCbcEncrypt(plain, flipped, kArchiveKey),
            engine::DesCbcEncrypt(plain, kArchiveKey, kArchiveKey));
}

TEST(ArchiveCipherTest, RejectsBadKeysNamingTheFault) {
  struct Case {
    std::string key;
    std::string_view message;
  };
  // The 0xE9 key has the right length, so it gets past the length check to the ASCII one. The zero
  // key uses the count constructor because a literal would end at its first zero byte.
  const Case cases[] = {
      {"KvRd739", "archive key must be 8 ASCII characters, got 7 bytes"},
      {"KvRd73950", "got 9 bytes"},
      {"KvRd739\xE9", "archive key byte 7 (0xE9) is not ASCII"},
      {std::string(8, '\x01'), "weak or semi-weak"},              // weak key 0101010101010101
      {std::string(8, '\x00'), "weak or semi-weak"},              // the same key with other parity
      {"\x01\x1F\x01\x1F\x01\x0E\x01\x0E", "weak or semi-weak"},  // a semi-weak key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_CONTAINS(ErrorOf<std::invalid_argument>([&] { engine::ArchiveEncrypt("{}", c.key); }),
                    c.message);
    // The text is the known answer for an empty record, so only the key can be at fault.
    EXPECT_CONTAINS(
        ErrorOf<std::invalid_argument>([&] { engine::ArchiveDecrypt("E5+KVE+WRiU=", c.key); }),
        c.message);
  }
  EXPECT_CONTAINS(
      ErrorOf<std::invalid_argument>([] { engine::DesCbcEncrypt("", "short", "12345678"); }),
      "DES key must be 8 bytes, got 5");
  // One whole block and a key of the right length leave the empty IV as the only fault.
  EXPECT_CONTAINS(
      ErrorOf<std::invalid_argument>([] { engine::DesCbcDecrypt("12345678", "12345678", ""); }),
      "DES IV must be 8 bytes, got 0");
}

}  // namespace
