#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The cipher of the program's built-in texts: a sealed text is a fresh nonce
// followed by the text enciphered and authenticated under the program's key.
QByteArray SealText(const QString &Text);

// The text of a sealed text; nothing when it was not sealed under the
// program's key or has been altered.
std::optional<QString> OpenSealedText(const QByteArray &Sealed);
