#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

#include "Utility/FormKit.h"
#include "Utility/Library_UNT.h"
#include "cheque/ChequeTemplate.h"

class QLabel;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QComboBox;
class TSmartButton_NRL;
class TSmartEdit_NRL;
class TSmartPanel_NRL;
class TSmartResizer;
namespace Tarkeen::Db {
class Query;
}

// Millimetres typed in an editor to design pixels: Round(mm * 96 / 25.4), halves to
// even; the text read as a whole number (empty or not a number is 0).
int MMTextToPixels(const QString &Text);
// Design pixels to the editor text after loading: Round(px * 25.4 / 96), halves to even.
QString PixelsToMMText(int Pixels);
// Design pixels to the editor text after a move: Trunc(px * 25.4 / 96).
QString PixelsToTruncMMText(int Pixels);

// The largest page side the designer takes, in millimetres.
constexpr int MaxPageMM = 1000;

// One printed item on the design surface: a panel of fixed height showing a sample
// caption in the item's font, with a dotted outline that takes the mouse press.
class TDesignItem : public QWidget
{
    Q_OBJECT
public:
    TDesignItem(const QString &Name, const QString &Caption, bool IsLine, QWidget *Parent);

    bool IsLine() const { return FIsLine; }
    const TStoredFont &ItemFont() const { return FFont; }
    void SetItemFont(const TStoredFont &Font);
    QString Caption() const { return FCaption; }
    void SetCaptionAlignment(Qt::Alignment Alignment, bool RightToLeft);
    // The outline; its press selects the item.
    QWidget *Shape() const { return FShape; }

    std::function<void(TDesignItem *, QMouseEvent *)> OnShapeMouse;

    // The caption's font on the surface: the stored size in points at 96 pixels per inch.
    static QFont SurfaceFont(const TStoredFont &Font);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QString FCaption;
    bool FIsLine;
    TStoredFont FFont;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    bool FRightToLeft = true;
    QWidget *FShape;
};

// The cheque's picture stretched over the whole surface.
class TDesignPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignPicture(QWidget *Parent);
    void SetPicture(const QImage &Picture);
    const QImage &Picture() const { return FPicture; }
    std::function<void()> OnPress;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    QImage FPicture;
    QPixmap FScaled;  // the picture at the widget's size, made when the size changes
};

// A ruler panel: white, with the ruler drawn by its owner at every paint.
class TRulerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TRulerPanel(const QString &Name, QWidget *Parent);
    std::function<void(TRulerPanel *, QPainter &)> OnDraw;

protected:
    void paintEvent(QPaintEvent *Event) override;
};

// The design surface: white with a single border; pressing it focuses it so the arrow
// keys reach the selected item.
class TDesignSurface : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignSurface(QWidget *Parent);

protected:
    void paintEvent(QPaintEvent *Event) override;
};

// The container the surface is centred in, with the rulers around it.
class TDesignContainer : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignContainer(QWidget *Parent);
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent *Event) override;
};

// The cheque template designer: one row of Cheques_Print laid out over the scanned
// cheque, with the positions also as millimetres on a second tab.
class TTemplete_Get_FRM : public TBaseDataGet_FRM
{
    Q_OBJECT
public:
    TTemplete_Get_FRM();

    // The ten items in the order of the numeric tab's columns.
    enum TItem { itDate, itAlphabeticDate, itPrice, itAlphabeticPrice, itToName, itPerferazh, itDescription,
                 itDescription1, itLine, itNationalCode, ItemCount };

    TSmartEdit_NRL *Code_EDT = nullptr;
    TSmartEdit_NRL *Name_EDT = nullptr;
    TSmartEdit_NRL *Height_EDT = nullptr;
    TSmartEdit_NRL *Width_EDT = nullptr;
    QTabWidget *pgc1 = nullptr;
    QWidget *FontStyle_PNL = nullptr;
    QToolButton *ChangeAllFont_BTN = nullptr;
    QComboBox *Font_CMB = nullptr;
    TSmartEdit_NRL *Size_EDT = nullptr;
    QToolButton *SelectFont_BTN = nullptr;
    QToolButton *Bold_BTN = nullptr;
    QToolButton *Italic_BTN = nullptr;
    QToolButton *Underline_BTN = nullptr;
    QToolButton *SpeedButton2 = nullptr;  // choose the picture
    QToolButton *SpeedButton1 = nullptr;  // remove the picture
    QScrollArea *ScrollBox = nullptr;
    TDesignContainer *pnlContainer = nullptr;
    TDesignSurface *pnlDesiner = nullptr;
    TDesignPicture *imgBackground = nullptr;
    TSmartResizer *Resizer = nullptr;
    TRulerPanel *TopRuler_IMG = nullptr;
    TRulerPanel *ButtomRuler_IMG = nullptr;
    TRulerPanel *LeftRuler_IMG = nullptr;
    TRulerPanel *RightRuler_IMG = nullptr;
    TSmartEdit_NRL *Const_Description_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    TDesignItem *Item(TItem Which) const { return FItems[Which]; }
    TDesignItem *ItemByName(const QString &PanelName) const;
    TSmartEdit_NRL *TopEditor(TItem Which) const { return FTop[Which]; }
    TSmartEdit_NRL *LeftEditor(TItem Which) const { return FLeft[Which]; }
    TSmartEdit_NRL *WidthEditor(TItem Which) const { return FWidth[Which]; }

