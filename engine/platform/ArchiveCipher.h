#pragma once

#include <string>
#include <string_view>

namespace engine {

/// DES in CBC mode with PKCS7 padding: ciphertext bytes of `plain` (a whole number of 8-byte
/// blocks, always at least one). `key8` and `iv8` are 8 raw bytes each; parity bits of the key
/// are ignored. Throws std::invalid_argument for a key or IV that is not 8 bytes or a key that
/// DES counts as weak or semi-weak.
std::string DesCbcEncrypt(std::string_view plain, std::string_view key8, std::string_view iv8);

/// Plain bytes of a DES-CBC-PKCS7 ciphertext; key and IV as for DesCbcEncrypt. Throws
/// std::runtime_error when the ciphertext is empty, not a multiple of 8 bytes, or its padding
/// is malformed (which is also how a wrong key usually shows).
std::string DesCbcDecrypt(std::string_view cipher, std::string_view key8, std::string_view iv8);

/// Save-file text of a record's UTF-8 JSON: Base64 of DES-CBC-PKCS7, with key and IV both the
/// 8 ASCII bytes of `archive_key`. No byte-order mark. Throws std::invalid_argument when the
/// archive key is not exactly 8 ASCII characters or is a weak DES key.
std::string ArchiveEncrypt(std::string_view plain_utf8, std::string_view archive_key);

/// Inverse of ArchiveEncrypt: the plaintext bytes (the record's UTF-8 JSON, returned unchecked)
/// of Base64 save-file text without its byte-order mark. Throws std::runtime_error for text
/// that is not Base64 or does not decipher, std::invalid_argument for a bad archive key.
std::string ArchiveDecrypt(std::string_view base64_text, std::string_view archive_key);

}  // namespace engine
