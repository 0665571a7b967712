#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;
using ReportTest::PdfWord;

namespace {

// Long values for every description line and list field, as a user may type them.
ReportScope LongScope(bool filled)
{
    ReportScope scope;
    for (int i = 0; i < 20; ++i)
        scope.description << (filled ? (i % 2 ? QStringLiteral("شعبه مرکزی بانک ملت خیابان انقلاب تهران روبروی دانشگاه")
                                              : QStringLiteral("0101-5566-7788-9900-1122"))
                                     : QString());
    auto rows = std::make_shared<MemoryDataset>(
        QStringList{QStringLiteral("ChequeDate"), QStringLiteral("Serial"), QStringLiteral("BankName"),
                    QStringLiteral("BankBranch"), QStringLiteral("BankAccount"), QStringLiteral("Price")});
    if (filled)
        for (int r = 0; r < 3; ++r)
            rows->addRow({QStringLiteral("1403/05/01"), QStringLiteral("330011"),
                          QStringLiteral("بانک قرض الحسنه مهر ایران شعبه مرکزی"),
                          QStringLiteral("شعبه میدان آزادی خیابان جیحون"), QStringLiteral("0101-5566-77"),
                          QStringLiteral("98,765,432,100")});
    scope.setDataset(QStringLiteral("frxQuery"), rows);
    auto info = std::make_shared<MemoryDataset>(QStringList{QStringLiteral("Name")},
                                                std::vector<QVariantList>{{filled ? QStringLiteral("شرکت نمونه") : QString()}});
    scope.setDataset(QStringLiteral("frxCompanyInfo"), std::make_shared<AliasDataset>(info, CompanyInfoAliases()));
    return scope;
}

std::vector<PdfWord> Words(const std::shared_ptr<ReportTemplate> &t, const ReportScope &scope, const QString &pdf)
{
    EXPECT_TRUE(ExportPdf(PrepareReport(t, scope), pdf));
    return ReportTest::PdfWords(pdf);
}

bool Same(const PdfWord &a, const PdfWord &b)
{
    return a.text == b.text && std::abs(a.left - b.left) < 0.3 && std::abs(a.top - b.top) < 0.3;
}

}  // namespace

// Every shipped slip with long values: no value lies on a caption, and the signature
// captions leave at least 10 mm to sign above the frame's bottom.
TEST(ShippedSlipLayout, LongValuesKeepOffTheCaptionsAndTheSignaturesHaveRoom)
{
    const QDir slips(QStringLiteral(TARKEEN_SOURCE_DIR "/resources/database/slips"));
    const QStringList files = slips.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    ASSERT_GE(files.size(), 3);
    QTemporaryDir dir;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto loaded = ReportTemplate::loadFile(slips.filePath(file));
        ASSERT_TRUE(loaded);
        const auto t = std::make_shared<ReportTemplate>(*loaded);
        // The captions' boxes on the page (the first page's title band starts at the top margin).
        const ReportPage &page = t->pages.front();
        std::vector<QRectF> captions;
        double frameBottom = 0;
        for (const ReportBand &band : page.bands) {
            if (band.type != ReportBandType::ReportTitle)
                continue;
            for (const ReportObject &o : band.objects) {
                const QRectF r = o.rect().translated(page.margins.left(), page.margins.top());
                if (o.type == ReportObjectType::Rectangle)
                    frameBottom = std::max(frameBottom, r.bottom());
                if (o.type == ReportObjectType::Text && !o.text.contains(QLatin1Char('[')))
                    captions.push_back(r);
                if (o.type == ReportObjectType::Text && o.text.contains(QStringLiteral("امضا")) && frameBottom > 0) {
                    // Measured once the frame is known: it stands first in the band.
                    EXPECT_GE(frameBottom - r.bottom(), 10.0) << o.name.toStdString();
                }
            }
        }
        const auto empty = Words(t, LongScope(false), dir.filePath(file + QStringLiteral(".empty.pdf")));
        const auto filled = Words(t, LongScope(true), dir.filePath(file + QStringLiteral(".filled.pdf")));
        int values = 0;
        for (const PdfWord &w : filled) {
            if (w.page != 1 || std::any_of(empty.begin(), empty.end(), [&](const PdfWord &e) { return Same(e, w); }))
                continue;  // a caption's own word
            ++values;
            const QRectF box(w.left, w.top, w.right - w.left, w.bottom - w.top);
            for (const QRectF &caption : captions)
                EXPECT_FALSE(box.adjusted(0.2, 0.2, -0.2, -0.2).intersects(caption))
                    << w.text.toStdString() << " at " << w.left << "," << w.top << " on the caption at "
                    << caption.left() << "," << caption.top();
        }
        EXPECT_GT(values, 5);
    }
}
