/*
 * Turns a cheque template and the form's input into a page of positioned text boxes. LayoutCheque
 * drives the work: it rejects a template without a page size, composes the texts, builds one memo
 * per box, then shrinks fonts, adds fill characters and sets heights in that order, since later
 * steps measure what earlier ones settled. Measuring goes through ChequeMeasurer, whose printer
 * version converts device pixels to units of 1/96 inch. SetPreviewPage and SetPrintPage work apart
 * from this and give the sheet and its margins in millimetres.
 */
#include "cheque/ChequeLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <algorithm>
#include <utility>

#include "Utility/AmountWords.h"
#include "Utility/Library_UNT.h"
#include "Utility/UConvert.h"
#include "platform/report/ReportEngine.h"

namespace {

using Tarkeen::ReportFont;

const QString kFor = QStringLiteral(" بابت ");
const QString kForAlone = QStringLiteral("بابت ");
const QString kNastaliq = QStringLiteral("IranNastaliq");
const QString kChisel = QStringLiteral("Chisel");

// A gap that keeps a fill run off the box edge, and the box width below which
// nothing is fitted or counted.
constexpr double kFillMargin = 2;
constexpr double kMinFitWidth = 10;
// Fill characters one text may take at most, whatever the measure says.
constexpr int kMaxFill = 2000;
// The line lies this far below its stored top (7 mm).
constexpr int kLineOffset = 26;

class DeviceMeasurer final : public ChequeMeasurer {
public:
    double TextWidth(const ReportFont &font, const QString &text, double letterSpacing) const override
    {
        if (text.isEmpty()) return 0;
        return Metrics(font, letterSpacing).horizontalAdvance(text) / kPxPerUnit;
    }

    QStringList WrapLines(const ReportFont &font, const QString &text, double width) const override
    {
        // Line breaks in the text are kept as paragraph ends, and each paragraph is wrapped on its
        // own. Letter spacing takes no part: the two memos that LayoutCheque spaces out are fitted
        // with wrapping off.
        QStringList lines;
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, Font(font, 0), &Tarkeen::MeasureDevice());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // A box narrower than its gaps gives a negative room, which counts as zero here.
                // The width is set before the next createLine call, because the next line starts
                // where this one ended.
                line.setLineWidth(std::max(0.0, width) * kPxPerUnit);
                lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
            if (paragraph.isEmpty()) lines << QString();
        }
        return lines;
    }

    double LineHeight(const ReportFont &font) const override
    {
        return Metrics(font, 0).lineSpacing() / kPxPerUnit;
    }

private:
    // A batch measures the same few fonts thousands of times.
    static const QFontMetricsF &Metrics(const ReportFont &font, double letterSpacing)
    {
        // Keyed by font and spacing, and kept per thread so that no lock is needed. It is emptied
        // before an insert once it holds more than 256 entries. The returned reference lasts until
        // a later call adds or clears entries, so callers use it at once.
        thread_local QHash<QString, QFontMetricsF> cache;
        const QString key = font.toText() + QLatin1Char('|') + QString::number(letterSpacing);
        auto it = cache.find(key);
        if (it == cache.end()) {
            if (cache.size() > 256) cache.clear();
            it = cache.insert(key, QFontMetricsF(Font(font, letterSpacing), &Tarkeen::MeasureDevice()));
        }
        return *it;
    }

    static constexpr double kPxPerUnit = Tarkeen::kMeasureDpi / 96.0;

    static QFont Font(const ReportFont &font, double letterSpacing)
    {
        QFont f = font.toQFont();
        if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * kPxPerUnit);
        return f;
    }
};

ReportFont ToReportFont(const QString &spec)
{
    const TStoredFont stored = StringToFont(spec);
    ReportFont font;
    font.name = stored.Name;
    font.charset = stored.Charset;
    font.color = stored.Color;
    // Size 1 is also where FitMemoWidth stops shrinking, so a stored size of 0 or less starts from
    // that floor.
    font.size = std::clamp(stored.Size, 1, 500);
    font.style = stored.Style;
    return font;
}

QString Repeat(const QString &text, int count)
{
    return count > 0 ? text.repeated(count) : QString();
}

QStringList LinesOf(const ChequeMemo &memo, const ChequeMeasurer &measurer)
{
    const double room = memo.width - 2 * memo.GapX();
    if (memo.wordWrap) return measurer.WrapLines(memo.font, memo.text, room);
    return memo.text.split(QLatin1Char('\n'));
}

}  // namespace

