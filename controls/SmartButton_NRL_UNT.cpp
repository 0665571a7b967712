/*
 * Builds a push button whose glyph, caption, shortcut text and modal result can be set together
 * from a table of presets. Changes of caption, shortcut or AutoWidth end in rebuildCaption, which
 * joins the caption and the shortcut's name and may resize the button. The split kind shows a
 * child drop part whose click opens the menu. A click on the button itself closes the dialog
 * around it when a modal result is set. Painting is done here too, so that glyph and caption stay
 * centred.
 */
#include "controls/SmartButton_NRL_UNT.h"

#include "controls/PopupPlacement.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <QBitmap>
#include <QDialog>
#include <QFile>
#include <QMenu>

QPixmap LoadBitmapResource(const QString &name)
{
    QImage image;
    const QString path = QStringLiteral(":/rcdata/") + name;
    // The exists test keeps the name exact: QImage would otherwise try known image extensions on a
    // name that has none.
    if (name.isEmpty() || !QFile::exists(path) || !image.load(path))
        throw EResNotFound("Resource " + name.toStdString() + " not found");
    QPixmap pixmap = QPixmap::fromImage(image);
    // Each pixel of this colour becomes transparent, also inside the picture, so a glyph must not
    // use its lower-left colour for a visible part.
    const QColor transparent = image.pixelColor(0, image.height() - 1);
    pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    return pixmap;
}

QPixmap LibraryBitmap(const QString &name)
{
    try {
        return LoadBitmapResource(name);
    } catch (const EResNotFound &) {
        return {};
    }
}

// Only the first key combination of a sequence is shown. Modifiers come in the fixed order Shift,
// Ctrl, Alt, so Ctrl+Shift+F8 gives "Shift+Ctrl+F8"; other modifiers are left out.
QString ShortCutToText(const QKeySequence &shortCut)
{
    if (shortCut.isEmpty())
        return {};
    const QKeyCombination combination = shortCut[0];
    const Qt::Key key = combination.key();
    QString name;
    // The codes of F1 to F24 follow each other, so F3 gives 2 + 1 = 3. The codes of the digits and
    // of A to Z are the characters themselves and convert directly.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        name = QChar(char16_t(key));
    else if (key >= Qt::Key_A && key <= Qt::Key_Z)
        name = QChar(char16_t(key));
    else {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: name = QStringLiteral("Enter"); break;
        case Qt::Key_Escape: name = QStringLiteral("Esc"); break;
        case Qt::Key_Space: name = QStringLiteral("Space"); break;
        case Qt::Key_Tab: name = QStringLiteral("Tab"); break;
        case Qt::Key_Backspace: name = QStringLiteral("BkSp"); break;
        case Qt::Key_Insert: name = QStringLiteral("Ins"); break;
        case Qt::Key_Delete: name = QStringLiteral("Del"); break;
        case Qt::Key_Home: name = QStringLiteral("Home"); break;
        case Qt::Key_End: name = QStringLiteral("End"); break;
        case Qt::Key_PageUp: name = QStringLiteral("PgUp"); break;
        case Qt::Key_PageDown: name = QStringLiteral("PgDn"); break;
        case Qt::Key_Left: name = QStringLiteral("Left"); break;
        case Qt::Key_Right: name = QStringLiteral("Right"); break;
        case Qt::Key_Up: name = QStringLiteral("Up"); break;
        case Qt::Key_Down: name = QStringLiteral("Down"); break;
        // A key without a name here gives an empty text, without its modifiers.
        default: return {};
        }
    }
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    QString prefix;
    if (mods & Qt::ShiftModifier)
        prefix += QStringLiteral("Shift+");
    if (mods & Qt::ControlModifier)
        prefix += QStringLiteral("Ctrl+");
    if (mods & Qt::AltModifier)
        prefix += QStringLiteral("Alt+");
    return prefix + name;
}

void TPrintOption::Assign(const TPersistent &source)
{
    // A source of another class is left to the base class. Otherwise DataSource is copied as a
    // guarded pointer, so both options refer to the same object and neither owns it.
    const auto *other = dynamic_cast<const TPrintOption *>(&source);
    if (!other)
        return TPersistent::Assign(source);
    DataSource = other->DataSource;
    FileName = other->FileName;
    SoftwarePart = other->SoftwarePart;
}

