// qt_floor.cpp - the least a Qt desktop program spends on what the tutor does per key.
//
// A main window with a menu bar and one image as large as its client area, at the screen's
// resolution; each typed key is appended to a line, the line's strip of the image is redrawn
// with a key drawn pressed, and both are repainted at once; one tick of the tutor's clock
// later the key is drawn raised and repainted again (a key that comes first raises it in its
// own turn). That is the tutor's work per key: two presents. The figures script measures it
// beside the tutor, so the tutor's costs can be read against what Qt itself costs on the same
// machine in the same run.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kLineTop = 100, kLineHeight = 48;
const QRect kKey(40, 300, 40, 40);
constexpr int kTickMs = 55;  // 1 / 18.2 s

class Canvas : public QWidget {
public:
    Canvas() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        release.setSingleShot(true);
        QObject::connect(&release, &QTimer::timeout, this, [this] {
            drawKey(false);
            repaint(kKey);
        });
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const qreal dpr = devicePixelRatioF();
        const QSize device = (QSizeF(size()) * dpr).toSize();
        if (image.size() == device) return;
        image = QImage(device, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        drawLine();
        drawKey(false);
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const qreal dpr = image.devicePixelRatio();
        for (const QRect& r : e->region())
            p.drawImage(r.topLeft(), image, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
    }
    void keyPressEvent(QKeyEvent* e) override {
        const QString t = e->text();
        if (t.isEmpty()) return;
        line += t;
        if (line.size() > 26) line = t;  // a lesson line at most
        drawLine();
        drawKey(true);  // the key held before is drawn over: raised in this turn
        repaint(QRegion(QRect(0, kLineTop, width(), kLineHeight)) + kKey);
        release.start(kTickMs);
    }

private:
    void drawKey(bool pressed) {
        if (image.isNull()) return;
        QPainter p(&image);
        p.fillRect(kKey, Qt::black);
        const QRect face = kKey.adjusted(3, 3, -6, -6).translated(pressed ? 3 : 0, pressed ? 3 : 0);
        p.fillRect(face.adjusted(-3, -3, 3, 3), pressed ? Qt::gray : Qt::white);
        p.fillRect(face, pressed ? Qt::red : Qt::lightGray);
    }
    void drawLine() {
        if (image.isNull()) return;
        QPainter p(&image);
        p.fillRect(QRect(0, kLineTop, width(), kLineHeight), Qt::white);
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPixelSize(34);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPoint(40, kLineTop + 38), line);
    }

    QImage image;
    QString line;
    QTimer release;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"&Perform", "&Lessons", "&Options", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("&Quit"),
                                                                         &app, &QApplication::quit);
    auto* canvas = new Canvas;
    window.setCentralWidget(canvas);
    window.setWindowTitle(QStringLiteral("Qt floor"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move(0, 0);
    window.resize(screen.size());
    window.show();
    canvas->setFocus();
    return app.exec();
}
