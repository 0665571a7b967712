/*
 * Tests how a family of Qt form controls takes colours, fonts and modes from a shared setting
 * manager, and how the controls behave around that. The usual path is to fill a manager with
 * styles, hand its address to a control, call LoadControls on the parent so that the styles take
 * effect, and then read the result back from palettes, properties or a grabbed image. Focus tests
 * first put the controls in a window from ActiveWindow and run the event loop after each focus
 * change, before checking. Other tests cover header painting, layout, tab order, the copying of
 * style objects and the contrast of text colours chosen for a background.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "controls/ReadableColours.h"
#include "ControlTestSupport.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartFlowPanel_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartMaskEdit_NRL_UNT.h"
#include "controls/SmartMemo_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartRadioButton_NRL_UNT.h"
#include "controls/SmartSettingManager_NRL_UNT.h"

namespace {

// The colours in these two declarations all differ, so a control that picks the wrong field of a
// style cannot pass by accident.
const TColor kNormal = RGBColor(10, 20, 30), kFocused = RGBColor(40, 50, 60), kDisabled = RGBColor(70, 80, 90);
const TColor kHeader = RGBColor(100, 0, 0), kContent = RGBColor(0, 100, 0), kBack = RGBColor(0, 0, 100),
             kEnterHeader = RGBColor(200, 0, 0), kEnterContent = RGBColor(0, 200, 0);

// Passes whole styles to the manager, which keeps copies, so the two locals may go out of scope
// here. OnEnterBackColor is left at its default.
void FillManager(TSmartSettingManager_NRL &m)
{
    TEditStyle edit;
    edit.Color = kNormal;
    edit.FocusedColor = kFocused;
    edit.DisableColor = kDisabled;
    m.SetEditStyle(edit);
    TPanelStyle panel;
    panel.HeaderColor = kHeader;
    panel.ContentColor = kContent;
    panel.BackColor = kBack;
    panel.OnEnterHeaderColor = kEnterHeader;
    panel.OnEnterContentColor = kEnterContent;
    m.SetPanelStyle(panel);
}

enum Moment { mLoaded, mEnter, mExit, mDisabled };

// One row of the control table: how to build a control, read the colour under test and disable it,
// and which colour to expect at each moment. Rows are initialised by position, so a new field must
// go at the end or every row must change.
struct Kind {
    const char *name;
    // Creates the control; returns it and the widget that takes the focus for it.
    std::function<std::pair<QWidget *, QWidget *>(QWidget *parent, TSmartSettingManager_NRL *)> make;
    // Returns a QColor so that palette entries and the controls' TColor properties can be compared
    // in the same way.
    std::function<QColor(QWidget *)> color;
    // Separate from make because the memo is switched off through its own SetEnabled and not
    // through QWidget.
    std::function<void(QWidget *)> disable;
    // The first value is expected at the moments without a manager; the other four are expected,
    // in this order, with one.
    TColor defaults, loaded, entered, exited, disabled;
    // Disabled without a manager: the application palette's disabled background.
    bool paletteDisabled = false;
};

// Serves controls that take the focus themselves, so both halves of the pair are the same widget.
// The parent owns it.
template <class T>
std::pair<QWidget *, QWidget *> Make(QWidget *parent, TSmartSettingManager_NRL *manager)
{
    auto *w = new T(parent);
    w->SetSettingManager(manager);
    return {w, w};
}

// A panel with a header and an edit inside it that takes the focus for it.
std::pair<QWidget *, QWidget *> MakeHeaderPanel(QWidget *parent, TSmartSettingManager_NRL *manager)
{
    auto *panel = new TSmartPanel_NRL(parent);
    panel->SetSettingManager(manager);
    panel->SetShowHeader(true);
    auto *inner = new QLineEdit(panel);
    // Keeps the edit below the header band and border, whose combined height the grab test below
    // finds to be 31.
    inner->move(5, 40);
    return {panel, inner};
}

// QWidget::palette() follows the widget's current state, so on a disabled widget this reads the
// Disabled group. One reader therefore serves all the moments.
QColor Base(QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

void Disable(QWidget *w)
{
    w->setEnabled(false);
}

// Walks each control through loaded, enter, exit and disabled, once without and once with a
// manager. For the edit with a manager the colours run kNormal, kFocused, kNormal, kDisabled;
// without one they stay clWindow until disabling brings in the palette's colour.
TEST(StyleMoments, ControlKindTimesManagerTimesMoment)
{
    const Kind kinds[] = {
        {"edit", Make<TSmartEdit_NRL>, Base, Disable, clWindow, kNormal, kFocused, kNormal, kDisabled, true},
        {"button edit", Make<TSmartButtonEdit_NRL>, Base, Disable, clWindow, kNormal, kFocused, kNormal, kDisabled, true},
        {"combo box", Make<TSmartComboBox_NRL>, Base, Disable, clWindow, kNormal, kFocused, kNormal, kDisabled, true},
        // The masked edit keeps its colour when disabled.
        {"masked edit", Make<TSmartMaskEdit_NRL>, Base, Disable, clWindow, kNormal, kFocused, kNormal, kNormal},
        // The memo's own Enabled only chooses the colour.
        {"memo", Make<TSmartMemo_NRL>, Base, [](QWidget *w) { static_cast<TSmartMemo_NRL *>(w)->SetEnabled(false); },
         clWindow, kNormal, kFocused, kNormal, kDisabled},
        // A panel follows the focus entering any control inside it.
        {"panel header",
         MakeHeaderPanel,
         [](QWidget *w) { return ToQColor(static_cast<TSmartPanel_NRL *>(w)->HeaderColor()); }, Disable,
         RGBColor(223, 223, 223), kHeader, kEnterHeader, kHeader, kHeader},
        {"panel content",
         MakeHeaderPanel,
         [](QWidget *w) { return ToQColor(static_cast<TSmartPanel_NRL *>(w)->Color()); }, Disable, clBtnFace,
         kContent, kEnterContent, kContent, kContent},
    };
    for (const Kind &kind : kinds) {
        for (bool withManager : {false, true}) {
            // Names the failing combination, since the same assertions run for every row.
            SCOPED_TRACE(std::string(kind.name) + (withManager ? " with manager" : " without manager"));
            auto window = ActiveWindow(400, 300);
            TSmartSettingManager_NRL manager;
            FillManager(manager);
            auto [control, focusTarget] = kind.make(window.get(), withManager ? &manager : nullptr);
            control->setGeometry(10, 10, 200, 80);
            // A second focusable widget gives the focus somewhere to go, so that leaving the
            // control is a real exit.
            auto *other = new QLineEdit(window.get());
            other->setGeometry(10, 200, 100, 24);
            control->show();
            focusTarget->show();
            other->show();
            // Focus starts outside the control, so the loaded check sees the unfocused colour and
            // the later setFocus is a true enter.
            other->setFocus();
            QApplication::processEvents();

            const auto expect = [&](TColor withStyle, const char *moment) {
                EXPECT_EQ(kind.color(control), ToQColor(withManager ? withStyle : kind.defaults)) << moment;
            };
            LoadControls(window.get());
            expect(kind.loaded, "loaded");
            focusTarget->setFocus();
            QApplication::processEvents();
            // Stops the test here if the focus did not arrive; otherwise the enter check would
            // report a colour fault for a focus problem.
            ASSERT_TRUE(focusTarget->hasFocus());
            expect(kind.entered, "enter");
            other->setFocus();
            QApplication::processEvents();
            expect(kind.exited, "exit");
            kind.disable(control);
            if (kind.paletteDisabled && !withManager)
                EXPECT_EQ(kind.color(control), QApplication::palette().color(QPalette::Disabled, QPalette::Base));
            else
                expect(kind.disabled, "disabled");
        }
    }
}

// The mode in the style switches the calculator on when it covers the edit's type, as cmBoth does
// for etNumeric. cmNone switches it off, and cmDefualt leaves it as it was. The precision follows
// the type alone: 2 for currency, 3 for numeric, whatever the mode.
TEST(StyleMoments, EditTakesCalculatorModeAndPrecisions)
{
    struct Row {
        TCalculatorMode mode;
        TEditType type;
        bool calculatorBefore, calculatorAfter;
        int precision;
    };
    const Row rows[] = {
        {cmCurrency, etCurrency, false, true, 2}, {cmCurrency, etNumeric, false, false, 3},
        {cmNumeric, etNumeric, false, true, 3},   {cmBoth, etNumeric, false, true, 3},
        {cmNone, etCurrency, true, false, 2},     {cmDefualt, etCurrency, true, true, 2},
    };
    for (const Row &row : rows) {
        QWidget parent;
        TSmartSettingManager_NRL manager;
        // EditStyle() gives access to the manager's own style, so these writes need no
        // SetEditStyle call.
        manager.EditStyle().CalculatorMode = row.mode;
        manager.EditStyle().PrecisionCurrency = 2;
        manager.EditStyle().PrecisionNumeric = 3;
        auto *edit = new TSmartEdit_NRL(&parent);
        edit->SetEditType(row.type);
        // Set before loading, so the check shows whether the style overrides or keeps the
        // control's own value.
        edit->SetCalculator(row.calculatorBefore);
        edit->SetSettingManager(&manager);
        LoadControls(&parent);
        EXPECT_EQ(edit->Calculator(), row.calculatorAfter) << row.mode;
        EXPECT_EQ(edit->Precision(), row.precision) << row.mode;
    }
}

TEST(Panel, HeaderContentAndBorderFromAGrab)
{
    auto window = ActiveWindow(400, 300);
    TSmartSettingManager_NRL manager;
    FillManager(manager);
    // Set after FillManager, which hands over a complete panel style of its own. The black here
    // and in SetHeaderTextColor is there to be ignored by the painting.
    manager.PanelStyle().HeaderFont = TStyleFont::Pixels(QStringLiteral("DejaVu Sans"), -16, true, clBlack);
    auto *panel = new TSmartPanel_NRL(window.get());
    panel->SetSettingManager(&manager);
    panel->SetShowHeader(true);
    panel->SetHeaderTextColor(clBlack);
    panel->SetCaption(QStringLiteral("WWWW"));
    panel->setGeometry(0, 0, 200, 100);
    panel->show();
    LoadControls(window.get());
    // The border takes 3 pixels on each side; the top margin of 31 is that border plus a 28-pixel
    // header band.
    EXPECT_EQ(panel->contentsMargins(), QMargins(3, 31, 3, 3));
    // The points below are image pixels, which match widget coordinates at a device pixel ratio of
    // 1. In the 200 by 100 panel, (1, 1) and (198, 98) lie within the 3-pixel border, and y = 60
    // is well below the band.
    const QImage image = panel->grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), ToQColor(kBack));      // border
    EXPECT_EQ(image.pixelColor(198, 98), ToQColor(kBack));
    EXPECT_EQ(image.pixelColor(10, 10), ToQColor(kHeader));  // header band
    EXPECT_EQ(image.pixelColor(100, 60), ToQColor(kContent));
    // The caption is drawn in white, whatever the stored colours say, near the right edge.
    bool white = false;
    for (int x = 120; x < 195 && !white; ++x)
        for (int y = 4; y < 24 && !white; ++y)
            white = image.pixelColor(x, y).green() > 200;  // on a dark red band
    EXPECT_TRUE(white);
}

TEST(Panel, ChildrenStartBelowTheHeaderBandAfterPolishing)
{
    auto window = ActiveWindow(400, 300);
    auto *panel = new TSmartPanel_NRL(window.get());
    panel->setFrameShape(QFrame::StyledPanel);
    panel->SetShowHeader(true);
    panel->SetCaption(u("مشخصات چک"));
    auto *layout = new QVBoxLayout(panel);
    // The layout's own margins come on top of the panel's contents margins, so the fields must
    // still clear the band.
    layout->setContentsMargins(4, 4, 4, 4);
    QList<QWidget *> children;
    for (int i = 0; i < 3; ++i) {
        children << new QLineEdit(panel);
        layout->addWidget(children.last());
    }
    panel->setGeometry(10, 10, 300, 200);
    panel->show();
    // A style change sets the frame again, as polishing does.
    panel->setStyle(QApplication::style());
    QApplication::processEvents();
    EXPECT_EQ(panel->contentsMargins().top(), panel->HeaderHeight() + 3);
    for (QWidget *child : children)
        EXPECT_GE(child->geometry().top(), panel->HeaderHeight());
    // In the grab the band's colour ends above the first field.
    const QImage image = panel->grab().toImage();
    // Samples the band and then the first field in the same column, so a band painted too far down
    // would give equal colours.
    const QColor band = image.pixelColor(panel->width() / 2, 8);
    EXPECT_NE(image.pixelColor(panel->width() / 2, children.first()->geometry().top() + 2), band);
}

// Entering is recorded even without a header, but the header colour stays at its default of 223
// grey although the manager holds other colours, and no margins are reserved.
TEST(Panel, WithoutHeaderNeitherPaintsNorChangesColours)
{
    auto window = ActiveWindow();
    TSmartSettingManager_NRL manager;
    FillManager(manager);
    auto *panel = new TSmartPanel_NRL(window.get());
    panel->SetSettingManager(&manager);
    LoadControls(window.get());
    panel->SetEnter(true);
    EXPECT_TRUE(panel->Enter());
    EXPECT_EQ(panel->HeaderColor(), RGBColor(223, 223, 223));
    EXPECT_EQ(panel->contentsMargins(), QMargins());
}

TEST(CheckBox, LabelTogglesOnlyWhenEnabled)
{
    auto window = ActiveWindow();
    TSmartSettingManager_NRL manager;
    auto *box = new TSmartCheckBox_NRL(window.get());
    auto *label = new TSmartLabel_NRL(window.get());
    label->setText(QStringLiteral("label"));
    label->setGeometry(50, 50, 100, 20);
    label->show();
    // The link is made before the box gets its manager; the label is never given one directly, yet
    // ends up with the same one.
    box->SetLabelControl(label);
    box->SetSettingManager(&manager);
    LoadControls(window.get());
    EXPECT_EQ(label->SettingManager(), &manager);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    box->setEnabled(false);
    QTest::mouseClick(label, Qt::LeftButton);
    // The box was already checked, so a toggle let through while disabled would have cleared it.
    EXPECT_TRUE(box->isChecked());
}

TEST(Label, TakesTheLabelFontWhenLoaded)
{
    QWidget parent;
    TSmartSettingManager_NRL manager;
    // A negative height means a size in pixels, so -20 is read back below as a pixel size of 20.
    manager.LabelStyle().Font = TStyleFont::Pixels(QStringLiteral("Nirelk"), -20, false, clRed);
    auto *styled = new TSmartLabel_NRL(&parent);
    auto *plain = new TSmartLabel_NRL(&parent);
    styled->SetSettingManager(&manager);
    LoadControls(&parent);
    EXPECT_EQ(styled->font().pixelSize(), 20);
    EXPECT_EQ(styled->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Without a manager the label keeps its built-in font, bold at 13 pixels.
    EXPECT_EQ(plain->font().pixelSize(), 13);
    EXPECT_TRUE(plain->font().bold());
}

// Items are placed from the right edge. At width 150 the first two start at 150 - 60 = 90 and 90 -
// 60 = 30; the third would start at -30, so it wraps to the next row at y = 20.
TEST(FlowPanel, FlowsRightToLeftThenDown)
{
    TSmartFlowPanel_NRL panel;
    panel.resize(150, 100);
    panel.show();
    QWidget *items[3];
    for (auto *&item : items) {
        item = new QWidget;
        item->setFixedSize(60, 20);
        panel.AddControl(item);
    }
    QApplication::processEvents();  // children added to a shown panel show on the next pass
    panel.doResize();
    EXPECT_EQ(items[0]->geometry(), QRect(90, 0, 60, 20));
    EXPECT_EQ(items[1]->geometry(), QRect(30, 0, 60, 20));
    EXPECT_EQ(items[2]->geometry(), QRect(90, 20, 60, 20));
    // No doResize call is needed here, because resizing the shown panel lays it out again. At
    // width 200 the items start at 140, 80 and 20, so all three fit in one row.
    panel.resize(200, 100);
    EXPECT_EQ(items[2]->geometry(), QRect(20, 0, 60, 20));
}

TEST(SettingManager, AssignCopiesAndRefusesOtherClasses)
{
    TPanelStyle a, b;
    a.HeaderColor = 1;
    a.ContentColor = 2;
    a.BackColor = 3;
    a.HeaderFont.Name = QStringLiteral("X");
    a.OnEnterHeaderColor = 4;
    a.OnEnterContentColor = 5;
    a.OnEnterBackColor = 6;
    b.Assign(a);
    EXPECT_EQ(b.HeaderColor, 1);
    EXPECT_EQ(b.OnEnterBackColor, 6);
    EXPECT_EQ(b.HeaderFont.Name, QStringLiteral("X"));

    TGridStyle g1, g2;
    g1.EvenRowColor = 7;
    g1.Font.Name = QStringLiteral("Other");
    g2.Assign(g1);
    EXPECT_EQ(g2.EvenRowColor, 7);
    EXPECT_EQ(g2.Font.Name, QStringLiteral("Nirel"));  // fonts are not copied

    TEditStyle edit;
    // Through the base reference only the object's run-time class tells that the source is a panel
    // style, and the mismatch must throw instead of copying part of it.
    const TPersistent &other = a;
    EXPECT_THROW(edit.Assign(other), EConvertError);

    TSmartSettingManager_NRL manager;
    manager.SetPanelStyle(a);
    a.HeaderColor = 99;
    EXPECT_EQ(manager.PanelStyle().HeaderColor, 1);  // a copy, not shared
    // The remaining checks pin the defaults of styles that this manager was never given.
    EXPECT_EQ(manager.EditStyle().FocusedColor, RGBColor(255, 255, 0));
    EXPECT_EQ(manager.EditStyle().DisableColor, clGrayText);
    EXPECT_EQ(manager.DateEdit().CalendarType, ctSolar);
    EXPECT_EQ(manager.DBLabelStyle().Font.Height, -16);
}

}  // namespace

namespace {

// A focusable container that writes its enter and exit calls to a list shared by several
// instances, so their relative order can be compared. It does not own the list.
class Recorder : public QFrame, public TStyledControl {
public:
    Recorder(const QString &name, QStringList *log, QWidget *parent) : QFrame(parent), m_name(name), m_log(log)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    void DoEnter() override { m_log->append(QStringLiteral("enter ") + m_name); }
    void DoExit() override { m_log->append(QStringLiteral("exit ") + m_name); }

private:
    QString m_name;
    QStringList *m_log;
};

// Moving from A inside P1 to B inside P2 leaves every container on the old side, from the inside
// out, before entering those on the new side, from the outside in.
TEST(StyleMoments, ContainersExitInnermostFirstAndEnterOutermostFirst)
{
    auto window = ActiveWindow(400, 300);
    QStringList log;
    auto *left = new Recorder(QStringLiteral("P1"), &log, window.get());
    auto *a = new Recorder(QStringLiteral("A"), &log, left);
    auto *right = new Recorder(QStringLiteral("P2"), &log, window.get());
    auto *b = new Recorder(QStringLiteral("B"), &log, right);
    left->setGeometry(0, 0, 100, 100);
    right->setGeometry(200, 0, 100, 100);
    for (QWidget *w : {static_cast<QWidget *>(left), static_cast<QWidget *>(a), static_cast<QWidget *>(right),
                       static_cast<QWidget *>(b)})
        w->show();
    a->setFocus();
    QApplication::processEvents();
    // Drops the entries from the first focus change, so only the move from A to B is compared.
    log.clear();
    b->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(log, QStringList({"exit A", "exit P1", "enter P2", "enter B"}));
    // A drop-down window taking the focus is no exit; coming back is no enter.
    log.clear();
    // Has a parent but lives on the stack. It is declared after the window, so it is destroyed
    // first and removes itself from b's children before b could delete it.
    QFrame popup(b, Qt::Popup);
    popup.setFocusPolicy(Qt::StrongFocus);
    popup.show();
    popup.setFocus();
    QApplication::processEvents();
    popup.close();
    QApplication::processEvents();
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(',')).toStdString();
}

}  // namespace

TEST(Memo, TabMovesTheFocusOnInsteadOfTypingATab)
{
    auto window = ActiveWindow(300, 200);
    auto *memo = new TSmartMemo_NRL(window.get());
    // Created after the memo, which places it next in Qt's default tab order.
    auto *next = new QLineEdit(window.get());
    next->move(0, 120);
    memo->show();
    next->show();
    memo->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    // A text edit would normally insert the tab character, so the text must still be just the
    // typed letter.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a"));
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

TEST(ReadableColours, TextAndLinksReadOnEveryBackgroundOfTheForms)
{
    // The dock form's content, its bands, the panels' and expanders' bands (also
    // while entered and hovered) and plain white.
    const QColor backgrounds[] = {ToQColor(4276545),          ToQColor(5723991),        ToQColor(RGBColor(190, 190, 190)),
                                  ToQColor(6930786),          ToQColor(BlendColor(6930786, clWhite, true)),
                                  ToQColor(RGBColor(128, 128, 128)), QColor(Qt::white), QColor(Qt::black)};
    for (const QColor &back : backgrounds) {
        SCOPED_TRACE(back.name().toStdString());
        // 4.5 is the usual WCAG minimum for normal text. It can be met on any background, since
        // the better of black and white always gives at least about 4.58.
        EXPECT_GE(ContrastRatio(ReadableTextColor(back), back), 4.5);
        EXPECT_GE(ContrastRatio(ReadableLinkColor(back), back), 4.5);
    }
    // By the WCAG formula black and white give (1 + 0.05) / (0 + 0.05) = 21, the largest possible
    // ratio, and equal colours give 1, the smallest.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x41, 0x41, 0x41), QColor(0x41, 0x41, 0x41)), 1.0, 0.01);
}

TEST(ReadableColours, ALabelTakesTheTextColourOfTheBackgroundBehindIt)
{
    TSmartSettingManager_NRL manager;
    TSmartPanel_NRL dark;
    dark.SetColor(4276545);
    auto *label = new TSmartLabel_NRL(&dark);
    label->SetSettingManager(&manager);
    label->setText(QStringLiteral("در وجه :"));
    LoadControls(&dark);
    const QColor back = ToQColor(4276545);
    EXPECT_GE(ContrastRatio(label->palette().color(QPalette::WindowText), back), 4.5);
    EXPECT_GE(ContrastRatio(label->palette().color(QPalette::Link), back), 4.5);
    // Moved onto a white panel, the same label reads dark.
    TSmartPanel_NRL light;
    light.SetColor(clWhite);
    // light now owns the label. Loaded is not called again before the check, so the change of
    // parent alone must refresh the text colour.
    label->setParent(&light);
    EXPECT_GE(ContrastRatio(label->palette().color(QPalette::WindowText), Qt::white), 4.5);
    // A colour of the label's own still holds.
    manager.LabelStyle().Font.Color = clRed;
    label->Loaded();
    // Red on white has a contrast of only about 4.0, below the 4.5 asked for above, so this shows
    // that a colour set in the style is used unadjusted.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), ToQColor(clRed));
}