namespace {

// One row of the table behind SetButtonType. Caption and shortcut have no mark for "unchanged": an
// empty shortcut, as in the btPrintList row, clears the one the button had.
struct TButtonPreset {
    const char *glyph;  // nullptr: the glyph stays
    QString caption;
    QKeySequence shortCut;
    int modalResult;  // -1: unchanged
};

// The type is used as the index, so the rows must stand in the order of TButtonType and a new type
// needs its row at the same place. btCustom has no row and gives null.
const TButtonPreset *Preset(TButtonType type)
{
    static const TButtonPreset presets[] = {
        /* btNone */ {nullptr, {}, {}, -1},
        /* btSave, "ذخیره" */ {"Save", QStringLiteral("\u0630\u062E\u06CC\u0631\u0647"), Qt::Key_F3, -1},
        /* btEdit, "ويرايش" */ {"Edit", QStringLiteral("\u0648\u064A\u0631\u0627\u064A\u0634"), Qt::Key_F5, -1},
        /* btNew, "جديد" */ {"New", QStringLiteral("\u062C\u062F\u064A\u062F"), Qt::Key_F4, -1},
        /* btReview, "بازبيني" */
        {"Review", QStringLiteral("\u0628\u0627\u0632\u0628\u064A\u0646\u064A"), Qt::Key_F6, -1},
        /* btDelete, "حذف" */ {"Delete", QStringLiteral("\u062D\u0630\u0641"), Qt::Key_F7, -1},
        /* btPrint, "چاپ" */ {"Print", QStringLiteral("\u0686\u0627\u067E"), Qt::Key_F8, -1},
        /* btPreview, "پیش نمایش" */
        {"Preview", QStringLiteral("\u067E\u06CC\u0634 \u0646\u0645\u0627\u06CC\u0634"), Qt::Key_F9, mrNone},
        /* btPrintList, "چاپ &لیست" */
        {"PrintList", QStringLiteral("\u0686\u0627\u067E &\u0644\u06CC\u0633\u062A"), {}, mrNone},
        /* btDesignReport, "ویرایش &قالب چاپ" */
        {nullptr, QStringLiteral("\u0648\u06CC\u0631\u0627\u06CC\u0634 &\u0642\u0627\u0644\u0628 \u0686\u0627\u067E"), {},
         mrNone},
        /* btSelect, "انتخاب" */ {"Select", QStringLiteral("\u0627\u0646\u062A\u062E\u0627\u0628"), Qt::Key_Return, mrNone},
        /* btClose, "خروج" */ {"Exit", QStringLiteral("\u062E\u0631\u0648\u062C"), Qt::Key_Escape, mrCancel},
    };
    return type < btCustom ? &presets[type] : nullptr;
}

}  // namespace

// Out of line: QPointer needs the whole menu class, which the header only names.
QMenu *TSmartButton_NRL::DropDownMenu() const
{
    return m_menu;
}

void TSmartButton_NRL::SetDropDownMenu(QMenu *menu)
{
    // The button does not own the menu. The guarded pointer turns null when the menu is destroyed,
    // and ShowPopUpMenu then does nothing.
    m_menu = menu;
}

TSmartButton_NRL::TSmartButton_NRL(QWidget *parent) : QPushButton(parent)
{
    resize(75, 40);
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("Nirel"), -15));
    // Owned by the button; shown only for a split button.
    m_drop = new TDropButton(this);
    m_drop->FocusControl = this;
    // LibraryBitmap rather than LoadBitmapResource, so a missing arrow picture leaves the part
    // without an icon instead of throwing out of the constructor.
    m_drop->setIcon(LibraryBitmap(QStringLiteral("SpinDown")));
    m_drop->hide();
    connect(m_drop, &QToolButton::clicked, this, [this] { DropDownClick(); });
    // Connected in the constructor, so it runs before slots that a form connects to clicked later:
    // a modal result set inside such a slot counts only from the next click. In a window that is
    // no QDialog nothing is closed.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_modalResult != mrNone)
            if (auto *dialog = qobject_cast<QDialog *>(window()))
                dialog->done(m_modalResult);
    });
}

// Icon, icon size and m_glyphWidth must change together, because rebuildCaption takes the glyph's
// room from m_glyphWidth. A null picture sets the width to 0.
void TSmartButton_NRL::setGlyph(const QPixmap &glyph)
{
    setIcon(glyph);
    setIconSize(glyph.size());
    m_glyphWidth = glyph.width();
}

void TSmartButton_NRL::LoadResource(const QString &name)
{
    setGlyph(LoadBitmapResource(name));
}

void TSmartButton_NRL::SetButtonType(TButtonType type)
{
    // Setting the same type again changes nothing, so a caption or shortcut altered since then is
    // kept.
    if (type == m_type)
        return;
    // Leaving a preset type drops the split kind; a split button that is still btNone keeps it.
    if (m_type != btNone)
        SetButtonKind(bkStandard);
    m_type = type;
    const TButtonPreset *preset = Preset(type);
    // btCustom ends here, keeping the glyph, caption, shortcut and modal result of the type
    // before.
    if (!preset)
        return;
    if (type == btNone) {
        setGlyph(QPixmap());
        SetTextCaption(text());
        SetShortCut(QKeySequence());
        return;
    }
    // The glyph goes before the caption, because SetTextCaption measures with the glyph's width
    // when AutoWidth is on.
    if (preset->glyph)
        LoadResource(QString::fromLatin1(preset->glyph));
    SetTextCaption(preset->caption);
    SetShortCut(preset->shortCut);
    if (preset->modalResult >= 0)
        m_modalResult = preset->modalResult;
}

void TSmartButton_NRL::SetTextCaption(const QString &text)
{
    m_textCaption = text;
    rebuildCaption();
}

void TSmartButton_NRL::SetShortCut(const QKeySequence &shortCut)
{
    setText(m_textCaption);
    m_shortCut = shortCut;
    rebuildCaption();
}

