/*
 * Checks a detached Ed25519 signature with libsodium.
 */
#include "platform/sign/Ed25519.h"

#include <sodium.h>

namespace Tarkeen::Sign {

bool VerifyEd25519(const QByteArray &Message, const QByteArray &Signature, const QByteArray &PublicKey)
{
    // The header's sizes are tied to the library's at compile time, so they cannot drift apart.
    static_assert(PublicKeyBytes == crypto_sign_PUBLICKEYBYTES && SignatureBytes == crypto_sign_BYTES);
    static const bool ready = sodium_init() >= 0;
    // The library gets bare pointers and reads fixed lengths from the key and the signature, so a
    // short array must be turned away here.
    if (!ready || Signature.size() != SignatureBytes || PublicKey.size() != PublicKeyBytes)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(Signature.constData()),
                                       reinterpret_cast<const unsigned char *>(Message.constData()),
                                       static_cast<unsigned long long>(Message.size()),
                                       reinterpret_cast<const unsigned char *>(PublicKey.constData()))
           == 0;
}

}  // namespace Tarkeen::Sign
