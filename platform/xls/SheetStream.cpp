/*
 * Turns a Sheet, or the reason for refusing a file, into one flat byte stream and back. A stream
 * is the magic, a status byte, then either the refusal text or the sheet's name, row count, column
 * count and cells, row by row. Integers and numbers go out little-endian and texts carry their
 * length in front, so the two directions must change together. Decoding goes through a Reader that
 * tests what is left before each read, and the first failed read drops the whole result.
 */
#include "platform/xls/SheetStream.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace Tarkeen::Xls {

namespace {

const QByteArray kMagic = QByteArrayLiteral("TSR1");
constexpr char kSheet = 'S';
constexpr char kRefusal = 'R';
// A text of kMaxCellText characters takes at most three bytes a character.
constexpr quint32 kMaxTextBytes = quint32(kMaxCellText) * 3;

void PutCount(QByteArray &Out, quint32 Value)
{
    char bytes[4];
    qToLittleEndian(Value, bytes);
    Out.append(bytes, 4);
}

// The length counts UTF-8 bytes, not characters: "é" goes out as 02 00 00 00 C3 A9.
void PutText(QByteArray &Out, const QString &Text)
{
    const QByteArray utf8 = Text.toUtf8();
    PutCount(Out, quint32(utf8.size()));
    Out.append(utf8);
}

// A cursor over the stream. After a false return the position may already have moved, as when a
// text's length was read but its bytes were refused, so callers must stop there.
class Reader
{
public:
    explicit Reader(const QByteArray &Stream) : m_data(Stream) {}

    bool AtEnd() const { return m_at == m_data.size(); }

    bool Byte(char &Value)
    {
        if (m_data.size() - m_at < 1)
            return false;
        Value = m_data[m_at++];
        return true;
    }

    bool Count(quint32 &Value)
    {
        if (m_data.size() - m_at < 4)
            return false;
        Value = qFromLittleEndian<quint32>(m_data.constData() + m_at);
        m_at += 4;
        return true;
    }

    bool Number(double &Value)
    {
        if (m_data.size() - m_at < 8)
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(m_data.constData() + m_at);
        std::memcpy(&Value, &bits, sizeof Value);
        m_at += 8;
        // Infinities and NaN are refused although their eight bytes were read.
        return std::isfinite(Value);
    }

    bool Text(QString &Value)
    {
        quint32 size = 0;
        // The length is tested before the bytes are touched, so a false one can't lead past the
        // end.
        if (!Count(size) || size > kMaxTextBytes || qint64(size) > m_data.size() - m_at)
            return false;
        // Stateless makes a sequence cut off at the end an error instead of holding it back for a
        // next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        Value = decoder.decode(QByteArrayView(m_data.constData() + m_at, size));
        m_at += size;
        // The byte bound alone lets through up to three times kMaxCellText ASCII characters, so
        // the decoded length is tested too.
        return !decoder.hasError() && Value.size() <= kMaxCellText;
    }

private:
    // Held by reference, so the array must outlive the Reader.
    const QByteArray &m_data;
    qint64 m_at = 0;
};

bool Fail(QString *Error, const QString &Text)
{
    if (Error)
        *Error = Text;
    return false;
}

}  // namespace

QByteArray EncodeRefusal(const QString &Reason)
{
    QByteArray out = kMagic;
    out.append(kRefusal);
    PutText(out, Reason.left(kMaxCellText));
    return out;
}

QByteArray EncodeSheet(const Sheet &Value)
{
    QByteArray out = kMagic;
    out.append(kSheet);
    PutText(out, Value.Name.left(kMaxCellText));
    const int columns = Value.Rows.isEmpty() ? 0 : int(Value.Rows.first().size());
    PutCount(out, quint32(Value.Rows.size()));
    PutCount(out, quint32(columns));
    for (const QList<Cell> &row : Value.Rows) {
        // The column count is written once, from the first row; a row of another length would
        // shift each cell after it. The refusal is a new stream that replaces the part already
        // built.
        if (row.size() != columns)
            return EncodeRefusal(QStringLiteral("the sheet's rows differ in length"));
        for (const Cell &cell : row) {
            // An empty cell is this byte alone, a number takes nine bytes, and a text five plus
            // its UTF-8.
            out.append(char(cell.Kind));
            if (cell.Kind == CellKind::Number) {
                quint64 bits;
                std::memcpy(&bits, &cell.Number, sizeof bits);
                char bytes[8];
                qToLittleEndian(bits, bytes);
                out.append(bytes, 8);
            } else if (cell.Kind != CellKind::Empty) {
                PutText(out, cell.Text);
            }
        }
        if (out.size() > kMaxSheetStream)
            return EncodeRefusal(QStringLiteral("the sheet holds too much text"));
    }
    return out;
}

std::optional<Sheet> DecodeSheet(const QByteArray &Stream, QString *Error)
{
    const QString damaged = QStringLiteral("the workbook reader gave a damaged answer");
    if (!Stream.startsWith(kMagic) || Stream.size() > kMaxSheetStream + 16) {
        Fail(Error, damaged);
        return std::nullopt;
    }
    Reader in(Stream);
    char skip;
    // Can't fail, as startsWith has already matched these bytes.
    for (int i = 0; i < kMagic.size(); ++i)
        in.Byte(skip);
    char status = 0;
    if (!in.Byte(status) || (status != kSheet && status != kRefusal)) {
        Fail(Error, damaged);
        return std::nullopt;
    }
    if (status == kRefusal) {
        QString reason;
        // A refusal that is cut short, empty or followed by more bytes is reported as damage
        // instead.
        Fail(Error, in.Text(reason) && in.AtEnd() && !reason.isEmpty() ? reason : damaged);
        return std::nullopt;
    }
    Sheet sheet;
    quint32 rows = 0, columns = 0;
    // Zero rows go only with zero columns: 0 by 0 is an empty sheet, 3 by 0 is damaged. The
    // product is taken in 64 bits so it can't wrap.
    if (!in.Text(sheet.Name) || !in.Count(rows) || !in.Count(columns) || rows > quint32(kMaxRows)
        || columns > quint32(kMaxColumns) || qint64(rows) * columns > kMaxCells || (rows > 0) != (columns > 0)) {
        Fail(Error, damaged);
        return std::nullopt;
    }
    // Each cell takes at least one byte, so the stream bounds what is reserved too.
    if (qint64(rows) * columns > Stream.size()) {
        Fail(Error, damaged);
        return std::nullopt;
    }
    sheet.Rows.reserve(rows);
    for (quint32 r = 0; r < rows; ++r) {
        QList<Cell> row;
        row.reserve(columns);
        for (quint32 c = 0; c < columns; ++c) {
            Cell cell;
            char kind = 0;
            // Tested before the cast, so a kind added after Time is refused until this bound
            // moves.
            bool good = in.Byte(kind) && kind >= char(CellKind::Empty) && kind <= char(CellKind::Time);
            if (good) {
                cell.Kind = CellKind(kind);
                if (cell.Kind == CellKind::Number)
                    good = in.Number(cell.Number);
                else if (cell.Kind != CellKind::Empty)
                    good = in.Text(cell.Text);
            }
            if (!good) {
                Fail(Error, damaged);
                return std::nullopt;
            }
            row << cell;
        }
        sheet.Rows << row;
    }
    // Bytes left over mean the counts and the content disagree, so the sheet is dropped even
    // though each cell was read.
    if (!in.AtEnd()) {
        Fail(Error, damaged);
        return std::nullopt;
    }
    return sheet;
}

}  // namespace Tarkeen::Xls
