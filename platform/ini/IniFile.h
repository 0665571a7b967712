#pragma once

#include <QString>

#include <optional>

// Files of the INI format: "[section]" lines, then "key=value" lines; ";" and
// "#" start comments. Read and written as UTF-8 (a leading byte-order mark is
// skipped). Section and key names are matched without case. Nothing is
// cached: every read looks at the file and every write replaces it whole
// (through a temporary file), so a failed write leaves the old file.
namespace Tarkeen::Ini {

// The value of Key in Section, trimmed; none when the file, section or key is missing.
std::optional<QString> ReadValue(const QString &FileName, const QString &Section, const QString &Key);

// Sets Key in Section (adding the section or key when missing). Line breaks
// in Value become blanks, so a value cannot start lines of its own. False
// for an empty key or when the file cannot be written.
bool WriteValue(const QString &FileName, const QString &Section, const QString &Key, const QString &Value);

// Removes Key from Section; true when it is not there (any more).
bool DeleteValue(const QString &FileName, const QString &Section, const QString &Key);

// Removes Section with its keys and comments; true when it is not there (any more).
bool EraseSection(const QString &FileName, const QString &Section);

}  // namespace Tarkeen::Ini
