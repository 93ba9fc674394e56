// qt_floor.cpp - the least a Qt desktop program spends on what the tutor does per key.
//
// A main window with a menu bar and one image as large as its client area; each typed key
// is appended to a line, the line's strip of the image is redrawn and that strip repainted
// at once. The figures script measures it beside the tutor, so the tutor's costs can be read
// against what Qt itself costs on the same machine in the same run.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kLineTop = 100, kLineHeight = 48;

class Canvas : public QWidget {
public:
    Canvas() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (image.size() == size()) return;
        image = QImage(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        drawLine();
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        for (const QRect& r : e->region()) p.drawImage(r.topLeft(), image, r);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const QString t = e->text();
        if (t.isEmpty()) return;
        line += t;
        if (line.size() > 26) line = t;  // a lesson line at most
        drawLine();
        repaint(QRect(0, kLineTop, width(), kLineHeight));
    }

private:
    void drawLine() {
        if (image.isNull()) return;
        QPainter p(&image);
        p.fillRect(QRect(0, kLineTop, image.width(), kLineHeight), Qt::white);
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPixelSize(34);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPoint(40, kLineTop + 38), line);
    }

    QImage image;
    QString line;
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
