#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "platform/xls/Sheet.h"

// The plain rows the workbook-reader process passes back on its standard output:
// a sheet, or the reason it refused the file. Every count and length is checked
// when it is read back, so a reader that failed half-way gives nothing.
namespace Tarkeen::Xls {

// At most this much comes back from the reader.
inline constexpr qint64 kMaxSheetStream = 32 * 1024 * 1024;

QByteArray EncodeSheet(const Sheet &Value);
QByteArray EncodeRefusal(const QString &Reason);

// The sheet, or nothing with the reason in Error (the reader's own refusal, or
// what is wrong with the stream).
std::optional<Sheet> DecodeSheet(const QByteArray &Stream, QString *Error);

}  // namespace Tarkeen::Xls
