#pragma once

#include <QPrinter>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/FormTestSupport.h"
#include "Utility/Report_FRM_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "platform/report/ReportPreview.h"

// The program database of a test with the cheque data module open on it.
class BaseDataDatabase : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        data = std::make_unique<TTarkeen_DM>();
    }
    void TearDown() override
    {
        data.reset();
        ProgramDatabase::TearDown();
    }
    // Runs Sql on the database file through the sqlcipher shell.
    QString Shell(const QString &Sql) { return SqlcipherShell(GetDatabaseFileName(), Sql + QLatin1Char('\n')); }
    QString Dump() { return DumpOf(GetDatabaseFileName()); }
    QStringList Balloons() const
    {
        QStringList texts;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Balloon)
                texts << m.Balloon.Text;
        return texts;
    }

    std::unique_ptr<TTarkeen_DM> data;
};

// Runs Step once on the modal dialog that the next modal loop shows, when it
// is active, for as long as this object lives. A modal dialog still open 10 s
// after the start is hidden, which ends its loop, so no test waits for ever.
class ModalStep
{
public:
    explicit ModalStep(std::function<void(QWidget &)> Step) : m_step(std::move(Step))
    {
        m_clock.start();
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(20);
    }
    bool Ran() const { return m_ran; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_clock.elapsed() > 10000) {
            m_poll.stop();
            if (modal)
                modal->hide();
            return;
        }
        if (!modal || !modal->isVisible())
            return;
        m_poll.stop();
        m_ran = true;
        QApplication::setActiveWindow(modal);
        if (QTest::qWaitForWindowActive(modal))
            m_step(*modal);
        else
            modal->hide();
    }

    std::function<void(QWidget &)> m_step;
    QTimer m_poll;
    QElapsedTimer m_clock;
    bool m_ran = false;
};

// Types Text into Target key by key, also letters no key of a US keyboard gives.
inline void TypeText(QWidget *Target, const QString &Text)
{
    for (const QChar ch : Text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(Target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, Target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// A double click on a cell as the window system sends it: a click, then the
// second press as a double click and its release (which also lets go of the
// button, so later keys are not taken as pressed with the mouse held).
inline void DoubleClickCell(QAbstractItemView *View, const QModelIndex &Cell)
{
    const QPoint at = View->visualRect(Cell).center();
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(View->viewport(), Qt::LeftButton, {}, at);
}

// The report form's modal steps, recorded for one test; a preview is written to Pdf when set.
class ReportSteps
{
public:
    ReportSteps()
    {
        TReport_FRM *frm = TReport_FRM::Instance();
        m_preview = frm->RunPreview;
        m_designer = frm->RunDesigner;
        frm->RunPreview = [this](Tarkeen::ReportPreview &Preview) {
            Steps << QStringLiteral("preview");
            if (Pdf.isEmpty())
                return;
            if (!ThroughPrinter) {
                Preview.exportTo(Tarkeen::ReportExportFormat::Pdf, Pdf);
                return;
            }
            Preview.askPrinter = [this](QPrinter &Printer) {
                Printer.setOutputFormat(QPrinter::PdfFormat);
                Printer.setOutputFileName(Pdf);
                return true;
            };
            Preview.print();
        };
        frm->RunDesigner = [this](Tarkeen::ReportDesigner &) { Steps << QStringLiteral("designer"); };
    }
    ~ReportSteps()
    {
        TReport_FRM::Instance()->RunPreview = m_preview;
        TReport_FRM::Instance()->RunDesigner = m_designer;
    }
    QStringList Steps;
    QString Pdf;
    bool ThroughPrinter = false;  // the preview's print button rather than an export

private:
    std::function<void(Tarkeen::ReportPreview &)> m_preview;
    std::function<void(Tarkeen::ReportDesigner &)> m_designer;
};
