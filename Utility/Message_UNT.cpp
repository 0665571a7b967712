/*
 * Shows the program's message boxes, balloons and notices. The free functions pack their arguments
 * into a request and hand it to the presenter in use: an installed one, or the default that opens
 * real windows. A message box reports the index of the pressed button, and the button set turns
 * that index into a modal result, so captions and mapping must keep the same order. Boxes block
 * until answered; a notice returns at once and closes by timer.
 */
#include "Utility/Message_UNT.h"

#include "controls/SmartBalloon_NRL_UNT.h"
#include "platform/font/InstalledFont.h"

#include <QPainter>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString ShowDetailsText = QStringLiteral("نمايش راهنمايي بيشتر");
const QString HideDetailsText = QStringLiteral("بستن راهنمايي بيشتر");
const QString DontAskAgainText = QStringLiteral("اين سوال دوباره پرسيده نشود");
const QString FlashCaption = QStringLiteral("پیام");

// Long enough to read a message and see which field it names.
constexpr int BalloonDuration = 6;  // seconds
constexpr int FlashDuration = 2000;    // ms

QLabel *PlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Left to detect the format, QLabel would read a text with tags in it, such as an error
    // message, as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The kind's icon; a null icon for a kind without one.
QIcon KindIcon(int kind)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case mkInformation: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case mkWarning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case mkError: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case mkQuestion: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    default: return {};
    }
}

class TDefaultMessagePresenter : public TMessagePresenter
{
public:
    TMessageBoxAnswer ShowMessageBox(const TMessageBoxRequest &r) override
    {
        std::unique_ptr<TMessageBox> box(CreateMessageBox(r.Title, r.Instruction, r.Content, r.Details,
                                                          r.ButtonSet, r.Kind, r.ShowCheckBox));
        QApplication::beep();  // one system beep stands for every beep type here

        // The active form stays unusable while the box is up, whatever ends it.
        QPointer<QWidget> form = QApplication::activeWindow();
        // A form that is already disabled was disabled by someone else, so it is neither touched
        // here nor enabled at the end.
        if (form && !form->isEnabled())
            form = nullptr;
        if (form)
            form->setEnabled(false);
        struct TEnableAgain
        {
            // A reference to the QPointer, so a form deleted while the box is up reads as null
            // here.
            QPointer<QWidget> &form;
            ~TEnableAgain()
            {
                if (form)
                    form->setEnabled(true);
            }
        } enableAgain{form};

        box->exec();
        // exec() alone cannot tell the answer after Esc, as it returns QDialog's own rejected
        // code. The pressed index stays -1 then, which the No, Yes set maps to mrNo and the
        // Cancel, OK set to mrCancel.
        return {MapMessageBoxResult(box->PressedButton(), box->ButtonSet()), box->CheckBoxChecked()};
    }

    // The library's balloon, owned by the application; a new one replaces the one still up.
    void ShowBalloon(const TBalloonRequest &r) override
    {
        // The QPointer turns null once the balloon is deleted, so a later call never closes a dead
        // one.
        static QPointer<TBalloon> current;
        if (current)
            current->close();
        const TBalloonType type = r.Kind == mkWarning ? blnWarning : r.Kind == mkError ? blnError : blnInfo;
        auto *balloon = new TBalloon(nullptr);
        current = balloon;
        if (r.Control)
            balloon->ShowBesideControl(r.Control, BalloonDuration, type, r.Text, r.Title);
        else
            balloon->ShowBalloon(r.Point.x(), r.Point.y(), blnArrowTopRight, BalloonDuration, type, r.Text, r.Title);
    }

    void ShowFlashBox(const QString &Text) override { (new TFlashBox(Text))->show(); }
};

TDefaultMessagePresenter &DefaultPresenter()
{
    static TDefaultMessagePresenter presenter;
    return presenter;
}

// A reference to the slot itself, so the same function serves reading and installing; null stands
// for the default presenter.
TMessagePresenter *&CurrentPresenter()
{
    static TMessagePresenter *presenter = nullptr;
    return presenter;
}

}  // namespace

TMessagePresenter &MessagePresenter()
{
    TMessagePresenter *presenter = CurrentPresenter();
    return presenter ? *presenter : DefaultPresenter();
}

// Ownership stays with the caller, so Presenter must live until it is replaced. The answer may be
// null, and passing it back restores the former state.
TMessagePresenter *SetMessagePresenter(TMessagePresenter *Presenter)
{
    TMessagePresenter *previous = CurrentPresenter();
    CurrentPresenter() = Presenter;
    return previous;
}

