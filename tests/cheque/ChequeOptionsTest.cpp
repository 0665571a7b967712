#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <map>
#include <set>

#include "ChequeModuleDatabase.h"
#include "Utility/DatabaseTestSupport.h"
#include "Utility/FormTestSupport.h"
#include "Utility/Setting_UNT.h"
#include "cheque/ChequeOptions.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Tarkeen_UNT.h"
#include "controls/ProcessDateNames.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartComboControl_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"

namespace {

// The options of a cheque input, written out field by field.
QStringList OptionsOf(const ChequeInput &In)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto closing = [&](const ChequeClosing &c) {
        return flag(c.on) + QLatin1Char('|') + c.character + QLatin1Char('|') + QString::number(c.count);
    };
    return {In.beforePrice, In.afterPrice, In.beforePerferazh, In.afterPerferazh,
            closing(In.closingDate), closing(In.closingPrice), closing(In.closingToName),
            flag(In.dayName), flag(In.toman), flag(In.printFor), flag(In.wordWrap), flag(In.autoFill),
            flag(In.fixedFill), QString::number(In.fillPriceCount), QString::number(In.fillToNameCount),
            In.fillCharacter, flag(In.negativePrice), flag(In.negativeDate), flag(In.negativePerferazh),
            flag(In.withoutDate), flag(In.showDate), flag(In.showAlphabeticDate), flag(In.showPrice),
            flag(In.showAlphabeticPrice), flag(In.showToName), flag(In.showLine), flag(In.showPerferazh),
            flag(In.showDescription), flag(In.imagePreview), QString::number(In.orientation),
            QString::number(In.position), QString::number(In.marginTop), QString::number(In.marginBottom),
            QString::number(In.marginRight), QString::number(In.marginLeft), flag(In.dotMatrix), flag(In.swapPaper)};
}

class ChequeOptions : public ChequeModuleDatabase
{
protected:
    std::unique_ptr<TTarkeen_FRM> Open()
    {
        auto form = std::make_unique<TTarkeen_FRM>();
        form->Steps.PickTemplate = [](const QString &, const QString &) { return TSelectedItem(); };
        form->Steps.PickDescription = [] { return TSelectedItem(); };
        form->init(fmNone, QStringLiteral("0"), QString());
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    static QObject *ControlOf(TTarkeen_FRM &Form, const TChequeOption &Option)
    {
        return Form.findChild<QObject *>(QLatin1String(Option.Name));
    }
    // What a control shows, as text.
    static QString Shown(QObject *Control)
    {
        if (auto *box = qobject_cast<TSmartCheckBox_NRL *>(Control))
            return box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        if (auto *list = qobject_cast<TSmartComboBox_NRL *>(Control))
            return QString::number(list->currentIndex());
        return qobject_cast<TSmartEdit_NRL *>(Control)->text();
    }

};

constexpr ChequeLanguage kTabs[] = {ChequeLanguage::Persian, ChequeLanguage::English, ChequeLanguage::Arabic};

TEST_F(ChequeOptions, EveryOptionOfTheTableComesBackAfterSavingAndLoading)
{
    // Each control of each tab gets a value other than its default; the form is
    // closed (the settings are read again from the file), and a new form shows them.
    std::map<std::pair<int, QString>, QString> expected;  // (tab, control) -> shown
    std::map<int, QStringList> read;                      // tab -> options of the input
    {
        auto form = Open();
        TTarkeen_FRM &f = *form;
        int n = 0;
        for (int tab = 0; tab < 3; ++tab) {
            f.Type_TC->setCurrentIndex(tab);
            std::set<QObject *> done;
            for (const TChequeOption &o : ::ChequeOptions()) {
                // The controls of every tab once, in the first; then each tab's own.
                if (!o.AppliesTo(kTabs[tab]) || (!o.Language && tab > 0))
                    continue;
                QObject *control = ControlOf(f, o);
                ASSERT_NE(control, nullptr) << o.Name;
                if (!done.insert(control).second)
                    continue;
                ++n;
                SCOPED_TRACE(o.Name);
                if (auto *box = qobject_cast<TSmartCheckBox_NRL *>(control)) {
                    // A box that is a row's flag with other values is ticked so that they stay.
                    bool sharesRow = false;
                    for (const TChequeOption &other : ::ChequeOptions())
                        sharesRow = sharesRow || (other.Code == o.Code && other.Control != TOptionControl::Check);
                    box->setChecked(sharesRow ? true : !box->isChecked());
                } else if (auto *list = qobject_cast<TSmartComboBox_NRL *>(control)) {
                    list->SetItemIndex(list->count() - 1 - list->currentIndex());
                } else if (o.Control == TOptionControl::Number) {
                    static_cast<TSmartEdit_NRL *>(control)->setText(QString::number(10 + n));
                } else {
                    const QString text = QStringLiteral("~#=@%&").at(n % 6) + QString::number(n);
                    static_cast<TSmartEdit_NRL *>(control)->setText(text.left(o.MaxLength));
                }
                expected[{o.Language ? tab : -1, QLatin1String(o.Name)}] = Shown(control);
            }
        }
        for (int tab = 0; tab < 3; ++tab) {
            f.Type_TC->setCurrentIndex(tab);
            read[tab] = OptionsOf(f.CurrentInput());
        }
        f.close();
    }
    ASSERT_EQ(expected.size(), 55u);  // 39 controls of every tab, 4 marks in three tabs and 2 units in two

    auto form = Open();
    TTarkeen_FRM &f = *form;
    for (int tab : {1, 2, 0}) {
        f.Type_TC->setCurrentIndex(tab);
        for (const auto &[key, shown] : expected) {
            if (key.first != -1 && key.first != tab)
                continue;
            SCOPED_TRACE((key.second + QStringLiteral(" in tab %1").arg(tab)).toStdString());
            EXPECT_EQ(Shown(f.findChild<QObject *>(key.second)), shown);
        }
        EXPECT_EQ(OptionsOf(f.CurrentInput()), read[tab]);
    }
    // The fill character's drop-down shows it too.
    EXPECT_EQ(f.FillCharacter_CMB->Text(), f.FillCharacter_EDT->text());
}

TEST_F(ChequeOptions, TheTableNamesEachCodeOnceForEachTab)
{
    // Every option code of the settings record that the form shows is in the table,
    // once per tab for each control; a control of another tab's code is the same one.
    std::set<int> codes;
    for (const TChequeOption &o : ::ChequeOptions())
        codes.insert(o.Code);
    const std::set<int> known = {0,  2,  3,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 20, 21, 22, 25, 26,
                                 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
                                 46, 47, 48, 49, 101, 102, 103, 104, 105, 106, 107, 108};
    EXPECT_EQ(codes, known);
    for (ChequeLanguage tab : kTabs) {
        std::set<QString> names;
        for (const TChequeOption &o : ::ChequeOptions()) {
            if (o.AppliesTo(tab) && o.Code != 37) {  // the fill box is the flag of 36 and 37
                EXPECT_TRUE(names.insert(QLatin1String(o.Name)).second) << o.Name;
            }
        }
    }
}

}  // namespace
