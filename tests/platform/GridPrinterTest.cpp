#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "platform/report/GridPrinter.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;

TEST(GridPrinter, PrintsTheModelFittedToThePageWithHeaderAndFooter)
{
    QStandardItemModel model(100, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("ردیف"), QStringLiteral("نام"), QStringLiteral("مبلغ")});
    for (int r = 0; r < 100; ++r) {
        model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        model.setItem(r, 1, new QStandardItem(r == 5 ? QStringLiteral("a long name that needs more than one line in its column, "
                                                                     "since it goes on and on and on and on and on and on, and then it goes on and on and on and on and on")
                                                     : QStringLiteral("Name%1").arg(r + 1)));
        auto *amount = new QStandardItem(QString::number((r + 1) * 1000));
        amount->setTextAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        model.setItem(r, 2, amount);
    }
    GridPrintOptions options;
    options.headerText = QStringLiteral("Company [X]\n\r Address");
    options.footerText = QStringLiteral("1403/02/01 - 10:20");
    const PreparedReport report = PrepareGridReport(model, options);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    ASSERT_TRUE(ExportPdf(report, pdf));
    const int pages = ReportTest::PdfPageCount(pdf);
    ASSERT_GE(pages, 3);
    const auto words = ReportTest::PdfWords(pdf);
    auto find = [&](const QString &text, int page = 0) -> const ReportTest::PdfWord * {
        for (const auto &w : words)
            if (w.text == text && (page == 0 || w.page == page)) return &w;
        return nullptr;
    };
    for (int page = 1; page <= pages; ++page) {
        // Header text (as data, brackets and all) centred at the top of every page.
        const auto *company = find(QStringLiteral("[X]"), page);
        ASSERT_TRUE(company) << page;
        EXPECT_LT(company->top, 20);
        EXPECT_NEAR((find(QStringLiteral("Company"), page)->left + company->right) / 2, 105, 3);
        EXPECT_TRUE(find(QStringLiteral("Address"), page));
        // Footer at the foot, at the left.
        const auto *date = find(QStringLiteral("1403/02/01"), page);
        ASSERT_TRUE(date) << page;
        EXPECT_LT(date->left, 12);
        EXPECT_GT(date->top, 297 - 10 - 8);
    }
    // Every row, the first column at the right edge, the amounts at the left.
    for (int r = 1; r <= 100; ++r) ASSERT_TRUE(r == 6 || find(QStringLiteral("Name%1").arg(r))) << r;
    const auto *first = find(QStringLiteral("1"));
    ASSERT_TRUE(first);
    EXPECT_GT(first->right, 185);
    const auto *amount = find(QStringLiteral("1000"));
    ASSERT_TRUE(amount);
    EXPECT_LT(amount->left, 25);
    // The long name wraps inside its column and the row grows to hold it.
    const auto *name7 = find(QStringLiteral("Name7"));
    ASSERT_TRUE(find(QStringLiteral("on")) && name7);
    EXPECT_GT(name7->top, find(QStringLiteral("Name5"))->top + 12);
}