    TDesignItem *ActiveItem() const { return FActiveItem; }
    QString ImageExt() const { return FImageExt; }
    bool ImageChanged() const { return FImageChanged; }

    // The picture dialog's answer (a file path, empty for cancel) and the font dialog's
    // (the font, or nothing for cancel); tests put answers in place of the dialogs.
    std::function<QString()> ChoosePictureFile;
    std::function<std::optional<TStoredFont>(const TStoredFont &Start)> ChooseFont;

    // Places a chosen picture file: read and decoded now, refused with a message when
    // it cannot be. False when refused.
    bool UsePictureFile(const QString &FileName);

    // The largest picture file and picture the designer takes.
    static constexpr qint64 MaxPictureBytes = 32LL * 1024 * 1024;
    static constexpr qint64 MaxPicturePixels = 8000LL * 6000LL;

    // Redraws the four rulers.
    void DrawRulers();
    // Writes an item's position into its editors (Trunc).
    void ShowItemPosition(TDesignItem *Panel);
    void UpdateFontTools();

protected:
    void SetBaseControls() override;

    void GetNewCode(QVariant &Code) override;
    bool ValidateData() override;
    void OpenRecord(const QVariant &Code) override;
    void ClearData() override;
    void LoadData(const QVariant &Code) override;
    void SaveData() override;
    bool IsNewCode(const QVariant &Code) override;

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void BuildHeaderEditors();
    void BuildPictureTab(QWidget *Tab);
    void BuildFontToolbar(QWidget *Tab);
    void BuildSurface();
    void BuildNumbersTab(QWidget *Tab);
    void BuildFooterButtons();

    void PlaceSurface();
    void SetSurfaceSize(int Width, int Height);
    void DrawRuler(TRulerPanel *Panel, QPainter &Painter);
    void SelectItem(TDesignItem *Panel);
    void ShapeMouse(TDesignItem *Panel, QMouseEvent *Event);
    void ApplyItemEditors(TItem Which);
    void PageEditorLeft(TSmartEdit_NRL *Editor);
    bool MoveActiveItem(QKeyEvent *Key);
    void Changed();

    void FontNameChosen();
    void FontSizeChanged();
    void StyleButtonClicked(QToolButton *Button, int Style);
    void SelectFontClick();
    void ChangeAllFontClick();
    void ChoosePictureClick();
    void RemovePictureClick();
    TDesignItem *HeldItem() const;

    std::array<TDesignItem *, ItemCount> FItems{};
    std::array<TSmartEdit_NRL *, ItemCount> FTop{};
    std::array<TSmartEdit_NRL *, ItemCount> FLeft{};
    std::array<TSmartEdit_NRL *, ItemCount> FWidth{};

    QPointer<TDesignItem> FActiveItem;
    QString FImageExt;
    bool FImageChanged = false;
    QByteArray FImageBytes;  // the stored picture, or the chosen file's bytes

    Tarkeen::Db::Query *FRecord_QRY = nullptr;
    std::optional<ChequeTemplate> FRecord;
    bool m_loading = false;
};

// The running designer; null when none runs.
extern TTemplete_Get_FRM *Templete_Get_FRM;

// What a designer run leaves: whether something was saved (the caller reads the
// template again or refreshes its list) and the id of the template shown last.
struct TTempleteDesignResult
{
    bool Changed = false;
    int Code = 0;
};

// Opens the designer modally on a new template (no Code) or on the template with
// that id, and frees it after.
TTempleteDesignResult DesignChequeTemplate(std::optional<int> Code);
