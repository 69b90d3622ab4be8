#include "engine/platform/ArchiveCipher.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/platform/Base64.h"

namespace engine {
namespace {

constexpr size_t kBlock = DES_BLOCK_SIZE;

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }
uint8_t* Bytes(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
  return text;
}

// nettle ignores the parity bits, so any 8 bytes give a schedule, and ASCII keys (whose parity
// is arbitrary) work as they are. It still reports the 4 weak and 12 semi-weak keys; those are
// refused, as other DES implementations of save files refuse them. No key made of printable
// ASCII characters is among them, so only control characters in a key setting can hit this.
des_ctx MakeSchedule(std::string_view key8) {
  if (key8.size() != DES_KEY_SIZE) {
    throw std::invalid_argument("DES key must be 8 bytes, got " + std::to_string(key8.size()));
  }
  des_ctx ctx;
  if (!des_set_key(&ctx, Bytes(key8))) {
    // The key itself stays out of the message: it is a secret of the build.
    throw std::invalid_argument("DES key is a weak or semi-weak key");
  }
  return ctx;
}

void CheckIv(std::string_view iv8) {
  if (iv8.size() != kBlock) {
    throw std::invalid_argument("DES IV must be 8 bytes, got " + std::to_string(iv8.size()));
  }
}

// cbc_encrypt/cbc_decrypt take nettle's generic cipher signature; calling des_encrypt through a
// cast function pointer would be undefined behaviour in C++, so these adapt it.
void EncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void CheckArchiveKey(std::string_view archive_key) {
  if (archive_key.size() != 8) {
    throw std::invalid_argument("archive key must be 8 ASCII characters, got " +
                                std::to_string(archive_key.size()) + " bytes");
  }
  for (size_t i = 0; i < archive_key.size(); ++i) {
    const auto byte = static_cast<unsigned char>(archive_key[i]);
    if (byte >= 0x80) {
      throw std::invalid_argument("archive key byte " + std::to_string(i) + " (" + Hex(byte) +
                                  ") is not ASCII");
    }
  }
}

}  // namespace

std::string DesCbcEncrypt(std::string_view plain, std::string_view key8, std::string_view iv8) {
  const des_ctx ctx = MakeSchedule(key8);
  CheckIv(iv8);
  // PKCS7 always pads, with a whole block when the input is already aligned.
  const size_t pad = kBlock - plain.size() % kBlock;
  std::string buffer(plain);
  buffer.append(pad, static_cast<char>(pad));
  uint8_t iv[kBlock];
  std::copy(Bytes(iv8), Bytes(iv8) + kBlock, iv);
  std::string cipher(buffer.size(), '\0');
  cbc_encrypt(&ctx, EncryptBlocks, kBlock, iv, buffer.size(), Bytes(cipher), Bytes(buffer));
  return cipher;
}

std::string DesCbcDecrypt(std::string_view cipher, std::string_view key8, std::string_view iv8) {
  const des_ctx ctx = MakeSchedule(key8);
  CheckIv(iv8);
  if (cipher.empty()) {
    throw std::runtime_error("DES-CBC ciphertext is empty; at least one 8-byte block expected");
  }
  if (cipher.size() % kBlock != 0) {
    throw std::runtime_error("DES-CBC ciphertext length " + std::to_string(cipher.size()) +
                             " is not a multiple of 8");
  }
  uint8_t iv[kBlock];
  std::copy(Bytes(iv8), Bytes(iv8) + kBlock, iv);
  std::string plain(cipher.size(), '\0');
  cbc_decrypt(&ctx, DecryptBlocks, kBlock, iv, cipher.size(), Bytes(plain), Bytes(cipher));

  const auto pad = static_cast<unsigned char>(plain.back());
  if (pad == 0 || pad > kBlock) {
    throw std::runtime_error("bad PKCS7 padding: last byte " + Hex(pad) + " is not in 1..8");
  }
  for (size_t i = plain.size() - pad; i < plain.size(); ++i) {
    const auto byte = static_cast<unsigned char>(plain[i]);
    if (byte != pad) {
      throw std::runtime_error("bad PKCS7 padding: byte " + std::to_string(i) + " is " + Hex(byte) +
                               ", expected " + Hex(pad));
    }
  }
  plain.erase(plain.size() - pad);
  return plain;
}

std::string ArchiveEncrypt(std::string_view plain_utf8, std::string_view archive_key) {
  CheckArchiveKey(archive_key);
  return Base64Encode(DesCbcEncrypt(plain_utf8, archive_key, archive_key));
}

std::string ArchiveDecrypt(std::string_view base64_text, std::string_view archive_key) {
  CheckArchiveKey(archive_key);
  return DesCbcDecrypt(Base64Decode(base64_text), archive_key, archive_key);
}

}  // namespace engine
