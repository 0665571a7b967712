/*
 * Encrypts and authenticates byte strings with libsodium's secretbox. Sealing and opening share
 * one layout, the nonce and then the MAC with the ciphertext, so a change to one side must be made
 * to the other.
 */
#include "platform/seal/Seal.h"

#include <sodium.h>

namespace Tarkeen::Seal {

static_assert(std::tuple_size_v<Key> == crypto_secretbox_KEYBYTES);

namespace {

bool SodiumReady()
{
    // A function-local static runs sodium_init once, even when several threads arrive together.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char *Bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

}  // namespace

QByteArray SealBytes(const QByteArray &Plain, const Key &SecretKey)
{
    if (!SodiumReady())
        return {};
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + Plain.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    // The nonce must be new for each sealing: two texts under one key and one nonce would reveal
    // how they differ.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, Bytes(Plain), Plain.size(), out, SecretKey.data());
    return sealed;
}

std::optional<QByteArray> OpenSealedBytes(const QByteArray &Sealed, const Key &SecretKey)
{
    constexpr qsizetype header = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A shorter input would make the size below negative. An input of exactly the header's length
    // can open to an empty text, which is not the same as nullopt.
    if (!SodiumReady() || Sealed.size() < header)
        return std::nullopt;
    QByteArray plain(Sealed.size() - header, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   Bytes(Sealed) + crypto_secretbox_NONCEBYTES,
                                   Sealed.size() - crypto_secretbox_NONCEBYTES, Bytes(Sealed), SecretKey.data())
        != 0)
        return std::nullopt;
    return plain;
}

void Wipe(QByteArray &Bytes)
{
    if (!Bytes.isEmpty())
        sodium_memzero(Bytes.data(), size_t(Bytes.size()));
}

}  // namespace Tarkeen::Seal
