/*
 * Turns a laid-out cheque page into a one-page report and sends it to a printer or a preview.
 * MakeChequeReport builds the template in millimetres, PrepareCheque pads some texts and prepares
 * it, and both PrintCheque and MakeChequePreview go through PrepareCheque. They differ in the page
 * set-up they pass: SetPrintPage for paper, SetPreviewPage for the screen. No state is kept
 * between calls, since a new template is built for each preparation.
 */
#include "cheque/ChequeReport.h"

#include <QPrinter>

#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;

namespace {

const QString kNastaliq = QStringLiteral("IranNastaliq");
const char *const kNastaliqMemos[] = {"memAlphabeticPrice", "memToName", "memAlphabeticDate", "memDescription",
                                      "memDescription1"};
// The line's stroke: one report unit.
constexpr double kLineStroke = UnitsToMm(1);

ReportObject TextObject(const ChequeMemo &m)
{
    ReportObject o;
    o.type = ReportObjectType::Text;
    o.name = m.name;
    o.left = UnitsToMm(m.left);
    o.top = UnitsToMm(m.top);
    o.width = UnitsToMm(m.width);
    o.height = UnitsToMm(m.height);
    o.visible = m.visible;
    o.text = m.text;
    o.expressions = false;
    o.font = m.font;
    o.hAlign = m.align;
    o.vAlign = Qt::AlignTop;
    o.rightToLeft = m.rightToLeft;
    o.wordWrap = m.wordWrap;
    o.letterSpacing = UnitsToMm(m.letterSpacing);
    o.fill = m.fill;
    return o;
}

}  // namespace

std::shared_ptr<ReportTemplate> MakeChequeReport(const ChequePage &page, const ChequePageSetup &setup)
{
    auto report = std::make_shared<ReportTemplate>();
    report->name = QStringLiteral("چاپ چک");
    ReportPage &p = report->pages.emplace_back();
    p.name = QStringLiteral("Page1");
    p.landscape = setup.landscape;
    // The set-up gives the sheet as it is read, while the paper is stored unturned beside the
    // landscape flag. A landscape set-up of 297 by 210 is stored as paper 210 by 297.
    p.paperWidth = setup.landscape ? setup.height : setup.width;
    p.paperHeight = setup.landscape ? setup.width : setup.height;
    p.margins = setup.margins;
    ReportBand &band = p.bands.emplace_back();
    band.type = ReportBandType::ReportTitle;
    band.name = QStringLiteral("Cheque");
    band.height = page.heightMm;

    ReportObject picture;
    picture.type = ReportObjectType::Picture;
    picture.name = QStringLiteral("imgBackground");
    picture.keepAspect = false;
    picture.imageData = page.pictureData;
    picture.width = UnitsToMm(page.pictureSize.width());
    picture.height = UnitsToMm(page.pictureSize.height());
    // An invalid QSize holds -1 by -1, so the object stays in the band but hidden when the picture
    // has no size.
    picture.visible = setup.showPicture && page.pictureSize.isValid();
    band.objects.push_back(std::move(picture));

    for (const ChequeMemo &m : page.memos) band.objects.push_back(TextObject(m));

    ReportObject line;
    line.type = ReportObjectType::Text;
    line.name = QStringLiteral("LineShape");
    line.expressions = false;
    line.left = UnitsToMm(page.line.left);
    line.top = UnitsToMm(page.line.top);
    line.width = UnitsToMm(page.line.width);
    // The line is a text object without text whose top frame edge is the visible stroke, so only
    // left, top and width place it.
    line.frame = FrameTop;
    line.lineWidth = kLineStroke;
    line.lineColor = clBlack;
    line.visible = page.line.visible;
    band.objects.push_back(std::move(line));
    return report;
}

PreparedReport PrepareCheque(const ChequePage &page, const ChequePageSetup &setup)
{
    std::shared_ptr<ReportTemplate> report = MakeChequeReport(page, setup);
    // front() relies on MakeChequeReport having made one page with one band. The blanks go into
    // this fresh template and not into page, so preparing the same cheque again does not add more.
    for (ReportObject &o : report->pages.front().bands.front().objects)
        for (const char *name : kNastaliqMemos)
            if (o.name == QLatin1String(name) && o.font.name == kNastaliq) o.text.prepend(QStringLiteral("  "));
    return PrepareReport(report, ReportScope());
}

bool PrintCheque(const ChequePage &page, const ChequeInput &in, QPrinter &printer,
                 const std::function<bool(QPrinter &)> &askPrinter, QString *error)
{
    const PreparedReport report = PrepareCheque(page, SetPrintPage(page.widthMm, page.heightMm, in));
    SetUpPrinter(report, printer);
    // A cancel returns here before anything is printed and leaves *error untouched.
    if (askPrinter && !askPrinter(printer)) return false;
    return PrintReport(report, printer, error, in.swapPaper);
}

std::unique_ptr<ReportPreview> MakeChequePreview(const ChequePage &page, const ChequeInput &in, QWidget *parent)
{
    auto preview = std::make_unique<ReportPreview>(
        PrepareCheque(page, SetPreviewPage(page.widthMm, page.heightMm, in.imagePreview)), parent);
    // page and in are captured by value because the preview can call this long after the caller's
    // arguments are gone.
    preview->reportToPrint = [page, in] { return PrepareCheque(page, SetPrintPage(page.widthMm, page.heightMm, in)); };
    preview->setKeepPrinterPaper(in.swapPaper);
    return preview;
}
