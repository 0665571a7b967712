#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace Tarkeen::Db {
class Connection;
class Query;
}

// One item box of a cheque template: top, left and width in report units of
// 1/96 inch from the cheque's top-left corner, and the item's font text.
struct ChequeBox {
    int top = 0;
    int left = 0;
    int width = 0;
    QString font;

    bool operator==(const ChequeBox &) const = default;
};

// One row of Cheques_Print. Missing or null values read as 0 and empty texts.
struct ChequeTemplate {
    int id = 0;
    QString name;
    int pageWidth = 0;    // millimetres
    int pageHeight = 0;   // millimetres

    ChequeBox date;              // memDate
    ChequeBox alphabeticDate;    // memAlphabeticDate
    ChequeBox price;             // memPrice
    ChequeBox alphabeticPrice;   // memAlphabeticPrice
    ChequeBox toName;            // memToName
    ChequeBox perferazh;         // memPerferazh
    ChequeBox description;       // memDescription
    ChequeBox description1;      // memDescription1
    ChequeBox nationalCode;      // memNationalCode
    ChequeBox line;              // LineShape; its font stays empty

    QString descriptionText;
    int dateCharSpace = 0;       // report units
    int priceCharSpace = 0;
    bool dateNoSeperator = false;
    bool priceNoSeperator = false;

    QByteArray image;
    QString imageExt;
    bool isChange = false;

    // The background picture by its type: ".BMP" and ".JPG" (in any case) are
    // decoded, any other type or bytes that do not decode give no picture.
    QImage Picture() const;
    // The picture's size read from its header, without decoding it; invalid for
    // no picture or one of another type.
    QSize PictureSize() const;

    // The current row of an open query on Cheques_Print.
    static ChequeTemplate FromQuery(const Tarkeen::Db::Query &query);

    bool operator==(const ChequeTemplate &) const = default;
};

// The statement that reads one template by its id (":id").
QString ChequeTemplateSelectSql();

// Reads the template with the given id into query (opened on the statement
// above); nothing when no row has that id. Database errors raise
// Tarkeen::Db::Error.
std::optional<ChequeTemplate> ReadChequeTemplate(Tarkeen::Db::Query &query, int id);

// The template id typed in a cheque form: a whole number, or nothing.
std::optional<int> ChequeTemplateId(const QString &text);

// The cheque form's write of the spacing and separator columns of the template
// whose id is typed; writes nothing and answers false without an id. Database
// errors raise Tarkeen::Db::Error.
bool WriteChequeSpacing(Tarkeen::Db::Connection &connection, const QString &idText, int dateCharSpace,
                        int priceCharSpace, bool dateNoSeperator, bool priceNoSeperator);

// The designer's and installers' write of a whole template: a new row, or the
// row of t.id. The spacing and separator columns are left as they are (a new
// row takes the table's defaults); the picture columns are written only with
// writePicture. Database errors raise Tarkeen::Db::Error.
void WriteChequeTemplate(Tarkeen::Db::Connection &connection, const ChequeTemplate &t, bool newRow,
                         bool writePicture = true);
