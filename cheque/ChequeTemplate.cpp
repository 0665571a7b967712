/*
 * Moves cheque templates between rows of Cheques_Print and ChequeTemplate objects, and decodes or
 * measures their background picture. The table kBoxes ties column suffixes to box members, and
 * both FromQuery and WriteChequeTemplate walk it, so reading and writing use the same column
 * names. Reading is lenient: values pass through Whole, Text and Flag, which turn missing or null
 * ones into defaults. Writing goes straight to the connection, either for the whole template or
 * for the spacing columns alone.
 */
#include "cheque/ChequeTemplate.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>

#include <algorithm>

#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

// Pairs a column suffix with a pointer to the ChequeBox member it fills; t.*(b.box) then reaches
// that box in a given template. hasFont tells whether a CHQ_F_ column is read and written for it.
struct NamedBox {
    const char *suffix;
    ChequeBox ChequeTemplate::*box;
    bool hasFont;
};

// A new box needs an entry here and its columns in the table. The suffixes must match the column
// names: "Date" gives CHQ_T_Date, CHQ_L_Date, CHQ_W_Date and CHQ_F_Date.
constexpr NamedBox kBoxes[] = {
    {"Date", &ChequeTemplate::date, true},
    {"Alphabetic_Date", &ChequeTemplate::alphabeticDate, true},
    {"Price", &ChequeTemplate::price, true},
    {"Alphabetic_Price", &ChequeTemplate::alphabeticPrice, true},
    {"ToName", &ChequeTemplate::toName, true},
    {"Perferazh", &ChequeTemplate::perferazh, true},
    {"Line", &ChequeTemplate::line, false},
    {"Description", &ChequeTemplate::description, true},
    {"NationalCode", &ChequeTemplate::nationalCode, true},
    {"Description1", &ChequeTemplate::description1, true},
};

QString Column(const char *prefix, const char *suffix)
{
    return QLatin1String(prefix) + QLatin1String(suffix);
}

// A value of the current row; a missing column reads as null.
QVariant Value(const Tarkeen::Db::Query &q, const QString &name)
{
    const int column = q.FieldIndex(name);
    return column < 0 ? QVariant() : q.FieldByIndex(column).Value();
}

// Whole numbers as the printing reads them: null, empty or not a number is 0,
// a real is rounded.
int Whole(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    // Text is parsed in the C locale, so the decimal sign is a point whatever the user's settings:
    // " 12.6 " becomes 13.
    const double d = v.typeId() == QMetaType::QString ? QLocale::c().toDouble(v.toString().trimmed(), &ok) : v.toDouble(&ok);
    // Infinity and NaN must be dropped before llround, which has no defined result for them.
    if (!ok || !std::isfinite(d)) return 0;
    // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The clamp keeps the
    // result within what an int holds: 5000000 becomes 1000000.
    return int(std::clamp(std::llround(d), -1000000LL, 1000000LL));
}

QString Text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Null, empty and 0 are false, and -1 counts as true just like 1, because only zero is tested
// after rounding.
bool Flag(const QVariant &v)
{
    return Whole(v) != 0;
}

}  // namespace

QImage ChequeTemplate::Picture() const
{
    // The stored type includes its dot, so " .jpg" matches after trimming and upper-casing but
    // "jpg" does not.
    const QString type = imageExt.trimmed().toUpper();
    if (image.isEmpty()) return {};
    if (type == QLatin1String(".BMP")) return QImage::fromData(image, "BMP");
    if (type == QLatin1String(".JPG")) return QImage::fromData(image, "JPG");
    return {};
}

QSize ChequeTemplate::PictureSize() const
{
    const QString type = imageExt.trimmed().toUpper();
    const char *format = type == QLatin1String(".BMP") ? "BMP" : type == QLatin1String(".JPG") ? "JPG" : nullptr;
    if (image.isEmpty() || !format) return {};
    // QBuffer wants a pointer to a non-const array, which the const image cannot give. bytes is
    // declared before buffer and reader, so it outlives both.
    QByteArray bytes = image;  // shared, not copied
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.canRead() ? reader.size() : QSize();
}

// The query must already stand on a row, as ReadChequeTemplate sees to. Columns are found by name,
// so their order in the result does not matter.
ChequeTemplate ChequeTemplate::FromQuery(const Tarkeen::Db::Query &q)
{
    ChequeTemplate t;
    t.id = Whole(Value(q, QStringLiteral("CHQ_ID")));
    t.name = Text(Value(q, QStringLiteral("CHQ_Name")));
    t.pageWidth = Whole(Value(q, QStringLiteral("CHQ_W_Page")));
    t.pageHeight = Whole(Value(q, QStringLiteral("CHQ_H_Page")));
    for (const NamedBox &b : kBoxes) {
        ChequeBox &box = t.*(b.box);
        box.top = Whole(Value(q, Column("CHQ_T_", b.suffix)));
        box.left = Whole(Value(q, Column("CHQ_L_", b.suffix)));
        box.width = Whole(Value(q, Column("CHQ_W_", b.suffix)));
        if (b.hasFont) box.font = Text(Value(q, Column("CHQ_F_", b.suffix)));
    }
    t.descriptionText = Text(Value(q, QStringLiteral("CHQ_Description_Text")));
    t.dateCharSpace = Whole(Value(q, QStringLiteral("DateCharSpace")));
    t.priceCharSpace = Whole(Value(q, QStringLiteral("PriceCharSpace")));
    t.dateNoSeperator = Flag(Value(q, QStringLiteral("DateNoSeperator")));
    t.priceNoSeperator = Flag(Value(q, QStringLiteral("PriceNoSeperator")));
    t.image = Value(q, QStringLiteral("CHQ_Image")).toByteArray();
    t.imageExt = Text(Value(q, QStringLiteral("CHQ_ImageExt")));
    t.isChange = Flag(Value(q, QStringLiteral("CHQ_IsChange")));
    return t;
}

