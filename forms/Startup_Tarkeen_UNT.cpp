#include "forms/Startup_Tarkeen_UNT.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTimer>

#include <exception>
#include <future>

#include "cheque/Feature_DM_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "forms/Account_Info_List_UNT.h"
#include "forms/ChequeCommandLine.h"
#include "forms/Main_Tarkeen_UNT.h"
#include "forms/PhoneBook_DM_UNT.h"
#include "platform/font/InstalledFont.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/Help_UNT.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/Startup_UNT.h"
#include "Utility/Update_UNT.h"

namespace {

QString ExceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// The font system reads every installed face on its first use, and looks up the
// fallbacks of a Persian face on its first Persian text: together a good part of the
// start on a machine with many fonts. A worker does both while the database key is
// derived; what it learns is shared, and the window's own first texts wait for it.
std::future<void> PrepareFonts()
{
    return std::async(std::launch::async, [] {
        QFontDatabase::families();
        QFont menu(Tarkeen::Font::ProductFace());
        menu.setPixelSize(12);
        menu.setBold(true);
        QFontMetrics(menu).horizontalAdvance(QStringLiteral("پشتیبان گیری 1403/01/01"));
    });
}

}  // namespace

TTarkeenProgram::TTarkeenProgram(const QStringList &Arguments) : FArguments(Arguments) {}

TTarkeenProgram::~TTarkeenProgram()
{
    FreeObjects();
}

void TTarkeenProgram::Track(QObject *Object, const QString &Name)
{
    QObject::connect(Object, &QObject::destroyed, [this, Name] {
        if (Freed)
            Freed(Name);
    });
}

void TTarkeenProgram::FreeObjects()
{
    FMainForm.reset();
    // The report form and the completion loader still use the connection as they go.
    for (TReport_FRM *report : QCoreApplication::instance()->findChildren<TReport_FRM *>(Qt::FindDirectChildrenOnly))
        delete report;
    delete DescriptionAutoCompletion;
    DescriptionAutoCompletion = nullptr;
    // Data modules in reverse order of creation: the contact book's, the descriptions',
    // then the cheques'.
    FPhoneBook_DM.reset();
    FFeature_DM.reset();
    FTarkeen_DM.reset();
    FDM.reset();
}

bool TTarkeenProgram::Start()
{
    const auto after = [this](int step) {
        if (AfterStep)
            AfterStep(step);
    };
    try {
        // 2: number texts, the data root, the Persian-language question.
        if (!PrepareStartup())
            return false;
        after(2);
        // 3: the template database on the first start, the folder "Update".
        PrepareDataBaseFile();
        after(3);
        // Waited for when Start ends, whichever way it ends.
        const std::future<void> fonts = PrepareFonts();
        // 4: the data module and its connection.
        FDM = std::make_unique<TDM>();
        Track(FDM.get(), QStringLiteral("DM"));
        NarrowDataModes();
        {
            // Alone on the data folder, what an interrupted run left goes first.
            TExclusiveDataUse alone;
            if (alone.Locked())
                RemoveLeftovers();
            if (!ConnectDatabase())
                return false;
        }
        after(4);
        // 5: the data modules of the cheques, the descriptions and the contact book.
        FTarkeen_DM = std::make_unique<TTarkeen_DM>();
        Track(FTarkeen_DM.get(), QStringLiteral("Tarkeen_DM"));
        FFeature_DM = std::make_unique<TFeature_DM>();
        Track(FFeature_DM.get(), QStringLiteral("Feature_DM"));
        FPhoneBook_DM = std::make_unique<TPhoneBook_DM>();
        Track(FPhoneBook_DM.get(), QStringLiteral("PhoneBook_DM"));
        InstallReceiptAccountPicker();
        after(5);
        // 6: the schema version.
        if (!CheckDatabaseVersion())
            return false;
        after(6);
        // 7: the settings record.
        LoadSettings();
        if (!SettingOption.AutoBackupPath.isEmpty()) {
            TExclusiveDataUse alone;
            if (alone.Locked())
                RemoveLeftovers(SettingOption.AutoBackupPath);
        }
        after(7);
        // 8: the built-in texts need no object (TGlobalResources is static).
        after(8);
        // 9: the main form.
        FMainForm = std::make_unique<TMain_Tarkeen_FRM>();
        Track(FMainForm.get(), QStringLiteral("Main_Tarkeen_FRM"));
        const TChequeCommandLine line = ReadChequeCommandLine(FArguments);
        if (line.Mode == TChequeCommandLine::Cheque)
            FMainForm->SetCommandLine(line.Date, line.Amount, line.Payee, line.TemplateId);
        FMainForm->show();
        after(9);
        return true;
    } catch (...) {
        MsgStartFailure(ExceptionText(std::current_exception()));
        return false;
    }
}

int TTarkeenProgram::Exec()
{
    try {
        if (!FMainForm)
            return 1;
        QObject::connect(FMainForm.get(), &QDialog::finished, QCoreApplication::instance(),
                         [] { QCoreApplication::exit(0); });
        return QApplication::exec();
    } catch (...) {
        MsgStartFailure(ExceptionText(std::current_exception()));
        return 1;
    }
}

int RunTarkeen(const QStringList &Arguments)
{
    try {
        // A command line that cannot be served is refused before anything is touched.
        const TChequeCommandLine line = ReadChequeCommandLine(Arguments);
        if (line.Mode == TChequeCommandLine::BadTemplateId) {
            MsgBadTemplateIdArgument(line.BadValue);
            return 2;
        }
        if (line.Mode == TChequeCommandLine::Cheque && !CommandLineChequeForm()) {
            MsgChequeFormUnavailable();
            return 2;
        }
        TTarkeenProgram program(Arguments);
        if (!program.Start()) {
            // The page on installing Persian support stays until the user closes it.
            if (THelpWindow *help = THelpWindow::Instance(false); help && help->isVisible()) {
                // No other window runs yet: this is the program's one event loop.
                QObject::connect(help, &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
                QCoreApplication::exec();
            }
            return 1;
        }
        return program.Exec();
    } catch (...) {
        MsgStartFailure(ExceptionText(std::current_exception()));
        return 1;
    }
}
