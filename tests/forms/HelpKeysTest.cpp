/*
 * Starts the whole program on a test root and checks which help page a form opens. A table pairs a
 * form factory with the expected topic and title. For each row the form is shown, F1 is pressed or
 * its help button handler is called, and topic and title are read back from the one shared help
 * window. That window is deleted before each form, so a page left by one row cannot satisfy the
 * next. The last test does the same for the main window, where the page is the index.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <memory>

#include "ProgramTestSupport.h"
#include "Utility/Help_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "cheque/DescriptionGroup_Get_UNT.h"
#include "cheque/DescriptionGroup_List_UNT.h"
#include "cheque/Description_Get_UNT.h"
#include "cheque/Description_List_UNT.h"
#include "cheque/FenwaPreview_UNT.h"
#include "cheque/Receipt_Print_UNT.h"
#include "cheque/Tarkeen_UNT.h"
#include "cheque/Templete_Get_UNT.h"
#include "cheque/Templete_Install_UNT.h"
#include "cheque/Templete_Installer_UNT.h"
#include "cheque/Templete_List_UNT.h"
#include "forms/Account_Info_Get_UNT.h"
#include "forms/Account_Info_List_UNT.h"
#include "forms/CashPrint_GetTemplete_UNT.h"
#include "forms/CashPrint_UNT.h"
#include "forms/ChequeAverage_Get_UNT.h"
#include "forms/ChequeAverage_List_UNT.h"
#include "forms/CompanyInfo_UNT.h"
#include "forms/DepositPrint_GetTemplete_UNT.h"
#include "forms/DepositPrint_Get_UNT.h"
#include "forms/DepositPrint_List_UNT.h"
#include "forms/Indorse_Get_UNT.h"
#include "forms/Indorse_List_UNT.h"
#include "forms/PaymentOrder_Cash_Print_UNT.h"
#include "forms/PaymentOrder_Tarkeen_UNT.h"
#include "forms/PhoneBook_Get_Detail_UNT.h"
#include "forms/PhoneBook_Get_UNT.h"
#include "forms/PhoneBook_List_UNT.h"
#include "forms/PromissoryNote_Print_UNT.h"
#include "forms/Setting_Tarkeen_UNT.h"

namespace {

// The program started on a private root, as the user has it.
class HelpKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt quits by default when the last visible window closes. The tests close one form after
        // another, so that default would end the event loop between rows.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // The database has to lie in the root before the program is built and started on it. A
        // failed assertion here skips the test body but not TearDown, which therefore has to cope
        // with a null program.
        ASSERT_TRUE(PlaceUpgradedDatabase(root));
        program = std::make_unique<TTarkeenProgram>(QStringList());
        ASSERT_TRUE(program->Start());
    }
    void TearDown() override
    {
        // Instance(false) may return null, when no help window was opened. An existing one is
        // deleted while the program is still there.
        if (THelpWindow *help = THelpWindow::Instance(false))
            delete help;
        program.reset();
    }
    // F1 on Form, shown and active, and the help window's topic and title then.
    std::pair<QString, QString> PressF1(TBaseDock_FRM &Form)
    {
        // With no help window left over, one found after the key press can only come from that key
        // press.
        if (THelpWindow *help = THelpWindow::Instance(false))
            delete help;
        Form.show();
        // The focus widget asked for below belongs to the active window, so the form must be
        // active before the key is sent.
        QApplication::setActiveWindow(&Form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
        // What a form asks a server for on showing runs first; input waits for it.
        EXPECT_TRUE(WaitFor([] { return WaitJob() == nullptr; }, 20000));
        // Nothing may have the focus, or a control of another window may have it. In both cases
        // the key goes to the form itself.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == &Form ? target : &Form, Qt::Key_F1);
        THelpWindow *help = THelpWindow::Instance(false);
        // A missing or hidden window gives two empty strings, so the caller's comparisons fail
        // with a readable message and no null pointer is followed.
        if (!help || !help->isVisible())
            return {};
        return {help->CurrentTopic(), help->CurrentTitle()};
    }

    // Calls the button's handler directly. No key event is involved, so unlike PressF1 it needs
    // neither an active window nor a wait for running jobs.
    std::pair<QString, QString> ClickHelpButton(TBaseDock_FRM &Form)
    {
        if (THelpWindow *help = THelpWindow::Instance(false))
            delete help;
        Form.show();
        Form.Help_BTNClick();
        THelpWindow *help = THelpWindow::Instance(false);
        if (!help || !help->isVisible())
            return {};
        return {help->CurrentTopic(), help->CurrentTitle()};
    }

    // Members are destroyed in reverse order, so the program goes first, then the presenter that
    // collects its messages, and the root folder last.
    ProgramRoot root;
    TScriptedMessagePresenter presenter;
    std::unique_ptr<TTarkeenProgram> program;
};

// One row of the table. The form's name labels failures and also selects the row that is tested by
// button. Topic and title are UTF-8 bytes and go through fromUtf8 before they are compared.
struct FormCase
{
    const char *form;
    // A factory and not a ready form, so a form is built only when its row is reached and is gone
    // before the next one.
    std::function<std::unique_ptr<TBaseDock_FRM>()> make;
    const char *topic;
    const char *title;
};

// Returns a factory for a form of type T, initialised with the given mode and parameter.
template <class T>
std::function<std::unique_ptr<TBaseDock_FRM>()> Made(TFormMode Mode, const QString &Param = QString())
{
    // Both values are captured by copy. Param often refers to a temporary that is gone by the time
    // the table loop calls the factory.
    return [Mode, Param] {
        auto form = std::make_unique<T>();
        form->init(Mode, Param, QString());
        return std::unique_ptr<TBaseDock_FRM>(std::move(form));
    };
}

}  // namespace

// Every form that carries a help keyword: F1 opens its page in the help window.
TEST_F(HelpKeys, F1OnEachFormOpensItsPage)
{
    // Several forms may share one topic, and one form may have two: TTarkeen_FRM opens "Tarkeen"
    // when initialised with "0" and "TarkeenSet" with "1". A new form with a help keyword needs a
    // row here.
    const FormCase cases[] = {
        {"Tarkeen_FRM", Made<TTarkeen_FRM>(fmNone, QStringLiteral("0")), "Tarkeen", "چاپ چک"},
        {"Tarkeen_FRM batch", Made<TTarkeen_FRM>(fmNone, QStringLiteral("1")), "TarkeenSet", "چاپ چک گروهی"},
        {"Templete_List_FRM", Made<TTemplete_List_FRM>(fmList), "Templete", "قالب های چک و طراحی قالب"},
        {"Templete_Get_FRM", Made<TTemplete_Get_FRM>(fmNew), "Templete", "قالب های چک و طراحی قالب"},
        {"Templete_Install_FRM", Made<TTemplete_Install_FRM>(fmNone), "TempleteInstall", "نصب کننده قالب چک"},
        {"Templete_Installer_FRM", Made<TTemplete_Installer_FRM>(fmNone), "TempleteInstaller", "نصب کننده قالب اینترنتی"},
        {"Receipt_Print_FRM", Made<TReceipt_Print_FRM>(fmNone, QStringLiteral("0")), "ReceiptPrint", "رسید پرداخت و دریافت چک"},
        {"Description_List_FRM", Made<TDescription_List_FRM>(fmList), "Description", "شرح های آماده"},
        {"Description_Get_FRM", Made<TDescription_Get_FRM>(fmNew), "Description", "شرح های آماده"},
        {"DescriptionGroup_List_FRM", Made<TDescriptionGroup_List_FRM>(fmList), "DescriptionGroup", "گروه توضیحات"},
        {"DescriptionGroup_Get_FRM", Made<TDescriptionGroup_Get_FRM>(fmNew), "PersonGroup", "اطلاعات گروه توضیحات"},
        {"FenwaPreview_FRM", Made<TFenwaPreview_FRM>(fmNone), "CashPrint", "فیش واریز نقدی"},
        {"Setting_Tarkeen_FRM", Made<TSetting_Tarkeen_FRM>(fmNone), "Setting", "تنظیمات"},
        {"DepositPrint_List_FRM", Made<TDepositPrint_List_FRM>(fmNone), "DepositPrint", "فیش واگذاری چک"},
        {"DepositPrint_Get_FRM", Made<TDepositPrint_Get_FRM>(fmNew), "DepositPrint", "فیش واگذاری چک"},
        {"DepositPrint_GetTemplete_FRM", Made<TDepositPrint_GetTemplete_FRM>(fmNew), "DepositPrint", "فیش واگذاری چک"},
        {"CashPrint_FRM", Made<TCashPrint_FRM>(fmNone), "CashPrint", "فیش واریز نقدی"},
        {"CashPrint_GetTemplete_FRM", Made<TCashPrint_GetTemplete_FRM>(fmNew), "CashPrint", "فیش واریز نقدی"},
        {"PromissoryNote_Print_FRM", Made<TPromissoryNote_Print_FRM>(fmNone), "PromissoryNotePrint", "چاپ سفته"},
        {"PaymentOrder_Cash_Print_FRM", Made<TPaymentOrder_Cash_Print_FRM>(fmNone), "PaymentOrder_Cash_Print", "چاپ رسید نقدی"},
        {"PaymentOrder_Tarkeen_FRM", Made<TPaymentOrder_Tarkeen_FRM>(fmNone), "PaymentOrder_Tarkeen", "چاپ دستور پرداخت چک"},
        {"ChequeAverage_List_FRM", Made<TChequeAverage_List_FRM>(fmNone), "ChequeAverage", "میانگین سررسید چک ها"},
        {"ChequeAverage_Get_FRM", Made<TChequeAverage_Get_FRM>(fmNew), "ChequeAverage", "میانگین سررسید چک ها"},
        {"PhoneBook_List_FRM", Made<TPhoneBook_List_FRM>(fmList), "PhoneBook", "دفتر تلفن"},
        {"PhoneBook_Get_FRM", Made<TPhoneBook_Get_FRM>(fmNew), "PhoneBook", "دفتر تلفن"},
        {"PhoneBook_Get_Detail_FRM",
         [] {
             auto form = std::make_unique<TPhoneBook_Get_Detail_FRM>();
             // This form's init takes an id and a string in place of a mode, so Made does not fit
             // and the row brings its own factory.
             form->init(QVariant(0), QString());  // a new number of a contact not yet saved
             return std::unique_ptr<TBaseDock_FRM>(std::move(form));
         },
         "PhoneBook", "دفتر تلفن"},
        {"Account_Info_List_FRM", Made<TAccount_Info_List_FRM>(fmList), "AccountInfo", "حساب های بانکی"},
        {"Account_Info_Get_FRM", Made<TAccount_Info_Get_FRM>(fmNew), "AccountInfo", "حساب های بانکی"},
        {"Indorse_List_FRM", Made<TIndorse_List_FRM>(fmList), "IndorsePrint", "پشت نویسی چک"},
        {"Indorse_Get_FRM", Made<TIndorse_Get_FRM>(fmNew), "IndorsePrint", "پشت نویسی چک"},
        {"CompanyInfo_FRM", Made<TCompanyInfo_FRM>(fmNone), "CompanyInfo", "اطلاعات شرکت"},
    };
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.form);
        std::unique_ptr<TBaseDock_FRM> form = c.make();
        // The designer keeps F1 to itself; its header button opens the same page.
        const bool byButton = QLatin1String(c.form) == QLatin1String("Templete_Get_FRM");
        const auto [topic, title] = byButton ? ClickHelpButton(*form) : PressF1(*form);
        EXPECT_EQ(topic, QString::fromUtf8(c.topic));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        // Looks the title up from the form's own keyword, apart from the help window. A wrong
        // keyword and a wrongly opened page can thus be told apart.
        EXPECT_EQ(HelpTopicTitle(form->HelpKeyword), QString::fromUtf8(c.title));
        // If the window is missing, the topic comparison above has already failed, so this only
        // avoids a null pointer.
        if (THelpWindow *help = THelpWindow::Instance(false))
            EXPECT_TRUE(help->windowTitle().endsWith(QString::fromUtf8(c.title)));
        form->close();
    }
    // The presenter has gathered the messages of all rows. Other messages are allowed; only those
    // beginning with the word for help or for help file count as a failure.
    for (const TShownMessage &m : presenter.Shown)
        EXPECT_FALSE(m.Request.Content.startsWith(QStringLiteral("راهنما")) || m.Request.Content.startsWith(QStringLiteral("فایل راهنما")))
            << "no form says its help is missing: " << m.Request.Content.toStdString();
}

// Goes through the steps of PressF1 by hand, because the main window also has a sliding menu that
// must come to rest before it takes keys.
TEST_F(HelpKeys, F1AndCommand501OnTheMainWindowOpenTheIndex)
{
    TMain_Tarkeen_FRM *main = program->MainForm();
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ASSERT_TRUE(WaitFor([&] { return !main->Sliding(); })) << "keys wait for the menu to settle";
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == main ? target : main, Qt::Key_F1);
    THelpWindow *help = THelpWindow::Instance(false);
    // Has to be fatal, since the lines below use the pointer.
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("Index"));
    EXPECT_EQ(help->CurrentTitle(), QStringLiteral("فهرست راهنما"));
    // Stricter than the test of the forms: here not a single message may appear.
    EXPECT_TRUE(presenter.Shown.isEmpty());
}