const ChequeMeasurer &PrintMeasurer()
{
    static const DeviceMeasurer measurer;
    return measurer;
}

QString ChequeClosing::Text() const
{
    // With character * and count 3 the result is ***. A switch that is off, an empty character or
    // a count below one gives an empty text, so callers can prepend it without a test.
    if (!on || character.isEmpty() || count <= 0) return {};
    return Repeat(character, count);
}

double ChequeMemo::GapX() const
{
    // One font gets a fixed 10 units a side, the others the report layer's own text gap. Fitting,
    // wrapping and fill counting all allow for twice this value, so a change here moves all three.
    return font.name == kNastaliq ? 10 : MmToUnits(Tarkeen::kTextGapX);
}

const ChequeMemo *ChequePage::Memo(const QString &name) const
{
    for (const ChequeMemo &m : memos)
        if (m.name == name) return &m;
    return nullptr;
}

ChequeMemo *ChequePage::Memo(const QString &name)
{
    return const_cast<ChequeMemo *>(std::as_const(*this).Memo(name));
}

QString ChequeAmountWords(const ChequeInput &in)
{
    switch (in.language) {
    case ChequeLanguage::Persian:
        return PersianAmountWords(in.amount, in.toman ? TAmountUnit::RialToman : TAmountUnit::Rial);
    case ChequeLanguage::English:
        return EnglishAmountWords(in.amount, in.unitName, in.hundredthName);
    case ChequeLanguage::Arabic:
        return ArabicAmountWords(in.amount, in.unitName, in.hundredthName);
    }
    return {};
}

ChequeTexts ComposeChequeTexts(const ChequeTemplate &t, const ChequeInput &in)
{
    const bool persian = in.language == ChequeLanguage::Persian;
    ChequeTexts x;
    x.description = t.descriptionText;
    x.description1 = in.variableDescription;
    // Persian words are worked out from the date here; the other languages take the words handed
    // over in dateWords.
    x.alphabeticDate = in.closingDate.Text() + (persian ? DateToWords(in.date, in.dayName) : in.dateWords);
    x.price = in.afterPrice + (t.priceNoSeperator ? in.amount.ToString() : in.amount.ToDisplayString()) + in.beforePrice;
    x.alphabeticPrice = in.closingPrice.Text() + ChequeAmountWords(in);

    const QString closing = in.closingToName.Text();
    const QString payee = in.payee.trimmed();
    const QString purpose = in.purpose.trimmed();
    // With closing **, payee A and purpose B, printFor gives **A, then kFor, then B; without it
    // the result is **A B. With no payee, kForAlone leads the purpose. With no purpose the last
    // branch leaves a trailing space, which the trim below removes.
    if (in.printFor && !payee.isEmpty() && !purpose.isEmpty())
        x.toName = closing + payee + kFor + purpose;
    else if (in.printFor && !purpose.isEmpty())
        x.toName = closing + kForAlone + purpose;
    else
        x.toName = closing + payee + QLatin1Char(' ') + purpose;
    x.toName = x.toName.trimmed();

    x.nationalCode = (closing + in.nationalCode.trimmed()).trimmed();
    x.perferazh = in.beforePerferazh + in.amount.ToDisplayString() + in.afterPerferazh;
    x.date = in.date;
    if (t.dateNoSeperator) x.date.remove(QLatin1Char('/'));
    return x;
}

QString ChequeTemplateProblem(const ChequeTemplate &t)
{
    if (t.pageWidth <= 0 || t.pageHeight <= 0)
        return QStringLiteral("اندازه صفحه قالب چک \"%1\" مشخص نشده است؛ طول و عرض چک را در طراحی قالب وارد کنید.").arg(t.name);
    return {};
}

