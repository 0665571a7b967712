// One drag step of the template designer over a 300 dpi scan of a 170 x 85 mm cheque:
// a mouse move of the frame, then the whole design area drawn afresh into an image,
// that is the picture, all ten items (text and dotted outline), the frame round the
// dragged item and the four rulers with their ticks and numbers. A plain repaint would
// not do: the toolkit keeps what opaque children drew and paints only what the move
// uncovered. The peer is a plain widget drawn into an image of the same size the same
// way: the picture (already scaled), ten texts with dotted outlines, one frame and four
// rulers with a tick each millimetre and a number each centimetre. The designer's paints
// per step are counted and printed, so a step that draws less than the peer shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <cstdio>
#include <vector>

#include "bench/BenchRatio.h"

#include "cheque/Templete_Get_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartResizer_UNT.h"
#include "platform/app/ApplicationSetup.h"

namespace {

constexpr int kScanWidth = 2008, kScanHeight = 1004;  // 170 x 85 mm at 300 dpi

QString ScanFile()
{
    const QString path = QDir::temp().filePath(QStringLiteral("bench_designer_scan.jpg"));
    QImage scan(kScanWidth, kScanHeight, QImage::Format_RGB32);
    QPainter p(&scan);
    QLinearGradient g(0, 0, kScanWidth, kScanHeight);
    g.setColorAt(0, QColor(220, 235, 245));
    g.setColorAt(1, QColor(240, 245, 230));
    p.fillRect(scan.rect(), g);
    p.setPen(QPen(QColor(80, 100, 140), 6));
    for (int y = 60; y < kScanHeight; y += 90)
        p.drawLine(40, y, kScanWidth - 40, y + 30);
    p.end();
    scan.save(path, "JPG", 90);
    return path;
}

const QStringList &Texts()
{
    static const QStringList texts{QStringLiteral("1389/07/01"), QStringLiteral("یکم مهرماه يک هزار سيصد هشتاد و نه"),
                                   QStringLiteral("/122,000,000/"), QStringLiteral("صد و بيست و دو ميليون ريال"),
                                   QStringLiteral("نیرل"), QStringLiteral("#122,000,000RLS"),
                                   QStringLiteral("عبارت توضیحی ثابت"), QStringLiteral("عبارت توضیحی متغییر"),
                                   QStringLiteral("-"), QStringLiteral("کد ملی")};
    return texts;
}

constexpr int kSurfaceWidth = 643, kSurfaceHeight = 321, kRuler = 30, kGap = 5, kMargin = kRuler + kGap + 10;

// Both sides draw into this image each step.
QImage &AreaImage()
{
    static QImage image(kSurfaceWidth + 2 * kMargin, kSurfaceHeight + 2 * kMargin, QImage::Format_ARGB32_Premultiplied);
    return image;
}

// The peer: the picture scaled once, ten outlined texts at fixed places, the frame round
// the dragged one and four millimetre rulers round the picture.
class PlainSurface : public QWidget
{
public:
    explicit PlainSurface(const QImage &Scan)
    {
        resize(kSurfaceWidth + 2 * kMargin, kSurfaceHeight + 2 * kMargin);
        scaled = QPixmap::fromImage(
            Scan.scaled(QSize(kSurfaceWidth, kSurfaceHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        TStoredFont stored;
        stored.Name = QStringLiteral("Nirel");
        stored.Size = 10;
        stored.Style = fsBold;
        font = TDesignItem::SurfaceFont(stored);
        rulerFont = QFont(QStringLiteral("NirelNum"));
        rulerFont.setPointSize(8);
    }
    int offset = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.translate(kMargin, kMargin);
        p.fillRect(QRect(0, 0, kSurfaceWidth, kSurfaceHeight), Qt::white);
        p.drawPixmap(0, 0, scaled);
        p.setFont(font);
        for (int i = 0; i < Texts().size(); ++i) {
            const QRect box(250 + (i == 2 ? offset : 0), 20 + 28 * i, 280, 25);
            p.setPen(Qt::black);
            p.drawText(box.adjusted(2, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, Texts()[i]);
            p.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            if (i == 2) {
                p.setPen(QPen(Qt::black, 1));
                p.drawRect(box.adjusted(-3, -3, 2, 2));
            }
        }
        p.setFont(rulerFont);
        p.setPen(Qt::gray);
        const double perMm = kSurfaceWidth / 170.0;
        const auto horizontal = [&](int y, int direction) {
            p.fillRect(QRect(0, y, kSurfaceWidth, kRuler * direction), Qt::white);
            for (int mm = 0; mm * perMm < kSurfaceWidth; ++mm) {
                const int x = int(mm * perMm), length = mm % 10 == 0 ? 12 : mm % 5 == 0 ? 8 : 4;
                p.drawLine(x, y, x, y + length * direction);
                if (mm % 10 == 0)
                    p.drawText(x - 8, y + 14 * direction, 16, 12 * direction, Qt::AlignCenter, QString::number(mm / 10));
            }
        };
        const auto vertical = [&](int x, int direction) {
            p.fillRect(QRect(x, 0, kRuler * direction, kSurfaceHeight), Qt::white);
            for (int mm = 0; mm * perMm < kSurfaceHeight; ++mm) {
                const int y = int(mm * perMm), length = mm % 10 == 0 ? 12 : mm % 5 == 0 ? 8 : 4;
                p.drawLine(x, y, x + length * direction, y);
                if (mm % 10 == 0)
                    p.drawText(x + 14 * direction, y - 6, 16 * direction, 12, Qt::AlignCenter, QString::number(mm / 10));
            }
        };
        horizontal(-kGap, -1);
        horizontal(kSurfaceHeight + kGap, 1);
        vertical(-kGap, -1);
        vertical(kSurfaceWidth + kGap, 1);
    }

private:
    QPixmap scaled;
    QFont font, rulerFont;
};

// Counts the paint events of the design area's widgets by their class.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++counts[Watched->metaObject()->className()];
        return false;
    }
    std::map<std::string, int> counts;
};

void Move(QWidget *Target, QPoint Global)
{
    QMouseEvent e(QEvent::MouseMove, Target->mapFromGlobal(Global), Target->mapFromGlobal(Global), Global,
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &e);
}

void BM_DesignerDragStep(benchmark::State &state)
{
    TTemplete_Get_FRM form;
    form.resize(1000, 740);
    form.show();
    form.Width_EDT->setText(QStringLiteral("170"));
    form.Width_EDT->OnEditValueChange(form.Width_EDT);
    form.Height_EDT->setText(QStringLiteral("85"));
    form.Height_EDT->OnEditValueChange(form.Height_EDT);
    form.UsePictureFile(ScanFile());
    for (int i = 0; i < TTemplete_Get_FRM::ItemCount; ++i)
        form.Item(TTemplete_Get_FRM::TItem(i))->setGeometry(250, 20 + 28 * i, 280, form.Item(TTemplete_Get_FRM::TItem(i))->height());
    QApplication::processEvents();
    QWidget *shape = form.Item(TTemplete_Get_FRM::itPrice)->Shape();
    const QPoint start = shape->mapToGlobal(QPoint(20, 10));
    QMouseEvent press(QEvent::MouseButtonPress, shape->mapFromGlobal(start), shape->mapFromGlobal(start), start,
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shape, &press);
    // The whole design area is in view, as while a user drags.
    if (auto *scroll = qobject_cast<QScrollArea *>(form.pnlContainer->parentWidget()->parentWidget()))
        scroll->ensureWidgetVisible(form.pnlDesiner, 0, 0);
    PaintCounter counter;
    for (QWidget *w : form.pnlContainer->findChildren<QWidget *>())
        w->installEventFilter(&counter);
    // The part of the container the peer also draws: the surface, its rulers and a margin.
    const QRect area(form.pnlDesiner->pos() - QPoint(kMargin, kMargin), AreaImage().size());
    int step = 0, steps = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        Move(form.Resizer, start + QPoint(step, 0));
        form.pnlContainer->render(&AreaImage(), QPoint(), QRegion(area));
        ++steps;
    }
    for (const auto &[name, count] : counter.counts)
        state.counters[name] = double(count) / std::max(steps, 1);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), QPointF(start), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(form.Resizer, &release);
    form.SetIsSaved(true);
    form.hide();
}

void BM_PlainWidgetStep(benchmark::State &state)
{
    const QImage scan(ScanFile());
    PlainSurface plain{scan};
    plain.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        plain.offset = step;
        plain.render(&AreaImage());
    }
}

// Short repetitions of both sides in a mixed order, compared by their medians: a moment
// when the machine is busy elsewhere then weighs on neither side alone.
BENCHMARK(BM_DesignerDragStep)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(11)->ReportAggregatesOnly();
BENCHMARK(BM_PlainWidgetStep)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(11)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tarkeen::ConfigureApplication(app);
    InitializeInterleaved(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.MedianOf("BM_DesignerDragStep");
    const double plain = reporter.MedianOf("BM_PlainWidgetStep");
    if (ours > 0 && plain > 0)
        std::printf("designer drag step / plain widget repaint: %.2f (aim: at most 1.5)\n", ours / plain);
    benchmark::Shutdown();
    QFile::remove(QDir::temp().filePath(QStringLiteral("bench_designer_scan.jpg")));
    return 0;
}