QString ChequeTemplateSelectSql()
{
    return QStringLiteral("SELECT * FROM Cheques_Print WHERE CHQ_ID = :id");
}

std::optional<ChequeTemplate> ReadChequeTemplate(Tarkeen::Db::Query &query, int id)
{
    query.SetSQL(ChequeTemplateSelectSql());
    query.SetParam(QStringLiteral("id"), id);
    query.Open();
    // This test comes before FromQuery because an empty result has no current row; without it the
    // missing columns or values would pass for a template of zeros.
    if (query.IsEmpty()) return std::nullopt;
    query.First();
    return ChequeTemplate::FromQuery(query);
}

std::optional<int> ChequeTemplateId(const QString &text)
{
    bool ok = false;
    // toInt refuses empty text, "12a" and numbers beyond an int, while " 12 " gives 12. Zero and
    // negative numbers pass, so the caller still has to look the id up.
    const int id = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return id;
}

bool WriteChequeSpacing(Tarkeen::Db::Connection &connection, const QString &idText, int dateCharSpace,
                        int priceCharSpace, bool dateNoSeperator, bool priceNoSeperator)
{
    const std::optional<int> id = ChequeTemplateId(idText);
    if (!id) return false;
    connection.Exec(QStringLiteral("UPDATE Cheques_Print SET DateCharSpace = :date, PriceCharSpace = :price, "
                                   "DateNoSeperator = :dateNo, PriceNoSeperator = :priceNo WHERE CHQ_ID = :id"),
                    QVariantMap{{QStringLiteral("date"), dateCharSpace},
                                {QStringLiteral("price"), priceCharSpace},
                                {QStringLiteral("dateNo"), dateNoSeperator ? 1 : 0},
                                {QStringLiteral("priceNo"), priceNoSeperator ? 1 : 0},
                                {QStringLiteral("id"), *id}});
    // True tells that the statement ran, not that a row had this id.
    return true;
}

// columns and values are parallel lists bound by position, so whatever is added to one must be
// added to the other at the same place. With the picture they hold 46 entries: 3 page columns, 30
// box positions, 9 fonts, 2 for text and change flag, and 2 for the picture.
void WriteChequeTemplate(Tarkeen::Db::Connection &connection, const ChequeTemplate &t, bool newRow, bool writePicture)
{
    QStringList columns{QStringLiteral("CHQ_Name"), QStringLiteral("CHQ_W_Page"), QStringLiteral("CHQ_H_Page")};
    QVariantList values{t.name, t.pageWidth, t.pageHeight};
    for (const NamedBox &b : kBoxes) {
        const ChequeBox &box = t.*(b.box);
        columns << Column("CHQ_T_", b.suffix) << Column("CHQ_L_", b.suffix) << Column("CHQ_W_", b.suffix);
        values << box.top << box.left << box.width;
        if (b.hasFont) {
            columns << Column("CHQ_F_", b.suffix);
            values << box.font;
        }
    }
    columns << QStringLiteral("CHQ_Description_Text") << QStringLiteral("CHQ_IsChange");
    values << t.descriptionText << (t.isChange ? 1 : 0);
    if (writePicture) {
        columns << QStringLiteral("CHQ_ImageExt") << QStringLiteral("CHQ_Image");
        // An empty picture is stored as NULL, which FromQuery reads back as an empty array.
        values << t.imageExt << (t.image.isEmpty() ? QVariant() : QVariant(t.image));
    }
    if (newRow) {
        columns.prepend(QStringLiteral("CHQ_ID"));
        // The id goes to the front of both lists to keep them in step; a new row with its picture
        // thus gets 47 marks.
        values.prepend(t.id);
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        connection.Exec(QStringLiteral("INSERT INTO Cheques_Print (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        values);
    } else {
        QStringList sets;
        for (const QString &c : columns) sets << c + QStringLiteral(" = ?");
        // The id is appended last because the mark in the WHERE clause comes after those of the
        // SET list.
        values << t.id;
        connection.Exec(QStringLiteral("UPDATE Cheques_Print SET %1 WHERE CHQ_ID = ?").arg(sets.join(QStringLiteral(", "))), values);
    }
}
