// Build step: writes the template database that a first start copies into
// place. Runs the schema and row scripts through the sqlcipher shell, keyed
// with the built-in database password, and adds the background picture of
// the standard cheque template, which it draws itself.
//
//   MakeTemplateDatabase <output.db> <picture.jpg> <script.sql | template.fr3>...
//
// A template file fills the File column of the PrintFiles row whose FileName
// is the file's base name ("slips/DP_2101.fr3" fills the row "DP_2101").
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "resources/database/ChequePictureCaptions.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Registrey_UNT.h"

namespace {

double Px(double mm) { return mm * 96.0 / 25.4; }

// A blank 170 x 85 mm cheque at 96 dots per inch.
QImage DrawCheque()
{
    QImage image(int(std::lround(Px(170))), int(std::lround(Px(85))), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient paper(0, 0, image.width(), image.height());
    paper.setColorAt(0, QColor(236, 244, 238));
    paper.setColorAt(1, QColor(222, 236, 244));
    p.fillRect(image.rect(), paper);

    // Security pattern of interleaved waves.
    p.setPen(QPen(QColor(170, 200, 190, 120), 0.8));
    for (int k = 0; k < 24; ++k) {
        QPainterPath wave;
        for (int x = 0; x <= image.width(); x += 3) {
            const double y = k * 14 + 6 * std::sin(x / 23.0 + k * 0.7) + 4 * std::sin(x / 9.0);
            x == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
        }
        p.drawPath(wave);
    }

    const QColor ink(40, 80, 110);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(Px(3), Px(3), Px(164), Px(79)), 8, 8);

    // Emblem at the top right.
    p.setPen(QPen(ink, 1.5));
    p.drawEllipse(QPointF(Px(155), Px(14)), Px(8), Px(8));
    p.drawEllipse(QPointF(Px(155), Px(14)), Px(5), Px(5));

    // Boxes for the date and the amount, lines for the texts.
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(Px(15), Px(9), Px(42), Px(10)), 4, 4);
    p.drawRoundedRect(QRectF(Px(11), Px(57), Px(48), Px(11)), 4, 4);
    // Dotted lines under the texts: date in words, amount in words, payee
    // and description; a solid one for the signature.
    p.setPen(QPen(ink, 0.8, Qt::DotLine));
    const struct { double y, from, to; } lines[] = {{26, 58, 158}, {38, 14, 136}, {50, 14, 136}, {69, 100, 158}};
    for (const auto &l : lines)
        p.drawLine(QPointF(Px(l.from), Px(l.y)), QPointF(Px(l.to), Px(l.y)));
    p.setPen(QPen(ink, 0.8));
    p.drawLine(QPointF(Px(14), Px(78)), QPointF(Px(50), Px(78)));

    QFont font(QStringLiteral("Noto Naskh Arabic"));
    font.setPixelSize(kChequeCaptionPixelSize);
    p.setFont(font);
    p.setLayoutDirection(Qt::RightToLeft);
    const auto label = [&](double rightMm, double topMm, const QString &text) {
        p.drawText(QRectF(Px(rightMm) - 200, Px(topMm), 200, Px(kChequeCaptionHeightMm)), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter, text);
    };
    for (const TChequePictureCaption &c : kChequePictureCaptions)
        label(c.RightMm, c.TopMm, QString::fromUtf16(c.Text));
    p.end();
    return image;
}

int Fail(const char *what)
{
    std::fprintf(stderr, "MakeTemplateDatabase: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return Fail("usage: MakeTemplateDatabase <output.db> <picture.jpg> <script.sql>...");
    QGuiApplication app(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString pictureFile = QString::fromLocal8Bit(argv[2]);

    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    if (!DrawCheque().save(&buffer, "JPG", 70))
        return Fail("cannot encode the cheque picture");
    QFile pictureOut(pictureFile);
    if (!pictureOut.open(QIODevice::WriteOnly) || pictureOut.write(picture) != picture.size())
        return Fail("cannot write the cheque picture");
    pictureOut.close();

    // The built-in password only: a value in the builder's own settings must not leak in.
    QTemporaryDir scratch;
    OverrideRegistryStoreFile(scratch.filePath(QStringLiteral("none.ini")));
    const QString key = TGlobalResources::db_Password();
    if (key.isEmpty())
        return Fail("no built-in database password");

    QByteArray script = "PRAGMA key = '" + QString(key).replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8()
                        + "';\nBEGIN;\n";
    QByteArray templates;
    for (int i = 3; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail("cannot read a script or template");
        if (path.endsWith(QLatin1String(".fr3"))) {
            const QString name = QFileInfo(path).completeBaseName();
            if (name.contains(QLatin1Char('\'')))
                return Fail("a template name holds a quote");
            templates += "UPDATE PrintFiles SET File = X'" + file.readAll().toHex() + "' WHERE FileName = '" + name.toUtf8() + "';\n";
        } else {
            script += file.readAll() + "\n";
        }
    }
    script += templates;

    script += "UPDATE Cheques_Print SET CHQ_Image = X'" + picture.toHex() + "' WHERE CHQ_ImageExt = '.JPG';\n";
    script += "COMMIT;\n";

    const QString partial = output + QStringLiteral(".part");
    QFile::remove(partial);
    QProcess shell;
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), QStringLiteral("-batch"), partial});
    if (!shell.waitForStarted())
        return Fail("cannot start the sqlcipher shell");
    shell.write(script);
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        QFile::remove(partial);
        return Fail("the sqlcipher shell failed on the scripts");
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output))
        return Fail("cannot move the database into place");
    return 0;
}
