/*
 * Passes text as UTF-8, with one built-in key, to Tarkeen::Seal and back. A failed opening gives
 * nullopt, which keeps it apart from an empty text.
 */
#include "Utility/LockBox_UNT.h"

#include "platform/seal/Seal.h"

namespace {

constexpr Tarkeen::Seal::Key Key = {
    0x2b, 0xc1, 0xd4, 0x2f, 0x13, 0xc7, 0x53, 0x06, 0xa6, 0x8a, 0x6d, 0x7c,
    0x65, 0xe0, 0x26, 0xa4, 0x2f, 0x30, 0xea, 0xaf, 0x47, 0x1e, 0x5d, 0x0f,
    0x59, 0x1e, 0x70, 0x69, 0x56, 0xe1, 0xc7, 0x35};

}  // namespace

QByteArray SealText(const QString &Text)
{
    return Tarkeen::Seal::SealBytes(Text.toUtf8(), Key);
}

std::optional<QString> OpenSealedText(const QByteArray &Sealed)
{
    std::optional<QByteArray> plain = Tarkeen::Seal::OpenSealedBytes(Sealed, Key);
    if (!plain)
        return std::nullopt;
    QString text = QString::fromUtf8(*plain);
    // The QString holds its own copy, so wiping the bytes leaves the result intact.
    Tarkeen::Seal::Wipe(*plain);
    return text;
}
