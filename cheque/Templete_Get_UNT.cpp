/*
 * Lets the user lay out a cheque template: movable items over an optional background picture on
 * one tab, millimetre editors for the same boxes on the other. One index ties an item's row in
 * kItems to its panel in FItems and its editors in FTop, FLeft and FWidth. Resizer holds the
 * selected item, and the font tools act on what it holds. LoadData and ClearData fill the form
 * with m_loading set, so their changes do not count as the user's; ValidateData must pass before
 * SaveData stores the panels' pixel positions. DesignChequeTemplate runs the form for callers.
 */
#include "cheque/Templete_Get_UNT.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/Ruler_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Templete_Texts.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartResizer_UNT.h"
#include "platform/app/ApplicationSetup.h"
#include "platform/db/Query.h"

using namespace TempleteTexts;

TTemplete_Get_FRM *Templete_Get_FRM = nullptr;

namespace {

// Sizes in pixels. An item's height is fixed by its kind; only its top, left and width are edited
// and stored.
constexpr int kItemHeight = 25;
constexpr int kLineHeight = 15;
constexpr int kRulerSize = 30;
constexpr int kNewSurfaceWidth = 680;
constexpr int kNewSurfaceHeight = 300;
constexpr int kToolbarWidth = 510;

// What the designer knows of each item, in the order of TTemplete_Get_FRM::TItem.
struct ItemSpec
{
    // The panel's object name. It needs a three-letter prefix, which TDesignItem replaces to name
    // the outline.
    const char *panel;
    const char *editor;  // the middle of the numeric editors' names
    // A pointer to member: t.*(spec.box) picks this item's box out of a given template, so loading
    // and saving are one loop instead of a block for each field.
    ChequeBox ChequeTemplate::*box;
    // The table holds addresses of the texts, which are read only when the form is built, so it
    // does not matter which of them is constructed first.
    const QString *caption;
    const QString *hint;
    const QString *column;
    // The place of the item on a new template, in pixels; ClearData puts it back there.
    int top, left, width;
    bool rightAligned;
};

const QString kDateSample = QStringLiteral("1389/07/01");
const QString kPriceSample = QStringLiteral("/122,000,000/");
const QString kPerferazhSample = QStringLiteral("#122,000,000RLS");
const QString kNoCaption;

// The special treatment of itLine, itPerferazh and itAlphabeticPrice goes by index, so a row out
// of place would give it to another field.
const ItemSpec kItems[TTemplete_Get_FRM::ItemCount] = {
    {"pnlDate", "Date", &ChequeTemplate::date, &kDateSample, &DateHint, &DateColumn, 40, 250, 280, true},
    {"pnlAlphabetic_Date", "AlphabeticDate", &ChequeTemplate::alphabeticDate, &AlphabeticDateSample,
     &AlphabeticDateHint, &AlphabeticDateColumn, 70, 250, 280, false},
    {"pnlPrice", "Price", &ChequeTemplate::price, &kPriceSample, &PriceHint, &PriceColumn, 130, 250, 280, true},
    {"pnlAlphabetic_Price", "AlphabeticPrice", &ChequeTemplate::alphabeticPrice, &AlphabeticPriceSample,
     &AlphabeticPriceHint, &AlphabeticPriceColumn, 100, 250, 280, false},
    {"pnlToName", "ToName", &ChequeTemplate::toName, &ToNameSample, &ToNameHint, &ToNameColumn, 190, 250, 280, false},
    {"pnlPerferazh", "Perferazh", &ChequeTemplate::perferazh, &kPerferazhSample, &PerferazhHint, &PerferazhColumn,
     160, 250, 280, false},
    {"pnlDescription", "Description", &ChequeTemplate::description, &DescriptionSample, &DescriptionHint,
     &DescriptionColumn, 220, 250, 280, false},
    {"pnlDescription1", "Description1", &ChequeTemplate::description1, &Description1Sample, &DescriptionHint,
     &Description1Column, 250, 250, 280, false},
    {"pnlLine", "Line", &ChequeTemplate::line, &kNoCaption, &LineHint, &LineColumn, 20, 250, 100, false},
    {"pnlNationalCode", "NationalCode", &ChequeTemplate::nationalCode, &NationalCodeSample, &DescriptionHint,
     &NationalCodeColumn, 240, 250, 280, false},
};

TStoredFont StartingFont(bool Perferazh)
{
    // The font of an item before a stored one is loaded, and the one UpdateFontTools falls back on
    // when no item is held.
    TStoredFont font;
    font.Name = Perferazh ? QStringLiteral("Chisel") : QStringLiteral("Nirel");
    font.Charset = Perferazh ? 0 : 178;
    font.Color = clBlack;
    font.Size = 10;
    font.Style = fsBold;
    return font;
}

// A whole number typed in an editor; anything else is 0.
qint64 WholeNumber(const QString &Text)
{
    bool ok = false;
    // Thousands separators are dropped first, so "1,250" gives 1250.
    const qint64 n = QString(Text).remove(QLatin1Char(',')).trimmed().toLongLong(&ok);
    // The limit lets callers cast the number to int and multiply it by 480 in 64 bits without
    // overflow.
    return ok && std::abs(n) < 1000000000LL ? n : 0;
}

bool EmptyOrZero(const QString &Text)
{
    return Text.trimmed().isEmpty() || Text.trimmed() == QLatin1String("0");
}

QString ExtensionOf(const QString &FileName)
{
    // Only the last part counts: "a.b.bmp" gives ".bmp". A name without one gives an empty text,
    // which DecodePicture refuses.
    const QString suffix = QFileInfo(FileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// The picture in Bytes by its type (".BMP" or ".JPG" in any case); a null picture with
// the reason when it cannot be shown. The size is checked before decoding.
QImage DecodePicture(const QByteArray &Bytes, const QString &Ext, QString *Reason)
{
    const QString type = Ext.trimmed().toUpper();
    // The format comes from the type and not from the bytes. Other types, ".JPEG" among them, give
    // no format and are refused.
    const char *format = type == QLatin1String(".BMP") ? "BMP" : type == QLatin1String(".JPG") ? "JPG" : nullptr;
    if (!format || Bytes.isEmpty()) {
        if (Reason)
            *Reason = PictureUnreadable;
        return {};
    }
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    // The product is taken in 64 bits, because a large width times a large height could overflow
    // an int and slip under the limit.
    if (size.isValid() && qint64(size.width()) * size.height() > TTemplete_Get_FRM::MaxPicturePixels) {
        if (Reason)
            *Reason = PictureTooLarge;
        return {};
    }
    QImage picture = reader.read();
    if (picture.isNull() && Reason)
        *Reason = PictureUnreadable;
    return picture;
}

// A stored font with the name, size and style of a font chosen in the font dialog.
TStoredFont WithChosen(TStoredFont Font, const TStoredFont &Chosen)
{
    // Only these three are taken over; the colour and the charset stay those of the item's own
    // font.
    Font.Name = Chosen.Name;
    Font.Size = Chosen.Size;
    Font.Style = Chosen.Style;
    return Font;
}

bool IsTypingEditor(const QWidget *Focus)
{
    // While one of these has the focus, the arrow keys belong to it and MoveActiveItem leaves them
    // alone.
    return qobject_cast<const QLineEdit *>(Focus) || qobject_cast<const QComboBox *>(Focus) ||
           qobject_cast<const QAbstractSpinBox *>(Focus) || qobject_cast<const QPlainTextEdit *>(Focus) ||
           qobject_cast<const QTextEdit *>(Focus);
}

}  // namespace

// Numerator / Denominator rounded to the nearest whole number, exact halves to even.
// 96 / 25.4 = 480 / 127: whole numbers keep 190.5 from turning into 190.50000000000003.
static qint64 RoundToEven(qint64 Numerator, qint64 Denominator)
{
    // Denominator must be above 0. C++ division cuts toward zero, so a negative remainder is
    // turned into a floor first: -7 / 2 gives -3 and -1, which become -4 and 1.
    qint64 q = Numerator / Denominator;
    qint64 r = Numerator % Denominator;
    if (r < 0) {
        --q;
        r += Denominator;
    }
    // An exact half goes up only from an odd quotient: 5 / 2 stays 2, 7 / 2 becomes 4, and -7 / 2
    // stays -4.
    if (2 * r > Denominator || (2 * r == Denominator && q % 2 != 0))
        ++q;
    return q;
}

int MMTextToPixels(const QString &Text)
{
    // 25 mm is 12000 / 127 = 94.49, so 94 pixels. A text that is not a number counts as 0.
    return int(RoundToEven(WholeNumber(Text) * 480, 127));
}

QString PixelsToMMText(int Pixels)
{
    // 94 pixels are 11938 / 480 = 24.87, which gives "25" again.
    return QString::number(RoundToEven(qint64(Pixels) * 127, 480));
}

QString PixelsToTruncMMText(int Pixels)
{
    // Cuts instead of rounding, so 94 pixels give "24" here. These are the figures shown while an
    // item is moved; SaveData stores the pixels themselves.
    return QString::number(qint64(Pixels) * 127 / 480);
}

// ---------------------------------------------------------------------------------------

TDesignItem::TDesignItem(const QString &Name, const QString &Caption, bool IsLine, QWidget *Parent)
    : QWidget(Parent), FCaption(Caption), FIsLine(IsLine), FShape(new QWidget(this))
{
    setObjectName(Name);
    // With the height fixed, a resize can change only the width.
    setFixedHeight(IsLine ? kLineHeight : kItemHeight);
    // The cheque shows through the item, also where the frame draws the item's image.
    QPalette clear = palette();
    clear.setBrush(QPalette::Window, Qt::transparent);
    setPalette(clear);
    // "pnlDate" gives "shpDate".
    FShape->setObjectName(QStringLiteral("shp") + Name.mid(3));
    FShape->setGeometry(rect());
    // The outline covers the whole item and so gets the mouse in its place. The item paints the
    // outline and hands on its mouse events from eventFilter, without a class of its own for it.
    FShape->installEventFilter(this);
    FShape->setCursor(Qt::SizeAllCursor);
}

QFont TDesignItem::SurfaceFont(const TStoredFont &Font)
{
    QFont font = Font.ToQFont();
    // Sized in pixels at 96 dots per inch whatever the screen, to match the page's own scale: 10
    // points are 13.33, so 13 pixels. A size of 0 or less counts as 8 points, 11 pixels; the lower
    // bound of 1 is there because Qt refuses a pixel size of 0.
    font.setPixelSize(std::max(1, int(std::lround((Font.Size > 0 ? Font.Size : 8) * 96.0 / 72))));
    return font;
}

void TDesignItem::SetItemFont(const TStoredFont &Font)
{
    FFont = Font;
    update();
}

void TDesignItem::SetCaptionAlignment(Qt::Alignment Alignment, bool RightToLeft)
{
    FAlignment = Alignment;
    FRightToLeft = RightToLeft;
    update();
}

void TDesignItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FIsLine) {
        // For the height of 15 the bar covers the rows 5 to 8 and stops two pixels short of each
        // side.
        painter.fillRect(QRect(2, height() / 2 - 2, width() - 4, 4), Qt::black);
        return;
    }
    painter.setFont(SurfaceFont(FFont));
    painter.setPen(ToQColor(FFont.Color));
    // AlignAbsolute keeps left and right as they are; without it a right-to-left text would swap
    // them.
    QTextOption option(FAlignment | Qt::AlignAbsolute | Qt::AlignTop);
    option.setTextDirection(FRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    // The printed text keeps half a millimetre from its box's sides.
    painter.drawText(QRectF(rect()).adjusted(2, 1, -2, 0), FCaption, option);
}

void TDesignItem::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // No layout holds the outline, so it has to follow the item's size here.
    FShape->setGeometry(rect());
}

