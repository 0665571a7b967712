#include "Utility/ProductSignature.h"

#include "Utility/LockBox_UNT.h"
#include "platform/sign/Ed25519.h"

namespace {

// The public key in base64, sealed with LockBox_UNT's key: nonce, tag and text.
constexpr unsigned char SealedPublicKey[] = {
    0x01, 0xf2, 0xaa, 0xa5, 0x1d, 0x24, 0x1b, 0xe9, 0xb0, 0xce, 0x90, 0x73,
    0xa7, 0x8a, 0x08, 0x5d, 0xef, 0x03, 0xc6, 0x3f, 0xc7, 0x46, 0xb6, 0x45,
    0x7b, 0x44, 0x46, 0x70, 0x0a, 0xd3, 0x35, 0x8a, 0x67, 0x70, 0xfa, 0x4e,
    0x30, 0xc8, 0x1a, 0x09, 0x17, 0x6b, 0x3e, 0xc7, 0x7a, 0x56, 0x92, 0xf9,
    0x82, 0x21, 0x3a, 0x31, 0xd8, 0xc7, 0x8e, 0xa2, 0xca, 0x5c, 0x77, 0xb5,
    0xb1, 0x85, 0x0f, 0x93, 0xef, 0x51, 0x3b, 0x91, 0x5f, 0x1f, 0x3d, 0x45,
    0x49, 0x05, 0x83, 0x0d, 0x9e, 0x95, 0x0c, 0xdf, 0x0b, 0xd3, 0xaf, 0x37};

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
    const auto text = OpenSealedText(
        QByteArray::fromRawData(reinterpret_cast<const char *>(SealedPublicKey), sizeof SealedPublicKey));
    return text ? QByteArray::fromBase64(text->toLatin1()) : QByteArray();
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
