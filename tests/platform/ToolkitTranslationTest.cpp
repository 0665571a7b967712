#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/app/ApplicationSetup.h"

namespace {

bool HasPersianLetters(const QString &Text)
{
    for (const QChar c : Text)
        if (c.script() == QChar::Script_Arabic)
            return true;
    return false;
}

}  // namespace

// The test main configures the application as the program does.
TEST(ToolkitTranslation, AFileDialogSpeaksPersianAndKeepsPathsLeftToRight)
{
    QFileDialog dialog(nullptr, QStringLiteral("انتخاب فایل"), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    auto *box = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    for (const auto which : {QDialogButtonBox::Open, QDialogButtonBox::Cancel}) {
        QPushButton *button = box->button(which);
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(HasPersianLetters(button->text()));
        EXPECT_FALSE(button->text().contains(QLatin1String("Open")) || button->text().contains(QLatin1String("Cancel")));
    }

    EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
    for (const char *name : {"lookInCombo", "fileNameEdit", "listView", "treeView"}) {
        auto *w = dialog.findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight) << name;
    }
    dialog.reject();
}
