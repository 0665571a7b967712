#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "platform/color/Color.h"

class QIODevice;

namespace Tarkeen {

// The five-part font text "Name,charset,colour,size,style" that templates and the
// database share; the style is a bit set (1 bold, 2 italic, 4 underline, 8 strike-out).
struct ReportFont {
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    QString name = QStringLiteral("Tahoma");
    int charset = 178;
    TColor color = clWindowText;
    double size = 10;
    int style = 0;

    // Empty or non-numeric parts keep the defaults; a text without any comma is refused.
    static std::optional<ReportFont> fromText(const QString &text);
    QString toText() const;
    QFont toQFont() const;

    bool operator==(const ReportFont &) const = default;
};

// DetailData prints, under each row of the master band before it, the rows of its own
// dataset whose detailField equals the master row's masterField, in `columns` columns.
enum class ReportBandType { ReportTitle, PageHeader, MasterData, PageFooter, Summary, DetailData };
enum class ReportObjectType { Text, Picture, Line, Rectangle };

enum ReportFrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ReportObjectType type = ReportObjectType::Text;
    QString name;
    // Millimetres from the band's top-left corner.
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    // Left out of print when the text of this expression is one of hideValues,
    // or, with showValues given, none of them: forms hand "NULL" or "0" in a
    // description line for a field to leave out or a note to print instead.
    QString hideWhen;
    QStringList hideValues, showValues;

    // Text: literal text with expressions in square brackets (unless expressions are off).
    QString text;
    bool expressions = true;
    // How the values of the expressions print, as lists show them ("#,##;(#,##)"; see
    // Db::FormatDisplayValue); empty: as ReportValueText writes them.
    QString displayFormat;
    ReportFont font;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool rightToLeft = false;
    bool wordWrap = false;
    bool stretch = false;
    // Extra space after each character, in millimetres; set by code, not stored.
    double letterSpacing = 0;

    // Frame (sides as ReportFrameSide bits), line and fill; widths in millimetres.
    int frame = 0;
    double lineWidth = 0.2;
    TColor lineColor = clBlack;
    TColor fill = clNone;

    // Picture: a file-name expression, or the embedded image bytes (PNG, JPEG or BMP).
    QString fileExpression;
    QByteArray imageData;
    bool keepAspect = true;

    QRectF rect() const { return {left, top, width, height}; }
};

struct ReportBand {
    ReportBandType type = ReportBandType::MasterData;
    QString name;
    double height = 10;     // millimetres
    QString dataset;        // master and detail data only
    std::vector<ReportObject> objects;
    bool visible = true;
    // Detail data: the key fields that tie a detail row to its master row (both empty:
    // every row), and the columns the rows fill, each a band-wide slot of the content
    // width divided by columns; right to left puts the first column at the right.
    QString masterField, detailField;
    int columns = 1;
    bool columnsRightToLeft = false;
    // Page footer: left off the last page (for a "continued" note).
    bool notOnLastPage = false;
};

struct ReportPage {
    QString name;
    // Paper as given in portrait; landscape swaps the two on the page.
    double paperWidth = 210, paperHeight = 297;
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    std::vector<ReportBand> bands;

    QSizeF pageSize() const
    {
        return landscape ? QSizeF(paperHeight, paperWidth) : QSizeF(paperWidth, paperHeight);
    }
    double contentWidth() const { return pageSize().width() - margins.left() - margins.right(); }
};

struct ReportTemplate {
    QString name;
    QStringList description;   // the template's own description lines
    int copies = 1;
    std::vector<ReportPage> pages;

    // Reads a whole template; on any fault returns nothing and says why in *error,
    // so a caller never holds half a template.
    static std::optional<ReportTemplate> load(QIODevice &device, QString *error = nullptr);
    static std::optional<ReportTemplate> loadFile(const QString &path, QString *error = nullptr);
    QByteArray toXml() const;
    // Writes through a temporary file so a failed save leaves the old file intact.
    bool saveFile(const QString &path, QString *error = nullptr) const;

    // Every object, for the designer and the expression check.
    std::vector<const ReportObject *> allObjects() const;
};

QString BandTypeName(ReportBandType type);
// The values of a "hideValues" or "showValues" text: separated by ",", each trimmed.
QStringList SplitValueList(const QString &text);
std::optional<ReportBandType> BandTypeFromName(const QString &name);

}  // namespace Tarkeen
