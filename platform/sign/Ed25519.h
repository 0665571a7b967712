#pragma once

#include <QByteArray>

// Ed25519 detached signatures (RFC 8032), as the signed programs and template
// packages carry them.
namespace Tarkeen::Sign {

constexpr int PublicKeyBytes = 32;
constexpr int SignatureBytes = 64;

// True when Signature is a valid signature of Message under the raw 32-byte
// PublicKey; false for any other size of key or signature.
bool VerifyEd25519(const QByteArray &Message, const QByteArray &Signature, const QByteArray &PublicKey);

}  // namespace Tarkeen::Sign