// Shrinks the font a point at a time until the text plus both gaps fits the box, down to size 1.
// With mayWrap the search stops as soon as the size falls below 13 and wrapping takes over: a text
// too wide at 14 points tries 13, then wraps at 12. A text that fits at once keeps its size and
// stays unwrapped. Boxes under 10 units are left untouched.
void FitMemoWidth(ChequeMemo &memo, bool keepWidth, bool mayWrap, const ChequeMeasurer &measurer)
{
    const double w = memo.width;
    if (w < kMinFitWidth) return;
    const double gaps = 2 * memo.GapX();
    double c = measurer.TextWidth(memo.font, memo.text, memo.letterSpacing) + gaps;
    while (w < c && memo.font.size > 1) {
        memo.font.size -= 1;
        c = measurer.TextWidth(memo.font, memo.text, memo.letterSpacing) + gaps;
        if (mayWrap && memo.font.size < 13) {
            memo.wordWrap = true;
            break;
        }
    }
    // With keepWidth the box stays as drawn, even when the text is still too wide at size 1;
    // without it the box takes the measured width of the text.
    memo.width = keepWidth ? w : c;
}

// Runs after the filling, since added characters can change the number of wrapped lines. Figures
// get half the font size extra by whole-number division, 15 giving 7, or nothing in the kChisel
// font; other texts get three times the size, so 12 adds 36 units.
void FitMemoHeight(ChequeMemo &memo, bool figures, const ChequeMeasurer &measurer)
{
    const int lines = std::max<int>(1, LinesOf(memo, measurer).size());
    const double calculated = lines * measurer.LineHeight(memo.font) + 2 * MmToUnits(Tarkeen::kTextGapY);
    const int size = int(memo.font.size);
    if (figures) memo.height = memo.font.name == kChisel ? calculated : calculated + size / 2;
    else memo.height = calculated + 3 * size;
}

// Appends the run to memo.text and returns its length. The memo must already have its final font,
// width and wrap setting from FitMemoWidth, since the count is measured against them. A box under
// 10 units gets 0.
int CountFillChars(ChequeMemo &memo, const QString &fillCharacter, const ChequeMeasurer &measurer)
{
    const QString fill = fillCharacter.isEmpty() ? QStringLiteral(" ") : fillCharacter;
    if (memo.width < kMinFitWidth) return 0;
    const double room = memo.width - 2 * memo.GapX();
    const double fillWidth = measurer.TextWidth(memo.font, fill);
    const double a = fillWidth + kFillMargin;
    // A character that takes no room would never fill the line.
    if (fillWidth <= 0) return 0;

    // The run grows on the text's last line while that line has room for one
    // more character and the character stays on it: with n characters the last
    // line must have been short enough before the n-th and must not wrap or
    // overflow with it. That holds up to some n and never after, so the count
    // is found by search, starting from the sum of widths.
    struct Shape {
        qsizetype lines;
        double last;
    };
    // Each candidate count costs a full layout, and the search asks for 0 and for neighbouring
    // counts repeatedly, so results are kept by count.
    QHash<int, Shape> shapes;
    auto shape = [&](int n) {
        auto it = shapes.find(n);
        if (it == shapes.end()) {
            ChequeMemo probe = memo;
            probe.text += Repeat(fill, n);
            const QStringList lines = LinesOf(probe, measurer);
            it = shapes.insert(n, {lines.size(), measurer.TextWidth(memo.font, lines.value(lines.size() - 1), memo.letterSpacing)});
        }
        return *it;
    };
    auto fits = [&](int n) {
        const Shape before = shape(n - 1), with = shape(n), none = shape(0);
        // The last test rejects a character that adds no width, such as a space at the end of a
        // wrapped line, which WrapLines trims away.
        return a <= room - before.last && with.lines == none.lines && with.last <= room && with.last > before.last;
    };
    int good = 0, bad = kMaxFill + 1;
    // With room 100, text 60 and fill width 5, a is 7 and the estimate is 33 / 5 + 1 = 7.6, cut to
    // 7. Trying 7 and 8 then settles it: 7 characters end at 95, and an eighth finds 5 units left
    // where it needs 7. The clamp comes before the cast so that a very narrow character cannot
    // overflow int.
    const int estimate = int(std::clamp((room - a - shape(0).last) / fillWidth + 1, 0.0, double(kMaxFill)));
    for (const int hint : {estimate, estimate + 1, estimate - 1}) {
        if (hint <= good || hint >= bad) continue;
        (fits(hint) ? good : bad) = hint;
    }
    // good is a count that fits, or 0; bad is one that does not, or one past the limit. middle
    // lies strictly between them, so the gap shrinks each round and the full range takes about
    // eleven.
    while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    memo.text += Repeat(fill, good);
    return good;
}

