/*
 * Checks data against the product's Ed25519 public key, which is the built-in one unless an
 * override is set. Both lengths are tested before the verification, so a wrong size gets its own
 * reason, and Reason is empty after success.
 */
#include "Utility/ProductSignature.h"

#include "platform/sign/Ed25519.h"
#include "platform/sign/SignedProgram.h"

namespace {

QByteArray &OverriddenKey()
{
    static QByteArray key;
    return key;
}

}  // namespace

QByteArray ProductPublicKey()
{
    if (!OverriddenKey().isEmpty())
        return OverriddenKey();
    const Tarkeen::Sign::TPublicKey &key = Tarkeen::Sign::ProductKey();
    // Copies the raw key bytes, so the array does not depend on the source.
    return QByteArray(reinterpret_cast<const char *>(key.data()), int(key.size()));
}

void OverrideProductPublicKey(const QByteArray &Key)
{
    OverriddenKey() = Key;
}

bool VerifyProductSignature(const QByteArray &Data, const QByteArray &Signature, QString &Reason)
{
    Reason.clear();
    const QByteArray key = ProductPublicKey();
    if (key.size() != Tarkeen::Sign::PublicKeyBytes) {
        Reason = QStringLiteral("کلید امضای برنامه در دسترس نیست.");
        return false;
    }
    if (Signature.size() != Tarkeen::Sign::SignatureBytes) {
        Reason = QStringLiteral("امضای فایل ناقص است.");
        return false;
    }
    if (!Tarkeen::Sign::VerifyEd25519(Data, Signature, key)) {
        Reason = QStringLiteral("امضای فایل معتبر نیست.");
        return false;
    }
    return true;
}
