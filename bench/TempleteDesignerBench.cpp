// One drag step of the template designer (a mouse move of the frame, then a repaint
// of the surface with the picture, the items and the four rulers) over a 300 dpi scan
// of a 170 x 85 mm cheque, against a plain widget that paints the same picture,
// already scaled, and ten texts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cstdio>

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

// The peer: the picture scaled once, ten texts at fixed places.
class PlainSurface : public QWidget
{
public:
    explicit PlainSurface(const QImage &Scan)
    {
        resize(643, 321);
        scaled = QPixmap::fromImage(Scan.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        TStoredFont stored;
        stored.Name = QStringLiteral("Nirel");
        stored.Size = 10;
        stored.Style = fsBold;
        font = TDesignItem::SurfaceFont(stored);
    }
    int offset = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, scaled);
        p.setFont(font);
        for (int i = 0; i < Texts().size(); ++i)
            p.drawText(QRect(250 + (i == 2 ? offset : 0), 20 + 28 * i, 280, 25), Qt::AlignLeft | Qt::AlignTop, Texts()[i]);
    }

private:
    QPixmap scaled;
    QFont font;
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
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        Move(form.Resizer, start + QPoint(step, 0));
        form.pnlContainer->repaint();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), QPointF(start), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(form.Resizer, &release);
    form.SetIsSaved(true);
    form.hide();
}

void BM_PlainWidgetStep(benchmark::State &state)
{
    PlainSurface plain{QImage(ScanFile())};
    plain.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        plain.offset = step;
        plain.repaint();
    }
}

BENCHMARK(BM_DesignerDragStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainWidgetStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tarkeen::ConfigureApplication(app);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.TimeOf("BM_DesignerDragStep");
    const double plain = reporter.TimeOf("BM_PlainWidgetStep");
    if (ours > 0 && plain > 0)
        std::printf("designer drag step / plain widget repaint: %.2f (aim: at most 1.5)\n", ours / plain);
    benchmark::Shutdown();
    QFile::remove(QDir::temp().filePath(QStringLiteral("bench_designer_scan.jpg")));
    return 0;
}