// Fills the first line, ahead of a line break, where CountFillChars extends the last one: ab,
// break, cd with three stars becomes ab***, break, cd. The run is not measured against the box. A
// negative count adds nothing.
void AppendFillChars(ChequeMemo &memo, const QString &fillCharacter, int count)
{
    const QString run = Repeat(fillCharacter.isEmpty() ? QStringLiteral(" ") : fillCharacter, std::min(count, kMaxFill));
    const qsizetype end = memo.text.indexOf(QLatin1Char('\n'));
    memo.text.insert(end < 0 ? memo.text.size() : end, run);
}

std::optional<ChequePage> LayoutCheque(const ChequeTemplate &t, const ChequeInput &in, const ChequeMeasurer &measurer,
                                       QString *error)
{
    if (const QString problem = ChequeTemplateProblem(t); !problem.isEmpty()) {
        if (error) *error = problem;
        return std::nullopt;
    }
    ChequePage page;
    page.widthMm = t.pageWidth;
    page.heightMm = t.pageHeight;

    const ChequeTexts texts = ComposeChequeTexts(t, in);
    const bool rtl = in.language != ChequeLanguage::English;
    const Qt::Alignment wordsAlign = rtl ? Qt::AlignRight : Qt::AlignLeft;
    struct Item {
        const char *name;
        const ChequeBox &box;
        QString text;
        Qt::Alignment align;
        bool rightToLeft;
    };
    // The order matters: positions are later taken from this array by index, so memos and items
    // must run in step. box refers into the template and copies nothing.
    const Item items[] = {
        {"memDate", t.date, texts.date, Qt::AlignLeft, rtl},
        {"memAlphabeticDate", t.alphabeticDate, texts.alphabeticDate, wordsAlign, rtl},
        {"memPrice", t.price, texts.price, Qt::AlignRight, rtl},
        {"memAlphabeticPrice", t.alphabeticPrice, texts.alphabeticPrice, wordsAlign, rtl},
        {"memToName", t.toName, texts.toName, wordsAlign, rtl},
        {"memPerferazh", t.perferazh, texts.perferazh, Qt::AlignLeft, false},
        {"memDescription", t.description, texts.description, wordsAlign, rtl},
        {"memDescription1", t.description1, texts.description1, wordsAlign, rtl},
        {"memNationalCode", t.nationalCode, texts.nationalCode, wordsAlign, rtl},
    };
    for (const Item &item : items) {
        ChequeMemo m;
        m.name = QLatin1String(item.name);
        m.text = item.text;
        m.align = item.align;
        m.rightToLeft = item.rightToLeft;
        m.width = item.box.width;
        m.font = ToReportFont(item.box.font);
        // Overrides the template's charset before the fitting, so measuring and printing work from
        // the same font record.
        if (m.name != QLatin1String("memPerferazh")) m.font.charset = 178;
        if (m.name == QLatin1String("memDate")) m.letterSpacing = t.dateCharSpace;
        if (m.name == QLatin1String("memPrice")) m.letterSpacing = t.priceCharSpace;
        page.memos.push_back(std::move(m));
    }
    auto memo = [&](const char *name) -> ChequeMemo & { return *page.Memo(QLatin1String(name)); };

    for (const char *name : {"memDate", "memAlphabeticDate", "memPrice"}) FitMemoWidth(memo(name), true, false, measurer);
    for (const char *name : {"memAlphabeticPrice", "memToName", "memNationalCode", "memDescription", "memDescription1"})
        FitMemoWidth(memo(name), true, in.wordWrap, measurer);
    FitMemoWidth(memo("memPerferazh"), false, false, measurer);

    if (in.autoFill) {
        if (in.fixedFill) {
            AppendFillChars(memo("memAlphabeticPrice"), in.fillCharacter, in.fillPriceCount);
            AppendFillChars(memo("memToName"), in.fillCharacter, in.fillToNameCount);
            page.fillPriceCount = in.fillPriceCount;
            page.fillToNameCount = in.fillToNameCount;
        } else {
            page.fillPriceCount = CountFillChars(memo("memAlphabeticPrice"), in.fillCharacter, measurer);
            page.fillToNameCount = CountFillChars(memo("memToName"), in.fillCharacter, measurer);
        }
    }

    for (ChequeMemo &m : page.memos) {
        const bool figures = m.name == QLatin1String("memPrice") || m.name == QLatin1String("memPerferazh")
                             || m.name == QLatin1String("memDate");
        FitMemoHeight(m, figures, measurer);
    }
    for (std::size_t i = 0; i < page.memos.size(); ++i) {
        page.memos[i].top = items[i].box.top;
        page.memos[i].left = items[i].box.left;
    }
    page.line.left = t.line.left;
    page.line.width = t.line.width;
    page.line.top = t.line.top + kLineOffset;

    const std::pair<const char *, bool> negatives[] = {
        {"memPrice", in.negativePrice}, {"memDate", in.negativeDate}, {"memPerferazh", in.negativePerferazh}};
    for (const auto &[name, negative] : negatives) {
        ChequeMemo &m = memo(name);
        m.fill = clNone;
        if (negative) {
            // The box takes the text colour before the text turns white; the other way round both
            // would be white.
            m.fill = m.font.color;
            m.font.color = clWhite;
        }
    }

    // withoutDate overrules both date switches. memDescription1 and memNationalCode have no switch
    // and are hidden through the width test below alone.
    const bool dates = !in.withoutDate;
    memo("memPerferazh").visible = in.showPerferazh;
    page.line.visible = in.showLine && page.line.width > 0;
    memo("memDescription").visible = in.showDescription;
    memo("memPrice").visible = in.showPrice;
    memo("memAlphabeticPrice").visible = in.showAlphabeticPrice;
    memo("memToName").visible = in.showToName;
    memo("memDate").visible = in.showDate && dates;
    memo("memAlphabeticDate").visible = in.showAlphabeticDate && dates;
    // A box of no width has no room to print in.
    for (ChequeMemo &m : page.memos)
        if (m.width <= 0) m.visible = false;

    // A print page never shows the picture: only its size is read here.
    page.pictureSize = t.PictureSize();
    page.pictureData = page.pictureSize.isValid() ? t.image : QByteArray();
    return page;
}

