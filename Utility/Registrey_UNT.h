#pragma once

#include <QString>

// The program's key; its values are kept as strings.
inline const QString TarkeenRegistryKey = QStringLiteral("\\Software\\NIREL CO\\Tarkeen");

// The values live in the program's store (platform/registry).

// The value Name under Key; empty when the key or value is missing.
QString ReadRegistryString(const QString &Key, const QString &Name);

// Writes the value (creating the store and key when missing), reads it back
// and answers true only when the read value equals the written one.
bool WriteRegistryString(const QString &Key, const QString &Name, const QString &Value);

// The file that holds the values.
QString RegistryStoreFile();

// Points the store at another file (tests); an empty name restores the default.
void OverrideRegistryStoreFile(const QString &FileName);
