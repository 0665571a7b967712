/*
 * Clicks the bank button of the receipt form and checks that the account chosen in the list fills
 * bank, branch and account number, while Escape leaves them empty. The picker must be installed
 * before the click, and a ModalStep acts on the list while it is open.
 */
#include "BaseDataTestSupport.h"

#include <QTest>

#include "Utility/Setting_UNT.h"
#include "cheque/Receipt_Print_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "forms/Account_Info_List_UNT.h"

namespace {

class ReceiptAccountPicking : public BaseDataDatabase
{
protected:
    void TearDown() override
    {
        // The picker is shared by the whole process, so it is cleared for the tests that follow.
        ReceiptAccountPicker() = nullptr;
        BaseDataDatabase::TearDown();
    }
};

}  // namespace

TEST_F(ReceiptAccountPicking, TheVoucherBankButtonPicksFromTheAccountList)
{
    Shell(QStringLiteral("INSERT INTO Account_Info (ID, Name, AccountType, Account, Branch) VALUES (4, 'Mellat', 'Current', '0101-22', 'Vanak');"));
    InstallReceiptAccountPicker();
    TReceipt_Print_FRM form;
    form.init(fmNone, QStringLiteral("0"), QString());
    Activate(form);

    // Escape comes first, while the fields are still empty.
    for (const bool escape : {true, false}) {
        // Prepared before the click, which returns only after the modal list has closed.
        ModalStep step([escape](QWidget &Modal) {
            auto *list = qobject_cast<TAccount_Info_List_FRM *>(&Modal);
            // Any other window is hidden, so the click can return.
            if (!list)
                return Modal.hide();
            if (escape)
                return QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Modal, Qt::Key_Escape);
            TSmartDBGrid_NRL *grid = list->Account_Info_GRD;
            DoubleClickCell(grid, grid->model()->index(0, 1));
        });
        QTest::mouseClick(form.BankName_EDT->SideButton(), Qt::LeftButton);
        EXPECT_TRUE(step.Ran());
        if (escape) {
            EXPECT_TRUE(form.BankName_EDT->text().isEmpty());
            EXPECT_TRUE(form.Account_EDT->text().isEmpty());
            continue;
        }
        // Name and account type are joined, the type in brackets.
        EXPECT_EQ(form.BankName_EDT->text(), QStringLiteral("Mellat (Current)"));
        EXPECT_EQ(form.BranchName_EDT->text(), QStringLiteral("Vanak"));
        EXPECT_EQ(form.Account_EDT->text(), QStringLiteral("0101-22"));
        EXPECT_EQ(form.focusWidget(), form.ChequeDate_EDT);
    }
    form.reject();
}
