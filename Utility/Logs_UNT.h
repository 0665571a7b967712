#pragma once

#include <QString>

// Size of the file in bytes, -1 when it does not exist.
qint64 GetSizeOfFile(const QString &FileName);

// True while the file is below 2000 bytes.
bool IsLogSizeValid(const QString &FileName);

// The log file: log.txt under the data root.
QString LogFileName();

// Appends "yyyy/mm/dd HH:nn:ss" (Persian date and time), "-------- " and
// Text as one line to the log; a log of 2000 bytes or more is started anew
// with this line. Never throws (the exception handler is its main caller):
// answers false when the log cannot be written. The database password is
// masked should it appear in Text.
bool WriteLog(const QString &Text) noexcept;

// WriteLog of the active form's name, " , ", the full version, " -- " and Text.
bool WriteFormLog(const QString &Text) noexcept;