bool TDesignItem::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FShape)
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Paint: {
        QPainter painter(FShape);
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter.drawRect(FShape->rect().adjusted(0, 0, -1, -1));
        // Reports the paint as done, so the outline's own paintEvent does not run.
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (OnShapeMouse)
            OnShapeMouse(this, static_cast<QMouseEvent *>(Event));
        // The event is taken even without a handler, so a press on an item does not go on to the
        // item or the surface beneath it.
        return true;
    default:
        return false;
    }
}

TDesignPicture::TDesignPicture(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("imgBackground"));
}

void TDesignPicture::SetPicture(const QImage &Picture)
{
    FPicture = Picture;
    // The cache is renewed only when its size differs from the widget's, so a new picture of the
    // same size would otherwise leave the old one on screen.
    FScaled = QPixmap();
    update();
}

void TDesignPicture::paintEvent(QPaintEvent *Event)
{
    if (FPicture.isNull())
        return;
    // Scaled once for each size rather than at each repaint. The picture is stretched without
    // keeping its proportions, since it has to cover the whole page.
    if (FScaled.size() != size())
        FScaled = QPixmap::fromImage(
            FPicture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap(Event->rect(), FScaled, Event->rect());
}

void TDesignPicture::mousePressEvent(QMouseEvent *Event)
{
    if (OnPress)
        OnPress();
    QWidget::mousePressEvent(Event);
}

TRulerPanel::TRulerPanel(const QString &Name, QWidget *Parent) : QWidget(Parent)
{
    setObjectName(Name);
    // Qt does not clear the background of such a widget, so paintEvent must fill all of it before
    // OnDraw adds the ticks.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRulerPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (OnDraw)
        OnDraw(this, painter);
}

TDesignSurface::TDesignSurface(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pnlDesiner"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDesignSurface::paintEvent(QPaintEvent *Event)
{
    QPainter painter(this);
    painter.fillRect(Event->rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // The border runs along the outermost pixels; SetSurfaceSize keeps the picture one pixel
    // inside so that it does not cover them.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TDesignContainer::TDesignContainer(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pnlContainer"));
}

void TDesignContainer::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (OnResize)
        OnResize();
}

// ---------------------------------------------------------------------------------------

TTemplete_Get_FRM::TTemplete_Get_FRM() : TBaseDataGet_FRM(QStringLiteral("Templete_Get_FRM"))
{
    HelpKeyword = QStringLiteral("Templete");
    Title_LBL->setText(HeaderTitle);
    FTitle = TemplateWord;
    float x = 0, y = 0;
    TPixelMMConverter::PixelsPerMM(this, x, y);

    // Has to exist before BuildHeaderEditors, which adds its row to Content_PNL's layout and casts
    // that to QVBoxLayout.
    auto *content = new QVBoxLayout(Content_PNL);
    content->setContentsMargins(8, 8, 8, 8);
    content->setSpacing(6);
    BuildHeaderEditors();
    pgc1 = new QTabWidget(Content_PNL);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    auto *pictureTab = new QWidget;
    auto *numbersTab = new QWidget;
    pgc1->addTab(pictureTab, PictureTab);
    pgc1->addTab(numbersTab, NumbersTab);
    content->addWidget(pgc1, 1);
    BuildPictureTab(pictureTab);
    BuildNumbersTab(numbersTab);
    BuildFooterButtons();

    setMinimumSize(840, 700);
    resize(1000, 740);
}

void TTemplete_Get_FRM::BuildHeaderEditors()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    const auto label = [this](const QString &Text) {
        auto *l = new QLabel(Text, Content_PNL);
        l->setStyleSheet(QStringLiteral("color: white"));
        return l;
    };
    const auto numeric = [this](const char *Name, int Width) {
        auto *e = new TSmartEdit_NRL(Content_PNL);
        e->setObjectName(QLatin1String(Name));
        e->SetEditType(etNumeric);
        e->SetValueType(vtInt);
        e->SetMaxLength(4);
        e->setFixedWidth(Width);
        return e;
    };
    Code_EDT = numeric("Code_EDT", 100);
    // Replaces the four digits that the helper sets for page sizes. Nine digits match MaxValue and
    // the largest number WholeNumber accepts.
    Code_EDT->SetMaxLength(9);
    TSpinButtons spin;
    spin.MinValue = 1;
    spin.MaxValue = 999999999;
    Code_EDT->SetSpinButtons(spin);
    Code_EDT->SetSpinVisible(true);
    Name_EDT = new TSmartEdit_NRL(Content_PNL);
    Name_EDT->setObjectName(QStringLiteral("Name_EDT"));
    Name_EDT->SetMaxLength(100);
    Height_EDT = numeric("Height_EDT", 60);
    Width_EDT = numeric("Width_EDT", 60);
    row->addWidget(Code_EDT);
    row->addWidget(label(NameCaption));
    row->addWidget(Name_EDT, 1);
    row->addWidget(label(HeightCaption));
    row->addWidget(Height_EDT);
    row->addWidget(label(Millimetre));
    row->addWidget(label(WidthCaption));
    row->addWidget(Width_EDT);
    row->addWidget(label(Millimetre));
    static_cast<QVBoxLayout *>(Content_PNL->layout())->addLayout(row);

    Name_EDT->OnChange = [this] { Changed(); };
    for (TSmartEdit_NRL *page : {Height_EDT, Width_EDT}) {
        // OnChange only marks the record as changed. The surface follows through
        // OnEditValueChange, where PageEditorLeft also turns down a size that is too large.
        page->OnChange = [this] { Changed(); };
        page->OnEditValueChange = [this, page](QObject *) { PageEditorLeft(page); };
    }
}

void TTemplete_Get_FRM::BuildPictureTab(QWidget *Tab)
{
    auto *layout = new QVBoxLayout(Tab);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // Creates FontStyle_PNL, which the next line adds to the layout.
    BuildFontToolbar(Tab);
    layout->addWidget(FontStyle_PNL, 0, Qt::AlignHCenter);
    ScrollBox = new QScrollArea(Tab);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // Stored positions are measured from the cheque's left edge.
    ScrollBox->setLayoutDirection(Qt::LeftToRight);
    // The container fills the view, where PlaceSurface centres the cheque, but does not shrink
    // below the minimum size that SetSurfaceSize gives it.
    ScrollBox->setWidgetResizable(true);
    layout->addWidget(ScrollBox, 1);
    BuildSurface();
}

void TTemplete_Get_FRM::BuildFontToolbar(QWidget *Tab)
{
    FontStyle_PNL = new QWidget(Tab);
    FontStyle_PNL->setObjectName(QStringLiteral("FontStyle_PNL"));
    FontStyle_PNL->setFixedWidth(kToolbarWidth);
    FontStyle_PNL->setLayoutDirection(Qt::LeftToRight);
    auto *row = new QHBoxLayout(FontStyle_PNL);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    const auto tool = [this](const char *Name, const QString &Text, const QString &Hint) {
        auto *b = new QToolButton(FontStyle_PNL);
        b->setObjectName(QLatin1String(Name));
        b->setText(Text);
        b->setToolTip(Hint);
        b->setFixedSize(26, 24);
        // A click on a tool leaves the focus where it is, so after using one from the surface the
        // arrow keys still move the item.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SpeedButton1 = tool("SpeedButton1", QStringLiteral("✕"), RemovePictureHint);
    SpeedButton2 = tool("SpeedButton2", QStringLiteral("🖼"), ChoosePictureHint);
    Underline_BTN = tool("Underline_BTN", QStringLiteral("U"), QStringLiteral("Underline"));
    Italic_BTN = tool("Italic_BTN", QStringLiteral("I"), QStringLiteral("Italic"));
    Bold_BTN = tool("Bold_BTN", QStringLiteral("B"), QStringLiteral("Bold"));
    // One font object serves the three buttons in turn, so each effect is switched off before the
    // next is switched on.
    QFont f = Bold_BTN->font();
    f.setFamily(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    Bold_BTN->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    Italic_BTN->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    Underline_BTN->setFont(f);
    SelectFont_BTN = tool("SelectFont_BTN", QStringLiteral("A…"), SelectFontHint);
    ChangeAllFont_BTN = tool("ChangeAllFont_BTN", QStringLiteral("A*"), ChangeAllFontHint);
    Size_EDT = new TSmartEdit_NRL(FontStyle_PNL);
    Size_EDT->setObjectName(QStringLiteral("Size_EDT"));
    Size_EDT->SetEditType(etNumeric);
    Size_EDT->SetValueType(vtInt);
    Size_EDT->SetMaxLength(3);
    Size_EDT->setFixedWidth(50);
    Font_CMB = new QComboBox(FontStyle_PNL);
    Font_CMB->setObjectName(QStringLiteral("Font_CMB"));
    QStringList families = QFontDatabase::families();
    // Substituted names are offered beside the installed families; a name found in both is listed
    // once.
    families << Tarkeen::SubstitutedFontNames();
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    Font_CMB->addItems(families);
    Font_CMB->setMaxVisibleItems(20);

    for (QToolButton *b : {Bold_BTN, Italic_BTN, Underline_BTN})
        b->setCheckable(true);
    row->addWidget(ChangeAllFont_BTN);
    row->addWidget(Font_CMB, 1);
    row->addWidget(Size_EDT);
    row->addWidget(SelectFont_BTN);
    row->addSpacing(6);
    row->addWidget(Bold_BTN);
    row->addWidget(Italic_BTN);
    row->addWidget(Underline_BTN);
    row->addSpacing(6);
    row->addWidget(SpeedButton2);
    row->addWidget(SpeedButton1);

    // Connected only after the list is filled: the first item added changes the current index, and
    // FontNameChosen would then use Resizer before BuildSurface has made it.
    connect(Font_CMB, &QComboBox::currentIndexChanged, this, [this] { FontNameChosen(); });
    Size_EDT->OnChange = [this] { FontSizeChanged(); };
    // Uses clicked and not toggled, because setChecked does not emit it: UpdateFontTools can set
    // the buttons without running the handler.
    connect(Bold_BTN, &QToolButton::clicked, this, [this] { StyleButtonClicked(Bold_BTN, fsBold); });
    connect(Italic_BTN, &QToolButton::clicked, this, [this] { StyleButtonClicked(Italic_BTN, fsItalic); });
    connect(Underline_BTN, &QToolButton::clicked, this, [this] { StyleButtonClicked(Underline_BTN, fsUnderline); });
    connect(SelectFont_BTN, &QToolButton::clicked, this, [this] { SelectFontClick(); });
    connect(ChangeAllFont_BTN, &QToolButton::clicked, this, [this] { ChangeAllFontClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ChoosePictureClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { RemovePictureClick(); });
}

void TTemplete_Get_FRM::BuildSurface()
{
    pnlContainer = new TDesignContainer(ScrollBox);
    pnlContainer->setLayoutDirection(Qt::LeftToRight);
    pnlContainer->setAutoFillBackground(true);
    ScrollBox->setWidget(pnlContainer);
    pnlDesiner = new TDesignSurface(pnlContainer);
    pnlDesiner->setToolTip(SurfaceHint);
    // Created before the items, so it lies beneath them among the surface's children.
    imgBackground = new TDesignPicture(pnlDesiner);
    // A press beside the items lets go of the selected one. Resizer is looked up when the press
    // comes, so it may be created further down.
    imgBackground->OnPress = [this] { Resizer->SetControl(nullptr); };
    for (int i = 0; i < ItemCount; ++i) {
        const ItemSpec &spec = kItems[i];
        auto *item = new TDesignItem(QLatin1String(spec.panel), *spec.caption, i == itLine, pnlDesiner);
        item->setToolTip(*spec.hint);
        item->SetCaptionAlignment(spec.rightAligned ? Qt::AlignRight : Qt::AlignLeft, i != itPerferazh);
        // The line is drawn as a plain bar and has no font; SaveData stores an empty one for it.
        if (i != itLine)
            item->SetItemFont(StartingFont(i == itPerferazh));
        // Called from the outline's event filter; ShapeMouse turns the press into a selection and
        // a drag.
        item->OnShapeMouse = [this](TDesignItem *Panel, QMouseEvent *Event) { ShapeMouse(Panel, Event); };
        FItems[i] = item;
    }
    Resizer = new TSmartResizer(pnlDesiner);
    Resizer->setObjectName(QStringLiteral("Resizer"));
    Resizer->OnChangeControl = [this] { UpdateFontTools(); };
    Resizer->OnClick = [this] { pnlDesiner->setFocus(Qt::MouseFocusReason); };
    // A drag or resize of the frame writes the new place into the millimetre editors and marks the
    // record as changed. Without a held item there is nothing to show.
    Resizer->OnBoundsRectChange = [this] {
        if (auto *item = HeldItem()) {
            ShowItemPosition(item);
            Changed();
        }
    };
    TopRuler_IMG = new TRulerPanel(QStringLiteral("TopRuler_IMG"), pnlContainer);
    ButtomRuler_IMG = new TRulerPanel(QStringLiteral("ButtomRuler_IMG"), pnlContainer);
    LeftRuler_IMG = new TRulerPanel(QStringLiteral("LeftRuler_IMG"), pnlContainer);
    RightRuler_IMG = new TRulerPanel(QStringLiteral("RightRuler_IMG"), pnlContainer);
    for (TRulerPanel *ruler : {TopRuler_IMG, ButtomRuler_IMG, LeftRuler_IMG, RightRuler_IMG})
        ruler->OnDraw = [this](TRulerPanel *Panel, QPainter &Painter) { DrawRuler(Panel, Painter); };
    // Set only now that the four rulers exist, because PlaceSurface moves them. SetSurfaceSize
    // comes last for the same reason and also asks Resizer for its control.
    pnlContainer->OnResize = [this] { PlaceSurface(); };
    SetSurfaceSize(kNewSurfaceWidth, kNewSurfaceHeight);
}

void TTemplete_Get_FRM::BuildNumbersTab(QWidget *Tab)
{
    auto *outer = new QVBoxLayout(Tab);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    outer->addLayout(grid);
    const QString rows[] = {TopRow, LeftRow, WidthRow};
    for (int r = 0; r < 3; ++r)
        grid->addWidget(new QLabel(rows[r], Tab), r + 1, 0);
    for (int i = 0; i < ItemCount; ++i) {
        auto *heading = new QLabel(*kItems[i].column, Tab);
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, i + 1);
        // The arrays, the name prefixes and the captions in rows share one order: top, left,
        // width. The first editor made is therefore Top_Date_EDT and goes to FTop[0].
        std::array<TSmartEdit_NRL *, ItemCount> *rowsOf[] = {&FTop, &FLeft, &FWidth};
        const char *prefixes[] = {"Top_", "Left_", "Width_"};
        for (int r = 0; r < 3; ++r) {
            auto *e = new TSmartEdit_NRL(Tab);
            e->setObjectName(QLatin1String(prefixes[r]) + QLatin1String(kItems[i].editor) + QStringLiteral("_EDT"));
            e->SetEditType(etNumeric);
            e->SetValueType(vtInt);
            e->SetMaxLength(4);
            e->setMinimumWidth(50);
            // The item's index is captured by value, and the handler applies all three editors of
            // that item together.
            e->OnEditValueChange = [this, i](QObject *) { ApplyItemEditors(TItem(i)); };
            (*rowsOf[r])[i] = e;
            grid->addWidget(e, r + 1, i + 1);
        }
    }
    auto *description = new QHBoxLayout;
    description->addWidget(new QLabel(ConstDescriptionCaption, Tab));
    Const_Description_EDT = new TSmartEdit_NRL(Tab);
    Const_Description_EDT->setObjectName(QStringLiteral("Const_Description_EDT"));
    Const_Description_EDT->SetMaxLength(255);
    Const_Description_EDT->OnChange = [this] { Changed(); };
    description->addWidget(Const_Description_EDT, 1);
    outer->addSpacing(12);
    outer->addLayout(description);
    auto *note = new QLabel(MillimetreNote, Tab);
    note->setObjectName(QStringLiteral("Note_LBL"));
    outer->addSpacing(8);
    outer->addWidget(note);
    outer->addStretch(1);
}

void TTemplete_Get_FRM::BuildFooterButtons()
{
    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
}

// ---------------------------------------------------------------------------------------

TDesignItem *TTemplete_Get_FRM::ItemByName(const QString &PanelName) const
{
    for (TDesignItem *item : FItems)
        if (item->objectName() == PanelName)
            return item;
    return nullptr;
}

TDesignItem *TTemplete_Get_FRM::HeldItem() const
{
    // Null when nothing is held and also when the held control is not a design item, so callers
    // need only one test.
    return qobject_cast<TDesignItem *>(Resizer->Control());
}

void TTemplete_Get_FRM::Changed()
{
    // While m_loading is set the values come from the form itself, and filling the editors must
    // not make the record look edited.
    if (!m_loading)
        SetIsSaved(false);
}

void TTemplete_Get_FRM::SetSurfaceSize(int Width, int Height)
{
    // The page limit in pixels. Both sides are held between 1 and this, so a page of 0 mm still
    // gives a surface one pixel wide.
    const int most = MMTextToPixels(QString::number(MaxPageMM));
    pnlDesiner->resize(std::clamp(Width, 1, most), std::clamp(Height, 1, most));
    imgBackground->setGeometry(pnlDesiner->rect().adjusted(1, 1, -1, -1));
    // The container grows with a surface larger than the view, so the scroll box scrolls.
    const int margin = kRulerSize + 6 + 8;
    pnlContainer->setMinimumSize(pnlDesiner->width() + 2 * margin, pnlDesiner->height() + 2 * margin);
    PlaceSurface();
    if (Resizer->Control())
        Resizer->UpdateResizerModified();
}

void TTemplete_Get_FRM::PlaceSurface()
{
    const int w = pnlDesiner->width(), h = pnlDesiner->height();
    const int left = (pnlContainer->width() - w) / 2;
    const int top = (pnlContainer->height() - h) / 2;
    pnlDesiner->move(left, top);
    // Each ruler gets exactly the surface's length and starts level with it, so its scale begins
    // at the cheque's edge.
    LeftRuler_IMG->setGeometry(left - 5 - kRulerSize, top, kRulerSize, h);
    RightRuler_IMG->setGeometry(left + w + 6, top, kRulerSize, h);
    TopRuler_IMG->setGeometry(left, top - 5 - kRulerSize, w, kRulerSize);
    ButtomRuler_IMG->setGeometry(left, top + h + 6, w, kRulerSize);
    DrawRulers();
}

void TTemplete_Get_FRM::DrawRulers()
{
    for (TRulerPanel *ruler : {TopRuler_IMG, ButtomRuler_IMG, LeftRuler_IMG, RightRuler_IMG})
        ruler->update();
}

void TTemplete_Get_FRM::DrawRuler(TRulerPanel *Panel, QPainter &Painter)
{
    TRuler ruler;
    ruler.SetCanvas(&Painter);
    ruler.SetWidth(Panel->width());
    ruler.SetHeight(Panel->height());
    if (Panel == TopRuler_IMG || Panel == ButtomRuler_IMG) {
        // The ticks sit on the side of the ruler that faces the cheque.
        ruler.SetTickPosition(Panel == TopRuler_IMG ? tpBottom : tpTop);
        ruler.DrawHorizontalTicker();
    } else {
        ruler.SetTickPosition(Panel == LeftRuler_IMG ? tpRight : tpLeft);
        ruler.DrawVerticalTicker();
    }
}

void TTemplete_Get_FRM::resizeEvent(QResizeEvent *Event)
{
    TBaseGet_FRM::resizeEvent(Event);
    PlaceSurface();
}

// ---------------------------------------------------------------------------------------

void TTemplete_Get_FRM::SelectItem(TDesignItem *Panel)
{
    Resizer->SetControl(Panel);
    // Letting go of the frame does not reset this, so the arrow keys still move the item pressed
    // last, while the font tools go by HeldItem and are switched off.
    FActiveItem = Panel;
    // Takes the focus away from an editor; with the focus in one, MoveActiveItem would leave the
    // arrow keys to it.
    pnlDesiner->setFocus(Qt::MouseFocusReason);
}

// The outline's press selects the item and starts the frame's drag at once, so one
// press-and-drag moves it; the moves and the release that follow go to the frame too.
void TTemplete_Get_FRM::ShapeMouse(TDesignItem *Panel, QMouseEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonPress) {
        if (Event->button() != Qt::LeftButton)
            return;
        // Must come before the press is passed on, so that the frame already holds this item when
        // its drag starts.
        SelectItem(Panel);
    } else if (!Resizer->Dragging()) {
        return;
    }
    const QPointF global = Event->globalPosition();
    // The event's own position is relative to the outline, so it is worked out anew from the
    // global point in the frame's coordinates.
    QMouseEvent forwarded(Event->type(), Resizer->mapFromGlobal(global), Resizer->mapFromGlobal(global), global,
                          Event->button(), Event->buttons(), Event->modifiers());
    // sendEvent delivers at once, before the event on the stack goes out of scope.
    QApplication::sendEvent(Resizer, &forwarded);
}

void TTemplete_Get_FRM::ShowItemPosition(TDesignItem *Panel)
{
    // The editors are kept by index and the panel does not know its own, so it is found by its
    // object name.
    for (int i = 0; i < ItemCount; ++i) {
        if (FItems[i]->objectName() != Panel->objectName())
            continue;
        FWidth[i]->setText(PixelsToTruncMMText(Panel->width()));
        FLeft[i]->setText(PixelsToTruncMMText(Panel->x()));
        FTop[i]->setText(PixelsToTruncMMText(Panel->y()));
        return;
    }
}

void TTemplete_Get_FRM::ApplyItemEditors(TItem Which)
{
    TDesignItem *item = FItems[Which];
    // A width of 0 or an empty one keeps the present width, so an item cannot vanish. For top and
    // left 0 is a real position and is applied.
    if (!EmptyOrZero(FWidth[Which]->text()))
        item->resize(MMTextToPixels(FWidth[Which]->text()), item->height());
    item->move(MMTextToPixels(FLeft[Which]->text()), MMTextToPixels(FTop[Which]->text()));
    // The frame has to be fitted again when the item it holds has been moved beneath it.
    if (Resizer->Control() == item)
        Resizer->UpdateResizerModified();
    Changed();
}

void TTemplete_Get_FRM::PageEditorLeft(TSmartEdit_NRL *Editor)
{
    if (m_loading || EmptyOrZero(Editor->text()))
        return;
    // The surface keeps its former size and the text stays in the editor; ValidateData tests the
    // same limit again before a save.
    if (WholeNumber(Editor->text()) > MaxPageMM) {
        MsgInvalidValue(Editor == Height_EDT ? HeightWord : WidthWord, Editor);
        return;
    }
    // Only the edited side changes. The other is taken from the surface, because its editor may
    // still be 0 on a new template.
    const int pixels = MMTextToPixels(Editor->text());
    if (Editor == Height_EDT)
        SetSurfaceSize(pnlDesiner->width(), pixels);
    else
        SetSurfaceSize(pixels, pnlDesiner->height());
}

bool TTemplete_Get_FRM::MoveActiveItem(QKeyEvent *Key)
{
    const int key = Key->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // An arrow key moves an item only after one has been selected and while no typing editor has
    // the focus; otherwise false leaves the key to others.
    if (!FActiveItem || IsTypingEditor(QApplication::focusWidget()))
        return false;
    TDesignItem *item = FActiveItem;
    // Arrow keys may carry the keypad flag, which would make the comparisons with no modifier and
    // with Ctrl alone fail.
    const Qt::KeyboardModifiers mods = Key->modifiers() & ~Qt::KeypadModifier;
    const int surfaceWidth = pnlDesiner->width(), surfaceHeight = pnlDesiner->height();
    QRect r = item->geometry();
    // A plain arrow moves the item by one pixel and stops at the surface's edges. On a surface 680
    // wide, an item 280 wide goes no further right than 680 - 1 - 280 = 399.
    if (mods == Qt::NoModifier) {
        if (key == Qt::Key_Left)
            r.moveLeft(std::max(r.left() - 1, 0));
        else if (key == Qt::Key_Up)
            r.moveTop(std::max(r.top() - 1, 0));
        else if (key == Qt::Key_Right)
            r.moveLeft(r.left() + 1 + r.width() >= surfaceWidth - 1 ? surfaceWidth - 1 - r.width() : r.left() + 1);
        else
            r.moveTop(r.top() + 1 + r.height() >= surfaceHeight - 1 ? surfaceHeight - 1 - r.height() : r.top() + 1);
    } else if (mods == Qt::ControlModifier) {
        // Ctrl with left or right changes the width by one pixel, not below 5. Ctrl with up or
        // down changes nothing, but the key still counts as used.
        if (key == Qt::Key_Left)
            r.setWidth(std::max(r.width() - 1, 5));
        else if (key == Qt::Key_Right)
            r.setWidth(std::min(r.width() + 1, surfaceWidth - 1));
    }
    // An item already at its limit stays where it is, and the record is then not marked as
    // changed.
    if (r != item->geometry()) {
        item->setGeometry(r);
        Changed();
    }
    ShowItemPosition(item);
    if (Resizer->Control())
        Resizer->UpdateResizerModified();
    return true;
}

bool TTemplete_Get_FRM::FormKeyDown(QKeyEvent *Key)
{
    // This dialog's keys are its own: no Enter navigation, help key or code stepping;
    // the footer's shortcuts still work through the operation menu.
    return MoveActiveItem(Key);
}

// ---------------------------------------------------------------------------------------

void TTemplete_Get_FRM::UpdateFontTools()
{
    TDesignItem *item = HeldItem();
    const bool on = item != nullptr;
    // ChangeAllFont_BTN is left out on purpose: it works on all text items and needs no selected
    // one.
    for (QWidget *tool : std::initializer_list<QWidget *>{Font_CMB, Size_EDT, Bold_BTN, Italic_BTN, Underline_BTN,
                                                          SelectFont_BTN})
        tool->setEnabled(on);
    // Setting the list and the size would otherwise run FontNameChosen and FontSizeChanged and
    // write the values back into the item. The old value is kept and restored, so a call made
    // during LoadData or ClearData does not end their loading early.
    const bool loading = std::exchange(m_loading, true);
    const TStoredFont font = item ? item->ItemFont() : StartingFont(false);
    int index = item ? Font_CMB->findText(font.Name, Qt::MatchFixedString) : -1;
    // A stored font that the list does not have is shown as Nirel, or as the first entry if that
    // is missing too. The item keeps its own font name.
    if (index < 0)
        index = Font_CMB->findText(QStringLiteral("Nirel"), Qt::MatchFixedString);
    Font_CMB->setCurrentIndex(std::max(index, 0));
    if (item) {
        Size_EDT->setText(QString::number(font.Size));
        // Each style is tested by itself, so a bold italic font from the font dialog shows both
        // buttons pressed.
        Bold_BTN->setChecked(font.Style & fsBold);
        Italic_BTN->setChecked(font.Style & fsItalic);
        Underline_BTN->setChecked(font.Style & fsUnderline);
    }
    m_loading = loading;
}

void TTemplete_Get_FRM::FontNameChosen()
{
    TDesignItem *item = HeldItem();
    // Returns while UpdateFontTools is showing a font, and when there is no item to give the name
    // to.
    if (m_loading || !item || Font_CMB->currentIndex() < 0)
        return;
    TStoredFont font = item->ItemFont();
    font.Name = Font_CMB->currentText();
    item->SetItemFont(font);
    Changed();
}

void TTemplete_Get_FRM::FontSizeChanged()
{
    TDesignItem *item = HeldItem();
    if (m_loading || !item)
        return;
    const qint64 size = WholeNumber(Size_EDT->text());
    // An empty or unreadable size is passed over, so the item keeps its old size while the user
    // clears the editor to type a new one.
    if (size <= 0)
        return;
    TStoredFont font = item->ItemFont();
    font.Size = int(size);
    item->SetItemFont(font);
    Changed();
}

void TTemplete_Get_FRM::StyleButtonClicked(QToolButton *Button, int Style)
{
    TDesignItem *item = HeldItem();
    // The three buttons exclude each other: Bold clicked on an italic item leaves it bold only.
    for (QToolButton *b : {Bold_BTN, Italic_BTN, Underline_BTN})
        if (b != Button)
            b->setChecked(false);
    if (!item)
        return;
    TStoredFont font = item->ItemFont();
    // The button has already changed its state when clicked arrives, so pressing the active one
    // again gives style 0.
    font.Style = Button->isChecked() ? Style : 0;
    item->SetItemFont(font);
    Changed();
}

void TTemplete_Get_FRM::SelectFontClick()
{
    TDesignItem *item = HeldItem();
    if (!item)
        return;
    SwitchKeyboardLayout(0);
    // ChooseFont can be set from outside; SetBaseControls supplies the font dialog when it is not.
    // No value means that the choice was cancelled.
    const std::optional<TStoredFont> chosen = ChooseFont ? ChooseFont(item->ItemFont()) : std::nullopt;
    if (chosen)
        item->SetItemFont(WithChosen(item->ItemFont(), *chosen));
    UpdateFontTools();
    Changed();
}

void TTemplete_Get_FRM::ChangeAllFontClick()
{
    SwitchKeyboardLayout(0);
    // The dialog starts from the font of the amount in words. Its name, size and style then go to
    // every item but the line.
    const std::optional<TStoredFont> chosen =
        ChooseFont ? ChooseFont(FItems[itAlphabeticPrice]->ItemFont()) : std::nullopt;
    if (chosen)
        for (TDesignItem *item : FItems)
            if (!item->IsLine())
                item->SetItemFont(WithChosen(item->ItemFont(), *chosen));
    UpdateFontTools();
    Changed();
}

// ---------------------------------------------------------------------------------------

bool TTemplete_Get_FRM::UsePictureFile(const QString &FileName)
{
    QFile file(FileName);
    QString reason;
    QByteArray bytes;
    QImage picture;
    // Each failing step leaves the picture null and sets its reason, so the one test below covers
    // them all. The file's size is checked before its bytes are read into memory.
    if (!file.open(QIODevice::ReadOnly)) {
        reason = PictureUnreadable;
    } else if (file.size() > MaxPictureBytes) {
        reason = PictureTooLarge;
    } else {
        bytes = file.readAll();
        picture = DecodePicture(bytes, ExtensionOf(FileName), &reason);
    }
    if (picture.isNull()) {
        ShowMessageOK(PictureRefused, reason, mkWarning, QDir::toNativeSeparators(FileName));
        return false;
    }
    // Nothing of the form has been touched before this point, so a refused file leaves the former
    // picture in place.
    imgBackground->SetPicture(picture);
    FImageExt = ExtensionOf(FileName);
    FImageChanged = true;
    // The bytes are kept as they were in the file, not encoded again. FImageExt tells
    // DecodePicture how to read them, so the two must change together.
    FImageBytes = bytes;
    Changed();
    return true;
}

void TTemplete_Get_FRM::ChoosePictureClick()
{
    SwitchKeyboardLayout(0);
    // ChoosePictureFile, when set, takes the place of the file dialog; an empty name means
    // cancelled. The filters offer the two types that DecodePicture accepts.
    const QString fileName =
        ChoosePictureFile ? ChoosePictureFile()
                          : QFileDialog::getOpenFileName(this, QString(), QDir::currentPath(),
                                                         QStringLiteral("Image files(*.bmp *.jpg);;"
                                                                        "jpg image files (*.jpg);;"
                                                                        "bitmap image files (*.bmp)"));
    if (!fileName.isEmpty())
        UsePictureFile(fileName);
}

void TTemplete_Get_FRM::RemovePictureClick()
{
    imgBackground->SetPicture(QImage());
    // The empty type is what stands for no picture: SaveData then stores an empty image.
    FImageExt.clear();
    FImageChanged = true;
    FImageBytes.clear();
    Changed();
}

// ---------------------------------------------------------------------------------------

void TTemplete_Get_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
    BaseCode_EDT = Code_EDT;
    // A function set beforehand is kept, and the dialog is only the default.
    if (!ChooseFont)
        ChooseFont = [this](const TStoredFont &Start) -> std::optional<TStoredFont> {
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, Start.ToQFont(), this);
            if (!ok)
                return std::nullopt;
            // Starts from the given font, so what the dialog does not offer, such as the colour,
            // is carried over.
            TStoredFont font = Start;
            font.Name = chosen.family();
            // pointSize is -1 for a font whose size is set in pixels; the former size then stays.
            font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : Start.Size;
            font.Style = (chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                         (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0);
            return font;
        };
}

void TTemplete_Get_FRM::GetNewCode(QVariant &Code)
{
    Code = GetNextID(QStringLiteral("Cheques_Print"), QStringLiteral("CHQ_ID"), 1);
}

void TTemplete_Get_FRM::OpenRecord(const QVariant &Code)
{
    // The designer reads the row into its own record, so a cheque form that opened it
    // keeps the row it has loaded.
    if (!FRecord_QRY)
        FRecord_QRY = new Tarkeen::Db::Query(&ProgramConnection(), this);
    // A code that is not a number is looked up as 0. The record may come back empty, which
    // LoadData tests for.
    FRecord = ReadChequeTemplate(*FRecord_QRY, int(WholeNumber(Code.toString())));
}

bool TTemplete_Get_FRM::IsNewCode(const QVariant &Code)
{
    // A query shared through the data module: running it here replaces whatever was open in it
    // before.
    Tarkeen::Db::Query *q = Tarkeen_DM->Tmp1_QRY;
    q->SetSQL(QStringLiteral("Select * from [Cheques_Print] Where CHQ_ID = ?"));
    q->SetParams({WholeNumber(Code.toString())});
    q->Open();
    return q->IsEmpty();
}

void TTemplete_Get_FRM::ClearData()
{
    const bool loading = std::exchange(m_loading, true);
    // Lets go of the item before the panels are moved, so the frame is not left at an old place.
    Resizer->SetControl(nullptr);
    Name_EDT->setText(QString());
    Const_Description_EDT->setText(QString());
    Width_EDT->setText(QStringLiteral("0"));
    Height_EDT->setText(QStringLiteral("0"));
    for (int i = 0; i < ItemCount; ++i)
        for (TSmartEdit_NRL *e : {FTop[i], FLeft[i], FWidth[i]})
            e->setText(QStringLiteral("0"));
    imgBackground->SetPicture(QImage());
    FImageExt.clear();
    FImageChanged = false;
    FImageBytes.clear();
    // The surface gets a workable size although both page editors show 0, so ValidateData still
    // makes the user enter the real page size.
    SetSurfaceSize(kNewSurfaceWidth, kNewSurfaceHeight);
    for (int i = 0; i < ItemCount; ++i)
        FItems[i]->setGeometry(kItems[i].left, kItems[i].top, kItems[i].width, FItems[i]->height());
    DrawRulers();
    Name_EDT->setFocus();
    // Puts back the former value instead of false, so a caller that is itself loading stays so.
    m_loading = loading;
}

void TTemplete_Get_FRM::LoadData(const QVariant &)
{
    // Without a record the form is left as it is.
    if (!FRecord)
        return;
    const ChequeTemplate &t = *FRecord;
    const bool loading = std::exchange(m_loading, true);
    Resizer->SetControl(nullptr);
    Name_EDT->setText(t.name);
    Width_EDT->setText(QString::number(t.pageWidth));
    Height_EDT->setText(QString::number(t.pageHeight));
    FImageChanged = false;
    FImageExt = t.imageExt.toUpper();
    // The stored bytes are kept even if they cannot be decoded, so a save writes them back
    // unchanged.
    FImageBytes = FImageExt.isEmpty() ? QByteArray() : t.image;
    // A stored picture that does not decode is not shown; it stays stored.
    imgBackground->SetPicture(FImageExt.isEmpty() ? QImage() : DecodePicture(t.image, FImageExt, nullptr));
    for (int i = 0; i < ItemCount; ++i) {
        const ChequeBox &box = t.*(kItems[i].box);
        FTop[i]->setText(PixelsToMMText(box.top));
        FLeft[i]->setText(PixelsToMMText(box.left));
        FWidth[i]->setText(PixelsToMMText(box.width));
    }
    // The page is stored in millimetres, unlike the boxes: a width of 180 gives 86400 / 127 =
    // 680.3, so 680 pixels.
    SetSurfaceSize(MMTextToPixels(Width_EDT->text()), MMTextToPixels(Height_EDT->text()));
    DrawRulers();
    for (int i = 0; i < ItemCount; ++i) {
        const ChequeBox &box = t.*(kItems[i].box);
        // Placed from the stored pixels and after the editors are filled, not from their rounded
        // millimetres. A box at 94 pixels shows 25 mm but stays at 94, so saving an untouched
        // template does not shift it.
        FItems[i]->setGeometry(box.left, box.top, box.width, FItems[i]->height());
        if (i != itLine)
            FItems[i]->SetItemFont(StringToFont(box.font));
    }
    Const_Description_EDT->setText(t.descriptionText);
    Name_EDT->setFocus();
    m_loading = loading;
}

bool TTemplete_Get_FRM::ValidateData()
{
    // Always returns false, so a failed check can focus the editor, show its message and leave in
    // one statement.
    const auto refuse = [](void (*Message)(const QString &, QWidget *), const QString &Word, QWidget *Editor) {
        Editor->setFocus();
        Message(Word, Editor);
        return false;
    };
    if (Name_EDT->text().trimmed().isEmpty())
        return refuse(MsgSpecifyValue, TemplateNameWord, Name_EDT);
    Tarkeen::Db::Query *q = Tarkeen_DM->Tmp2_QRY;
    // The template's own code is excluded, so an edited template may keep its name while the name
    // of any other row is refused.
    q->SetSQL(QStringLiteral("SELECT CHQ_Name FROM [Cheques_Print] WHERE (CHQ_Name = ?) AND (CHQ_ID <> ?) "));
    q->SetParams({Name_EDT->text(), WholeNumber(Code_EDT->text())});
    q->Open();
    if (!q->IsEmpty())
        return refuse(MsgDuplicateValue, NameWord, Name_EDT);
    // PageEditorLeft only warns and leaves the text standing, so both sizes are tested again here.
    for (auto [editor, word] : {std::pair{Height_EDT, HeightWord}, std::pair{Width_EDT, WidthWord}}) {
        if (EmptyOrZero(editor->text()))
            return refuse(MsgSpecifyValue, word, editor);
        if (WholeNumber(editor->text()) > MaxPageMM)
            return refuse(MsgInvalidValue, word, editor);
    }
    return true;
}

void TTemplete_Get_FRM::SaveData()
{
    // An edited template starts from the row as it was read, so fields this form does not show are
    // written back unchanged. A new one starts from the defaults.
    ChequeTemplate t = FRecord && FormMode() != fmNew ? *FRecord : ChequeTemplate();
    const bool newRow = FormMode() == fmNew;
    // The id is taken from the editor only for a new row; an existing row keeps the id it was read
    // with.
    if (newRow)
        t.id = int(WholeNumber(Code_EDT->text()));
    t.name = Name_EDT->text();
    t.pageHeight = int(WholeNumber(Height_EDT->text()));
    t.pageWidth = int(WholeNumber(Width_EDT->text()));
    for (int i = 0; i < ItemCount; ++i) {
        ChequeBox &box = t.*(kItems[i].box);
        const TDesignItem *item = FItems[i];
        // Stored in pixels straight from the panel. Going through the millimetre editors would
        // lose up to a few pixels at each save.
        box.top = item->y();
        box.left = item->x();
        box.width = item->width();
        box.font = i == itLine ? QString() : FontToString(item->ItemFont());
    }
    t.descriptionText = Const_Description_EDT->text();
    t.isChange = false;
    t.imageExt = FImageExt;
    t.image = FImageExt.isEmpty() ? QByteArray() : FImageBytes;
    WriteChequeTemplate(ProgramConnection(), t, newRow);
    // Reached only if the write did not throw, so FRecord matches what was written and a later
    // save in the same form starts from it.
    FRecord = t;
    FImageChanged = false;
    ShowFlashBox(SavedNotice);
}

void TTemplete_Get_FRM::FormShow()
{
    TBaseDataGet_FRM::FormShow();
    FTitle = TemplateWord;
    pgc1->setCurrentIndex(0);
    Resizer->SetControl(nullptr);
    UpdateFontTools();
    // With no item held, UpdateFontTools leaves the size editor alone, so a starting value is put
    // in here. The loading mark keeps it from counting as an edit.
    const bool loading = std::exchange(m_loading, true);
    Size_EDT->setText(QStringLiteral("10"));
    m_loading = loading;
    PlaceSurface();
}

TTempleteDesignResult DesignChequeTemplate(std::optional<int> Code)
{
    TTempleteDesignResult result;
    // The first function prepares the form, for editing when a code is given and for a new
    // template otherwise; the second copies the outcome into result from the form.
    ExecuteForm(
        Templete_Get_FRM,
        [&](TTemplete_Get_FRM &Form) {
            if (Code)
                Form.init(fmEdit, *Code, QString());
            else
                Form.init(QString());
        },
        [&](TTemplete_Get_FRM &Form, int) {
            result.Changed = Form.IsChanged();
            // Read from the form and not from the argument, so a caller that asked for a new
            // template learns its code.
            result.Code = int(WholeNumber(Form.Code().toString()));
        });
    return result;
}
