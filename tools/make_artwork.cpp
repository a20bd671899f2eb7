// Draws the program's pictures (banner, share button, window icon) into data/images/.
// Build and run by hand when the artwork changes:  cmake --build build --target make_artwork &&
// build/tools/make_artwork data/images
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Paints a rounded gradient square, a white play triangle and two wave strokes, with every
// coordinate a fraction of box so one drawing serves both the 57-px banner mark and the 60-px
// icon. save and restore keep the caller's pen, brush and hints, which the banner then changes for
// its text.
static void drawHarbourMark(QPainter &p, const QRectF &box) {
    // A play triangle riding on two waves: a clip arriving in harbour.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient disc(box.topLeft(), box.bottomRight());
    disc.setColorAt(0, QColor(0x1e, 0x88, 0xe5));
    disc.setColorAt(1, QColor(0x0d, 0x47, 0xa1));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    // Corner radius is 22% of each side, about 12.5 px for the 57-px banner box.
    p.drawRoundedRect(box, box.width() * 0.22, box.height() * 0.22);
    const double w = box.width(), h = box.height(), x = box.left(), y = box.top();
    QPainterPath play;
    play.moveTo(x + w * 0.38, y + h * 0.20);
    play.lineTo(x + w * 0.72, y + h * 0.40);
    play.lineTo(x + w * 0.38, y + h * 0.60);
    play.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(play);
    // Without clearing the brush the open wave curves would be filled white.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        QPainterPath wave;
        // Wave baselines sit at 0.72h and 0.84h, below the triangle's lowest point at 0.60h; in
        // the icon that is 43.2 and 50.4 px under the box top.
        const double wy = y + h * (0.72 + 0.12 * i);
        wave.moveTo(x + w * 0.14, wy);
        wave.cubicTo(x + w * 0.32, wy - h * 0.08, x + w * 0.40, wy + h * 0.08, x + w * 0.56, wy);
        wave.cubicTo(x + w * 0.70, wy - h * 0.08, x + w * 0.78, wy + h * 0.08, x + w * 0.88, wy);
        // Stroke width is 6% of the height, 3.6 px in the icon.
        p.setPen(QPen(QColor(0xbb, 0xde, 0xfb), h * 0.06, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wave);
    }
    p.restore();
}

int main(int argc, char **argv) {
    // A GUI application must exist before QPainter can draw text with fonts.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    QImage banner(585, 73, QImage::Format_ARGB32);
    {
        // The scope ends the painter before the image is saved, so all drawing is finished.
        QPainter p(&banner);
        QLinearGradient sky(0, 0, 585, 73);
        sky.setColorAt(0, QColor(0xe3, 0xf2, 0xfd));
        sky.setColorAt(1, QColor(0xff, 0xff, 0xff));
        p.fillRect(banner.rect(), sky);
        // 8 + 57 = 65 leaves an 8-px margin above and below in the 73-px banner.
        drawHarbourMark(p, QRectF(12, 8, 57, 57));
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont title(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
        p.setFont(title);
        p.setPen(QColor(0x0d, 0x47, 0xa1));
        p.drawText(QRectF(82, 8, 300, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Clipharbor"));
        // The line under the name is the window's own label, in the chosen language.
    }
    banner.save(folder + QStringLiteral("/banner.png"));

    QImage share(100, 40, QImage::Format_ARGB32);
    // A new ARGB32 image has undefined pixels, so it is cleared to keep the corners outside the
    // button transparent.
    share.fill(Qt::transparent);
    {
        QPainter p(&share);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3b, 0x59, 0x98));
        // The 28-px button leaves 6 px of clear space above and below in the 40-px image.
        p.drawRoundedRect(QRectF(1, 6, 98, 28), 6, 6);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
        p.drawText(QRectF(1, 6, 98, 28), Qt::AlignCenter, QStringLiteral("Share  f"));
    }
    share.save(folder + QStringLiteral("/share.png"));

    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        // Leaves a 2-px transparent margin on each side of the 64-px icon.
        drawHarbourMark(p, QRectF(2, 2, 60, 60));
    }
    icon.save(folder + QStringLiteral("/clipharbor.png"));
    return 0;
}
