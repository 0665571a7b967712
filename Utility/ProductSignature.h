#pragma once

#include <QByteArray>
#include <QString>

// The product's signing key: what the maker signs programs and template
// packages with. Its public half is the one built into the program for signed
// programs, never a setting, since a key that could be swapped together with a
// file would prove nothing.

// The raw 32-byte public key in use.
QByteArray ProductPublicKey();

// Tests put a key of their own in place; an empty key restores the built-in one.
void OverrideProductPublicKey(const QByteArray &Key);

// True when Signature is the product key's signature of Data; otherwise false
// with the reason in Reason.
bool VerifyProductSignature(const QByteArray &Data, const QByteArray &Signature, QString &Reason);
