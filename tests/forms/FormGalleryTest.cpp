#include "ProgramTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <map>

#include "Utility/BaseDock_UNT.h"
#include "controls/ReadableColours.h"
#include "controls/SmartLabel_NRL_UNT.h"

// Every form of the three menus, and the dialogs a user opens from four of them,
// as a user sees them in both themes: each is grabbed into the build folder's
// "gallery" (kept for looking at), its title bar is its Persian title and every
// label and value on it reads at 4.5:1 or more against what is painted behind it.

namespace {

const QString GalleryDir = QStringLiteral(TARKEEN_BIN_DIR "/../gallery");

// Command → the title its form shows in its header and title bar.
const std::map<int, QString> FormTitles{
    {301, QStringLiteral("قالب های چک")},
    {302, QStringLiteral("چاپ چک")},
    {315, QStringLiteral("چاپ چک دسته ای")},
    {308, QStringLiteral("نصب کننده قالب اینترنتی")},
    {303, QStringLiteral("چاپ دستور پرداخت چک")},
    {304, QStringLiteral("رسيد پرداخت چک")},
    {309, QStringLiteral("چاپ سفته")},
    {310, QStringLiteral("چاپ رسید نقدی")},
    {311, QStringLiteral("چاپ فیش خواباندن چک به حساب")},
    {312, QStringLiteral("رسيد دريافت چک")},
    {314, QStringLiteral("چاپ فیش واریز نقدی")},
    {313, QStringLiteral("راس گیری - محاسبه تاریخ میانگین سررسید")},
    {305, QStringLiteral("پشت نویسی چک")},
    {306, QStringLiteral("لیست حساب ها")},
    {307, QStringLiteral("شرح های آماده")},
    {405, QStringLiteral("اطلاعات شرکت")},
    {408, QStringLiteral("دفتر تلفن")},
    {401, QStringLiteral("تنظیمات")},
    {505, QStringLiteral("درباره ما")},
};

// The dialogs opened from a command's form by a key, with their titles.
struct TNestedDialog
{
    int Command;
    QKeyCombination Key;
    QString Title;
};
const TNestedDialog NestedDialogs[] = {
    {315, QKeyCombination(Qt::Key_F4), QStringLiteral("اطلاعات چک")},
    {301, QKeyCombination(Qt::CTRL, Qt::Key_F4), QStringLiteral("نصب کننده قالب چک")},
    {305, QKeyCombination(Qt::Key_F4), QStringLiteral("اطلاعات پشت نویسی")},
    {313, QKeyCombination(Qt::Key_F4), QStringLiteral("اطلاعات چک برای راس گیری")},
};

bool HasPersianLetters(const QString &Text)
{
    for (const QChar c : Text)
        if (c.script() == QChar::Script_Arabic)
            return true;
    return false;
}

// The title bar's text as the toolkit shows it.
QString ShownTitle(const QWidget *Form)
{
    QString title = Form->windowTitle();
    return title.replace(QStringLiteral("[*]"), Form->isWindowModified() ? QStringLiteral("*") : QString());
}

// The colour a widget draws its text in, or nothing for a widget that shows no text.
std::optional<QColor> TextColour(QWidget *W)
{
    const QPalette &p = W->palette();
    if (auto *label = qobject_cast<QLabel *>(W)) {
        if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        return p.color(QPalette::Active, label->foregroundRole());
    }
    if (qobject_cast<QCheckBox *>(W) || qobject_cast<QRadioButton *>(W))
        return static_cast<QAbstractButton *>(W)->text().trimmed().isEmpty()
                   ? std::nullopt
                   : std::optional<QColor>(p.color(QPalette::Active, QPalette::WindowText));
    if (auto *edit = qobject_cast<QLineEdit *>(W)) {
        // A focused edit shows its text selected, in the highlight's colours.
        if (edit->text().trimmed().isEmpty() || qobject_cast<QComboBox *>(W->parentWidget()) || edit->hasSelectedText())
            return std::nullopt;
        return p.color(QPalette::Active, QPalette::Text);
    }
    if (auto *combo = qobject_cast<QComboBox *>(W)) {
        if (combo->currentText().trimmed().isEmpty())
            return std::nullopt;
        return p.color(QPalette::Active, combo->isEditable() ? QPalette::Text : QPalette::ButtonText);
    }
    return std::nullopt;
}

// The faults of one grabbed form: each label or value whose text colour is not
// found in its grab, or reads at less than 4.5:1 against the colour painted most
// behind it.
QStringList ContrastFaults(QWidget *Form, const QImage &Image)
{
    QStringList faults;
    for (QWidget *w : Form->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != Form)
            continue;
        const std::optional<QColor> text = TextColour(w);
        if (!text)
            continue;
        QRect area = w->rect();
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Only the field that shows the text, not the frame around it.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            area = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        }
        const QRect r = QRect(w->mapTo(Form, area.topLeft()), area.size()).intersected(Image.rect());
        if (r.width() < 4 || r.height() < 4)
            continue;
        QHash<QRgb, int> counts;
        int near = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = Image.pixelColor(x, y);
                ++counts[c.rgb()];
                if (std::abs(c.red() - text->red()) <= 40 && std::abs(c.green() - text->green()) <= 40
                    && std::abs(c.blue() - text->blue()) <= 40)
                    ++near;
            }
        QRgb back = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                back = it.key();
            }
        const double ratio = ContrastRatio(*text, QColor::fromRgb(back));
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (near < 4)
            faults << QStringLiteral("%1/%2: text colour %3 not painted").arg(Form->objectName(), name, text->name());
        else if (ratio < 4.5)
            faults << QStringLiteral("%1/%2: %3 on %4 = %5:1")
                          .arg(Form->objectName(), name, text->name(), QColor::fromRgb(back).name())
                          .arg(ratio, 0, 'f', 2);
    }
    return faults;
}

class FormGallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(PlaceUpgradedDatabase(root));
        program = std::make_unique<TTarkeenProgram>(QStringList());
        ASSERT_TRUE(program->Start());
        form = program->MainForm();
        form->SlideDuration = 60;
        form->ThemeStepMs = 1;
        form->SetCommandTable(form->DefaultCommands());
        ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
    }
    void TearDown() override { program.reset(); }

    ProgramRoot root;
    TScriptedMessagePresenter presenter;
    std::unique_ptr<TTarkeenProgram> program;
    TMain_Tarkeen_FRM *form = nullptr;
};

// What one visit of a modal form found.
struct TSeen
{
    QString Name;
    QString Title;
    QString Header;
};

}  // namespace

TEST_F(FormGallery, EveryFormInBothThemesHasItsPersianTitleAndReadableTexts)
{
    for (const int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        const QString dir = GalleryDir + (theme == 1 ? QStringLiteral("/light") : QStringLiteral("/dark"));
        QDir().mkpath(dir);
        form->ApplyTheme(theme);
        form->show();
        ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
        EXPECT_TRUE(form->grab().save(dir + QStringLiteral("/Main_Tarkeen_FRM.png")));

        for (const auto &entry : FormTitles) {
            const int id = entry.first;
            const QString &title = entry.second;
            SCOPED_TRACE(id);
            // Each modal form is grabbed on its second tick (laid out and painted), a
            // nested dialog opened once from it by its key, and the form closed on its
            // next tick, as the user's Esc would.
            QList<TSeen> seen;
            QHash<QWidget *, int> ticks;
            QStringList faults;
            QTimer closer;
            closer.setInterval(40);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                QPointer<QDialog> modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!modal || !modal->isVisible())
                    return;
                const int tick = ++ticks[modal];
                if (tick == 2) {
                    const QImage image = modal->grab().toImage();
                    image.save(dir + QLatin1Char('/') + QString::number(id) + QLatin1Char('-') + modal->objectName()
                               + QStringLiteral(".png"));
                    faults << ContrastFaults(modal, image);
                    auto *dock = qobject_cast<TBaseDock_FRM *>(modal);
                    seen << TSeen{modal->objectName(), ShownTitle(modal), dock ? dock->Title_LBL->text() : QString()};
                    for (const TNestedDialog &nested : NestedDialogs)
                        if (nested.Command == id && seen.size() == 1) {
                            const QKeyCombination key = nested.Key;
                            QTimer::singleShot(0, modal, [modal, key] {
                                if (modal)
                                    QTest::keyClick(modal, key.key(), key.keyboardModifiers());
                            });
                        }
                } else if (tick > 2) {
                    modal->reject();
                }
            });
            closer.start();
            form->RunCommand(id);
            closer.stop();

            ASSERT_FALSE(seen.isEmpty());
            EXPECT_EQ(seen.first().Title, title);
            EXPECT_EQ(seen.first().Header, title);
            for (const TNestedDialog &nested : NestedDialogs)
                if (nested.Command == id) {
                    ASSERT_EQ(seen.size(), 2);
                    EXPECT_EQ(seen[1].Title, nested.Title);
                    EXPECT_EQ(seen[1].Header, nested.Title);
                }
            for (const TSeen &s : seen)
                EXPECT_TRUE(HasPersianLetters(s.Title)) << s.Name.toStdString();
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}
