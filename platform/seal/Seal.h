#pragma once

#include <QByteArray>

#include <array>
#include <optional>

// Sealing short texts under a secret key: a sealed text is a fresh nonce
// followed by the text enciphered and authenticated under the key, so that an
// altered one does not open.
namespace Tarkeen::Seal {

using Key = std::array<unsigned char, 32>;

// Empty when the cipher cannot start.
QByteArray SealBytes(const QByteArray &Plain, const Key &SecretKey);

// The plain bytes; nothing when Sealed was not sealed under SecretKey or has
// been altered.
std::optional<QByteArray> OpenSealedBytes(const QByteArray &Sealed, const Key &SecretKey);

// Overwrites Bytes with zeros in a way the compiler keeps.
void Wipe(QByteArray &Bytes);

}  // namespace Tarkeen::Seal