ChequePageSetup SetPreviewPage(int widthMm, int heightMm, bool imagePreview)
{
    ChequePageSetup s;
    s.width = widthMm;
    s.height = heightMm;
    s.landscape = widthMm > heightMm;
    s.showPicture = imagePreview;
    return s;
}

ChequePageSetup SetPrintPage(int w, int h, const ChequeInput &in)
{
    ChequePageSetup s;
    s.showPicture = false;
    s.dotMatrix = in.dotMatrix;
    const bool landscape = in.orientation != 1;
    int top = 0, left = 0, right = 0, bottom = 0;
    if (in.position == 6) {
        // The cheque's own paper, turned as the orientation item says.
        s.width = landscape ? std::max(w, h) : std::min(w, h);
        s.height = landscape ? std::min(w, h) : std::max(w, h);
        s.landscape = landscape;
    } else {
        s.width = landscape ? 297 : 210;
        s.height = landscape ? 210 : 297;
        s.landscape = landscape;
        // On a landscape A4 sheet positions 0 to 2 lie against the right edge and 3 to 5 against
        // the left, each time centred, at the bottom and at the top. A cheque of 170 by 90 at
        // position 0 gets top (210 - 90) / 2 = 60 and left 297 - 170 = 127. Position 5 needs no
        // offset and falls to default.
        if (landscape) {
            switch (in.position) {
            case 0: top = (210 - h) / 2; left = 297 - w; break;
            case 1: top = 210 - h; left = 297 - w; break;
            case 2: left = 297 - w; break;
            case 3: top = (210 - h) / 2; break;
            case 4: top = 210 - h; break;
            default: break;
            }
        } else {
            // In portrait 0 to 2 lie along the top and 3 to 5 along the bottom, each time centred,
            // right and left. The same cheque at position 3 gets top 297 - 90 = 207 and 20 on both
            // sides.
            switch (in.position) {
            case 0: right = left = (210 - w) / 2; break;
            case 1: left = 210 - w; break;
            case 2: right = 210 - w; break;
            case 3: top = 297 - h; right = left = (210 - w) / 2; break;
            case 4: top = 297 - h; left = 210 - w; break;
            case 5: top = 297 - h; right = 210 - w; break;
            default: break;
            }
        }
    }
    s.margins = QMarginsF(left + in.marginLeft, top + in.marginTop, right + in.marginRight, bottom + in.marginBottom);
    return s;
}