void TSmartButton_NRL::SetAutoWidth(bool on)
{
    m_autoWidth = on;
    rebuildCaption();
}

void TSmartButton_NRL::rebuildCaption()
{
    // Built from m_textCaption and not from text(), so repeated calls do not add the shortcut's
    // name twice.
    const QString trimmed = m_textCaption.trimmed();
    setText(m_shortCut.isEmpty() ? trimmed : trimmed + QLatin1Char(' ') + ShortCutToText(m_shortCut));
    if (!m_autoWidth)
        return;
    QString s = text();
    // The first & only marks the mnemonic and is not drawn, so it must not add to the width.
    const int amp = s.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        s.remove(amp, 1);
    // Without text the button keeps its width, even when it has a glyph.
    if (s.isEmpty())
        return;
    const int extra = m_kind == bkSplitButton ? 22 : 8;
    // Never narrower than the style draws glyph and caption with a few pixels of air.
    const int textWidth = fontMetrics().horizontalAdvance(s);
    const int frame = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this) +
                      style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int drawn = textWidth + (m_glyphWidth ? m_glyphWidth + 4 : 0) + 2 * (frame + 4) +
                      (m_kind == bkSplitButton ? 14 : 0);
    // With a text of 60, a glyph of 16 and a frame of 6, a standard button gets max(60 + 8 + 16 +
    // 15, 60 + 20 + 20) = max(99, 100) = 100. The height stays.
    resize(std::max(textWidth + extra + m_glyphWidth + 15, drawn), height());
}

void TSmartButton_NRL::SetButtonKind(TButtonKind kind)
{
    m_kind = kind;
    if (kind == bkSplitButton) {
        m_margin = HasGlyph() ? 10 : 5;
        // Placed before it is shown, because resizeEvent does not move it while the button is
        // standard and its old place may no longer fit.
        placeDropButton();
        m_drop->show();
    } else {
        m_margin = HasGlyph() ? 5 : -1;
        m_drop->hide();
    }
}

void TSmartButton_NRL::placeDropButton()
{
    // Leaves three pixels at the right edge: on a button 75 wide the part covers x from 58 to 71.
    m_drop->setGeometry(width() - 17, 2, 14, height() - 4);
}

QSize TSmartButton_NRL::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    return QSize(m_autoWidth ? width() : base.width(), 40);
}

void TSmartButton_NRL::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    if (m_kind == bkSplitButton)
        placeDropButton();
}

namespace {

bool pressKey(const QKeyEvent *event)
{
    // The keypad flag is masked out so that the keypad's Enter counts; with Shift, Ctrl or Alt
    // held the key is not a press.
    const int key = event->key();
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

}  // namespace

bool TSmartButton_NRL::event(QEvent *event)
{
    // A focused button presses on Enter and Space, before any form shortcut on those keys.
    if (event->type() == QEvent::ShortcutOverride && pressKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent handles, instead of matching it against shortcuts.
        event->accept();
        return true;
    }
    return QPushButton::event(event);
}

void TSmartButton_NRL::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (pressKey(event) && key != Qt::Key_Space) {
        // A held Enter clicks once. Its repeats are still accepted, so they do not travel on to
        // the parent.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);  // Space presses on its release, as buttons do
}

void TSmartButton_NRL::paintEvent(QPaintEvent *)
{
    // The style lays the caption of a right-to-left button out in all the room left of the
    // glyph, right-aligned, which the painter mirrors into a left alignment: on a button wider
    // than its contents the caption would hug the left border. So the label gets exactly the
    // room of glyph and caption, centred in the button (left of the drop part of a split button).
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (m_kind == bkSplitButton)
        area.setRight(m_drop->geometry().left() - 1);
    // Measured with the mnemonic flag, so the & takes no room.
    const int textWidth =
        option.text.isEmpty()
            ? 0
            : option.fontMetrics.boundingRect(area, Qt::AlignVCenter | Qt::TextShowMnemonic, option.text).width();
    const int iconWidth = option.icon.isNull() ? 0 : option.iconSize.width();
    const int group = iconWidth + textWidth + (iconWidth && textWidth ? 4 : 0);
    QStyleOptionButton label = option;
    // In an area 100 wide, a glyph of 16, a gap of 4 and a text of 50 make a group of 70 that
    // starts 15 pixels in. A group that does not fit gets the whole area.
    label.rect = group < area.width() ? QRect(area.left() + (area.width() - group) / 2, area.top(), group, area.height())
                                      : area;
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the part common to all style options, such as state, palette and direction;
        // the rectangle is set next.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void TSmartButton_NRL::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    if (m_kind == bkSplitButton)
        m_drop->update();
}

void TSmartButton_NRL::ShowPopUpMenu()
{
    if (!m_menu)
        return;
    // Set at each showing, so a menu built with another direction opens right to left too.
    m_menu->setLayoutDirection(Qt::RightToLeft);
    PopupMenuUnder(m_menu, this);
}

void TSmartButton_NRL::DropDownClick()
{
    ShowPopUpMenu();
}
