#include "Utility/LockBox_UNT.h"

#include <sodium.h>

namespace {

constexpr unsigned char Key[crypto_secretbox_KEYBYTES] = {
    0x2b, 0xc1, 0xd4, 0x2f, 0x13, 0xc7, 0x53, 0x06, 0xa6, 0x8a, 0x6d, 0x7c,
    0x65, 0xe0, 0x26, 0xa4, 0x2f, 0x30, 0xea, 0xaf, 0x47, 0x1e, 0x5d, 0x0f,
    0x59, 0x1e, 0x70, 0x69, 0x56, 0xe1, 0xc7, 0x35};

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char *Bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

}  // namespace

QByteArray SealText(const QString &Text)
{
    if (!SodiumReady())
        return {};
    const QByteArray plain = Text.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, Bytes(plain), plain.size(), out, Key);
    return sealed;
}

std::optional<QString> OpenSealedText(const QByteArray &Sealed)
{
    constexpr qsizetype header = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!SodiumReady() || Sealed.size() < header)
        return std::nullopt;
    QByteArray plain(Sealed.size() - header, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   Bytes(Sealed) + crypto_secretbox_NONCEBYTES,
                                   Sealed.size() - crypto_secretbox_NONCEBYTES, Bytes(Sealed), Key)
        != 0)
        return std::nullopt;
    QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), plain.size());
    return text;
}