// A caption's position here is the index the box records when pressed and MapMessageBoxResult
// reads. A new or reordered set has to change in both.
QStringList ButtonSetCaptions(int ButtonSet)
{
    const QString ok = QStringLiteral("تأييـد");
    const QString cancel = QStringLiteral("انصراف");
    const QString no = QStringLiteral("خير");
    const QString yes = QStringLiteral("بله");
    const QString retry = QStringLiteral("تلاش مجدد");
    switch (ButtonSet) {
    case bsCancelOk: return {cancel, ok};
    case bsNoYes: return {no, yes};
    case bsCancelNoYes: return {cancel, no, yes};
    case bsCancelRetry: return {cancel, retry};
    case bsAbortRetryIgnore: return {QStringLiteral("توقف"), retry, QStringLiteral("صرف نظر")};
    default: return {ok};
    }
}

// In the Cancel, No, Yes set index 2 gives mrYes, 1 gives mrNo, and 0 or -1 gives mrCancel. An
// unknown set has the single OK button and answers mrOk even when closed with Esc.
int MapMessageBoxResult(int PressedButton, int ButtonSet)
{
    switch (ButtonSet) {
    case bsCancelOk: return PressedButton == 1 ? mrOk : mrCancel;
    case bsNoYes: return PressedButton == 1 ? mrYes : mrNo;
    case bsCancelNoYes: return PressedButton == 2 ? mrYes : PressedButton == 1 ? mrNo : mrCancel;
    case bsCancelRetry: return PressedButton == 1 ? mrRetry : mrCancel;
    case bsAbortRetryIgnore: return PressedButton == 0 ? mrAbort : PressedButton == 1 ? mrRetry : mrIgnore;
    default: return mrOk;
    }
}

unsigned GetMessageBeepType(int Kind)
{
    switch (Kind) {
    case mkWarning: return MB_ICONEXCLAMATION;
    case mkError: return MB_ICONHAND;
    case mkQuestion: return MB_ICONQUESTION;
    default: return MB_ICONASTERISK;
    }
}

TMessageBox::TMessageBox(const TMessageBoxRequest &r, QWidget *parent)
    : QDialog(parent), FButtonSet(r.ButtonSet)
{
    setWindowTitle(r.Title);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Word-wrapped labels would otherwise squeeze the box into a narrow column.
    setMinimumWidth(qRound(400 * logicalDpiX() / 96.0));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    const QIcon icon = KindIcon(r.Kind);
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("Icon"));
        iconLabel->setPixmap(icon.pixmap(32, 32));
        top->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    QLabel *instruction = PlainLabel(r.Instruction, this);
    instruction->setObjectName(QStringLiteral("Instruction"));
    QFont big = Tarkeen::Font::ScaledFont(instruction->font(), 1.2);
    big.setBold(true);
    instruction->setFont(big);
    texts->addWidget(instruction);
    QLabel *content = PlainLabel(r.Content, this);
    content->setObjectName(QStringLiteral("Content"));
    texts->addWidget(content);
    top->addLayout(texts, 1);
    layout->addLayout(top);

    if (!r.Details.isEmpty()) {
        FDetailsLink = new QPushButton(ShowDetailsText, this);
        FDetailsLink->setFlat(true);
        // Push buttons in a dialog become the default when focused; with that off, Enter still
        // presses an answer while the link has the focus.
        FDetailsLink->setAutoDefault(false);
        FDetailsLink->setCursor(Qt::PointingHandCursor);
        FDetails = PlainLabel(r.Details, this);
        FDetails->setVisible(false);
        connect(FDetailsLink, &QPushButton::clicked, this, [this] {
            // isVisibleTo asks for the label's own state; isVisible would be false whenever the
            // box itself is hidden.
            const bool open = !FDetails->isVisibleTo(this);
            FDetails->setVisible(open);
            FDetailsLink->setText(open ? HideDetailsText : ShowDetailsText);
            adjustSize();
        });
        layout->addWidget(FDetailsLink, 0, Qt::AlignLeading);
        layout->addWidget(FDetails);
    }

    if (r.ShowCheckBox) {
        FCheckBox = new QCheckBox(DontAskAgainText, this);
        layout->addWidget(FCheckBox, 0, Qt::AlignLeading);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QStringList captions = ButtonSetCaptions(r.ButtonSet);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        connect(button, &QPushButton::clicked, this, [this, i] {
            FPressedButton = i;
            done(MapMessageBoxResult(i, FButtonSet));
        });
        buttons->addWidget(button);
        FButtons << button;
    }
    layout->addLayout(buttons);
    // The first focus is on the first answer, never on the details link or the check box.
    if (!FButtons.isEmpty()) {
        // In the sets with more than one button the first is Cancel, No or Abort, so Enter on a
        // fresh box picks that rather than the consenting answer.
        FButtons.first()->setDefault(true);
        FButtons.first()->setFocus(Qt::OtherFocusReason);
    }
}

