#pragma once

#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "cheque/ChequeTemplate.h"
#include "platform/db/Currency.h"
#include "platform/report/ReportTemplate.h"

// The laid-out cheque page: texts composed from the cheque and its options,
// fonts fitted to their boxes, fill characters, page set-ups for preview and
// print. Positions and sizes are report units of 1/96 inch unless said.

enum class ChequeLanguage { Persian, English, Arabic };

// Measures texts as they will print. Report units throughout.
class ChequeMeasurer {
public:
    virtual ~ChequeMeasurer() = default;
    // Width of the text on one line; letterSpacing is added after each character.
    virtual double TextWidth(const Tarkeen::ReportFont &font, const QString &text, double letterSpacing = 0) const = 0;
    // The text broken into lines at word boundaries for the given width.
    virtual QStringList WrapLines(const Tarkeen::ReportFont &font, const QString &text, double width) const = 0;
    virtual double LineHeight(const Tarkeen::ReportFont &font) const = 0;
};

// The printer's measure: the report layer's measuring device.
const ChequeMeasurer &PrintMeasurer();

// Characters put in front of a text, as the closing options give them.
struct ChequeClosing {
    bool on = false;
    QString character;
    int count = 0;

    // The character count times, when on and both are given.
    QString Text() const;
};

// What the cheque form hands over: the language tab, the cheque's texts and the
// options that the layout reads.
struct ChequeInput {
    ChequeLanguage language = ChequeLanguage::Persian;
    QString date;             // as the date edit shows it, "1402/05/23"
    Tarkeen::Db::Currency amount;
    QString payee;
    QString purpose;
    QString nationalCode;
    QString variableDescription;
    // The date in words shown on the form; used in the English and Arabic tabs.
    QString dateWords;
    // The unit names of the amount in words in the English and Arabic tabs.
    QString unitName, hundredthName;

    // Marks of the language tab.
    QString beforePrice, afterPrice, beforePerferazh, afterPerferazh;
    ChequeClosing closingDate, closingPrice, closingToName;

    bool dayName = false;        // weekday before the date in words (Persian tab)
    bool toman = false;          // Toman equivalent after the amount in words
    bool printFor = false;       // "بابت" between payee and purpose
    bool wordWrap = false;       // texts may wrap below 13 points

    bool autoFill = false;       // fill characters after the amount in words and the payee
    bool fixedFill = false;      // with the fixed counts below rather than counted ones
    int fillPriceCount = 0;
    int fillToNameCount = 0;
    QString fillCharacter = QStringLiteral("*");

    bool negativePrice = false, negativeDate = false, negativePerferazh = false;
    bool withoutDate = false;
    bool showDate = true, showAlphabeticDate = true, showPrice = true, showAlphabeticPrice = true;
    bool showToName = true, showLine = true, showPerferazh = true, showDescription = true;
    bool imagePreview = false;

    // The print page.
    int orientation = 0;         // 0 landscape, 1 portrait
    int position = 0;            // 0 to 6 as the position list gives them
    int marginTop = 0, marginBottom = 0, marginRight = 0, marginLeft = 0;   // millimetres
    bool dotMatrix = false;      // kept for the printer; there is no text mode
    bool swapPaper = false;      // the printer keeps the paper of its dialog
};

// One text box of the page.
struct ChequeMemo {
    QString name;
    QString text;
    Tarkeen::ReportFont font;
    double left = 0, top = 0, width = 0, height = 0;
    double letterSpacing = 0;
    Qt::Alignment align = Qt::AlignLeft;
    bool rightToLeft = false;
    bool wordWrap = false;
    bool visible = true;
    TColor fill = clNone;

    // The horizontal gap on each side of the text that fitting allows for.
    double GapX() const;
};

struct ChequeLine {
    double left = 0, top = 0, width = 0;
    bool visible = true;
};

struct ChequePage {
    int widthMm = 0, heightMm = 0;
    std::vector<ChequeMemo> memos;   // memDate ... memNationalCode
    ChequeLine line;
    QSize pictureSize;               // at the left edge in its natural size (96 per inch); invalid for none
    QByteArray pictureData;          // its stored bytes, decoded only where the page shows them
    // The fill counts used: the fixed ones, or the counted ones that go back to the form.
    int fillPriceCount = 0;
    int fillToNameCount = 0;

    const ChequeMemo *Memo(const QString &name) const;
    ChequeMemo *Memo(const QString &name);
};

// Text composition (the closing characters, marks, words and separators).
struct ChequeTexts {
    QString date, alphabeticDate, price, alphabeticPrice, toName, nationalCode, perferazh, description,
        description1;
};
ChequeTexts ComposeChequeTexts(const ChequeTemplate &t, const ChequeInput &in);
// The amount in words of the language tab: Persian with its Toman equivalent when
// asked, English and Arabic with the tab's unit names.
QString ChequeAmountWords(const ChequeInput &in);

// The message for a template that cannot be laid out; empty when it can.
QString ChequeTemplateProblem(const ChequeTemplate &t);

// Lays the cheque out; nothing, with the reason in *error, for a template
// without a page size.
std::optional<ChequePage> LayoutCheque(const ChequeTemplate &t, const ChequeInput &in,
                                       const ChequeMeasurer &measurer = PrintMeasurer(), QString *error = nullptr);

// Fitting and fill steps on one memo, as the layout runs them.
void FitMemoWidth(ChequeMemo &memo, bool keepWidth, bool mayWrap, const ChequeMeasurer &measurer);
void FitMemoHeight(ChequeMemo &memo, bool figures, const ChequeMeasurer &measurer);
int CountFillChars(ChequeMemo &memo, const QString &fillCharacter, const ChequeMeasurer &measurer);
void AppendFillChars(ChequeMemo &memo, const QString &fillCharacter, int count);

// A page set-up in millimetres: the page as it lies (width, height), margins,
// and whether the picture shows.
struct ChequePageSetup {
    double width = 0, height = 0;
    bool landscape = false;
    QMarginsF margins;      // left, top, right, bottom
    bool showPicture = false;
    bool dotMatrix = false;

    bool operator==(const ChequePageSetup &) const = default;
};

// The preview page: the cheque's own size without margins.
ChequePageSetup SetPreviewPage(int widthMm, int heightMm, bool imagePreview);
// The print page: A4 or the cheque's size, placed by position and orientation,
// with the user's margins added on each side. The cheque lies at (left, top).
ChequePageSetup SetPrintPage(int widthMm, int heightMm, const ChequeInput &in);

// Report units and millimetres at 96 per inch.
constexpr double UnitsToMm(double units) { return units * 25.4 / 96; }
constexpr double MmToUnits(double mm) { return mm * 96 / 25.4; }
