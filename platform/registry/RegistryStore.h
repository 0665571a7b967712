#pragma once

#include <QString>

// The program's own store of machine-wide string values, kept by key and
// value name. The values live in one INI file under the user's configuration
// folder (XDG), one section per key: the key "\Software\NIREL CO\Tarkeen" is
// the section [Software/NIREL CO/Tarkeen]. Only the owner may read the file.
namespace Tarkeen::Registry {

// The value Name under Key; empty when the key or value is missing.
QString ReadString(const QString &Key, const QString &Name);

// Writes the value (creating the store and key when missing), reads it back
// and answers true only when the read value equals the written one.
bool WriteString(const QString &Key, const QString &Name, const QString &Value);

// The file that holds the values.
QString StoreFile();

// Points the store at another file (tests); an empty name restores the default.
void OverrideStoreFile(const QString &FileName);

}  // namespace Tarkeen::Registry