bool TMessageBox::CheckBoxChecked() const
{
    return FCheckBox && FCheckBox->isChecked();
}

namespace {

// A frame, so the notice stands apart from the form behind it.
class TNoticeFrame : public QObject
{
public:
    using QObject::QObject;
    // Runs before the notice handles the paint event, after its background has been filled. The
    // false result lets the event go on; a plain QWidget paints nothing more, so the frame stays.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            if (auto *w = qobject_cast<QWidget *>(Watched)) {
                QPainter p(w);
                p.setPen(QPen(QColor(96, 96, 96), 1));
                // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so a
                // 260-wide notice needs 259 for its right edge to stay inside.
                p.drawRect(w->rect().adjusted(0, 0, -1, -1));
            }
        return false;
    }
};

}  // namespace

TFlashBox::TFlashBox(const QString &Text)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The notice has no parent and its creator keeps no pointer, so closing is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the user's form active while the notice appears; ShowFlashBox relies on this to find
    // that form afterwards.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    setFixedWidth(260);
    installEventFilter(new TNoticeFrame(this));

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    QLabel *caption = PlainLabel(FlashCaption, this);
    caption->setFont(QFont(QStringLiteral("Nirel"), 10, QFont::Bold));
    QPalette blue = caption->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    caption->setPalette(blue);
    header->addWidget(caption, 1);
    auto *closeButton = new QPushButton(QStringLiteral("×"), this);
    closeButton->setFlat(true);
    closeButton->setFixedSize(20, 20);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    header->addWidget(closeButton);
    layout->addLayout(header);

    FText = PlainLabel(Text, this);
    FText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette black = FText->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    FText->setPalette(black);
    layout->addWidget(FText);
    adjustSize();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // bottom() is the last row inside the area: with 1040 rows from 0 it is 1039, and an
        // 80-high notice goes to 951.
        move(area.left() + 8, area.bottom() - height() - 8);
    }
    // With the notice as context the timer call is dropped if the user has closed it earlier.
    QTimer::singleShot(FlashDuration, this, &QWidget::close);
}

// The box has no parent, so the caller owns it; the default presenter keeps it in a unique_ptr.
TMessageBox *CreateMessageBox(const QString &Title, const QString &Instruction, const QString &Content,
                              const QString &Details, int ButtonSet, int Kind, bool ShowCheckBox)
{
    return new TMessageBox({Title, Instruction, Content, Details, ButtonSet, Kind, ShowCheckBox});
}

int ShowMessageBox(const QString &Title, const QString &Instruction, const QString &Content,
                   const QString &Details, int ButtonSet, int Kind, bool ShowCheckBox,
                   bool &CheckBoxChecked)
{
    const TMessageBoxAnswer answer = MessagePresenter().ShowMessageBox(
        {Title, Instruction, Content, Details, ButtonSet, Kind, ShowCheckBox});
    // An installed presenter may answer checked even where no check box was asked for; the caller
    // still gets false.
    CheckBoxChecked = ShowCheckBox && answer.CheckBoxChecked;
    return answer.ModalResult;
}

void ShowControlBalloon(QWidget *Control, int Kind, const QString &Title, const QString &Text)
{
    MessagePresenter().ShowBalloon({Control, QPoint(), Kind, Title, Text});
}

void ShowPointBalloon(int X, int Y, const QString &Title, const QString &Text, int Kind)
{
    MessagePresenter().ShowBalloon({nullptr, QPoint(X, Y), Kind, Title, Text});
}

void ShowFlashBox(const QString &Text)
{
    MessagePresenter().ShowFlashBox(Text);
    if (QWidget *form = QApplication::activeWindow()) {
        form->show();
        form->raise();
        form->activateWindow();
    }
}
