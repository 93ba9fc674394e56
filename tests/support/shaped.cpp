// shaped.cpp - see shaped.h.
#include "support/shaped.h"

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>

// Judges drawn text by its ink instead of by exact pixels. HbViewNirvel has the external hb-view
// program draw the reference, HbViewRows picks rows of its text cell, and PictureOf copies a
// device context's pixels into the same image format. InkProfileOf reduces a picture to a box, a
// total and darkness sums per column and row. InkDifference then compares two such profiles,
// letting columns and rows slide by one pixel, and returns an empty string when they agree.
std::string NirvelFontFile() { return KELVARAN_BINARY_DIR "/fonts/Nirvel.ttf"; }

QImage HbViewNirvel(const std::string& bytes, int em, std::string* error) {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.txt"));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // hb-view starts.
    std::ofstream(text.toStdString(), std::ios::binary) << bytes;
    QProcess hb;
    hb.start(QStringLiteral("hb-view"),
             {QStringLiteral("--font-size=%1").arg(em), QStringLiteral("--features=-kern"),
              QStringLiteral("--margin=%1").arg(kHbViewMargin), QStringLiteral("--text-file=") + text,
              QStringLiteral("--output-file=") + out, QString::fromStdString(NirvelFontFile())});
    // waitForFinished is also false when the program could not be started, so a missing hb-view
    // ends here as well as a run over 20 seconds.
    if (!hb.waitForFinished(20000) || hb.exitStatus() != QProcess::NormalExit || hb.exitCode() != 0) {
        if (error) *error = "hb-view failed: " + hb.errorString().toStdString() + " " +
                            hb.readAllStandardError().toStdString();
        return QImage();
    }
    QImage image(out);
    if (image.isNull() && error) *error = "hb-view wrote no picture";
    // The picture is already in memory, so it outlives the temporary folder, which is deleted on
    // return. A null image stays null through the conversion.
    return image.convertToFormat(QImage::Format_RGB32);
}

QRect HbViewRows(const QImage& image, int top, int count) {
    return QRect(0, kHbViewMargin + top, image.width(), count);
}

// A picture 132 pixels wide shows an advance of 132 - 32 = 100.
int HbViewAdvance(const QImage& image) { return image.width() - 2 * kHbViewMargin; }

namespace {

double darkness(QRgb p) { return 255 - std::min({qRed(p), qGreen(p), qBlue(p)}); }

// Sum of |a - b| over the reference's extent, with a shifted by -1, 0 or +1: the best.
double profileDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double best = 1e300;
    for (int shift = -1; shift <= 1; ++shift) {
        double d = 0;
        const int n = int(std::max(a.size(), b.size())) + 1;
        // Starting at -1 and ending one past the longer profile keeps the entries a shift pushes
        // over either end in the sum. With a = {0, 5} and b = {5}, shift +1 lines up the fives and
        // the distance is 0.
        for (int i = -1; i < n; ++i) {
            const int j = i + shift;
            const double va = j >= 0 && j < int(a.size()) ? a[size_t(j)] : 0;
            const double vb = i >= 0 && i < int(b.size()) ? b[size_t(i)] : 0;
            d += std::abs(va - vb);
        }
        best = std::min(best, d);
    }
    return best;
}

// The worst stretch of window columns (or rows): how far a's ink in it is from b's, against
// the ink b has in an average stretch of that size. Glyphs a fraction of a pixel apart move
// little ink across a stretch's ends; a glyph of another form changes a stretch by much.
double worstStretch(const std::vector<double>& a, const std::vector<double>& b, int window) {
    double total = 0;
    for (double v : b) total += v;
    // A total of 1000 over 50 columns with a window of 10 averages 200, so a stretch off by 80
    // scores 0.4. A profile shorter than the window counts as one full stretch.
    const double average = total * window / std::max<size_t>(b.size(), size_t(window));
    double best = 1e300;
    for (int shift = -1; shift <= 1; ++shift) {
        const int n = int(std::max(a.size(), b.size())) + 1;
        std::vector<double> d(size_t(n + 1), 0);
        for (int i = -1; i < n; ++i) {
            const int j = i + shift;
            const double va = j >= 0 && j < int(a.size()) ? a[size_t(j)] : 0;
            const double vb = i >= 0 && i < int(b.size()) ? b[size_t(i)] : 0;
            d[size_t(i + 1)] = va - vb;
        }
        double worst = 0;
        for (size_t start = 0; start < d.size(); ++start) {
            // Differences keep their sign until the stretch is summed, so ink that moved to a
            // neighbouring column cancels out unless the stretch's end falls between the two.
            double sum = 0;
            for (size_t k = start; k < d.size() && k < start + size_t(window); ++k) sum += d[k];
            worst = std::max(worst, std::abs(sum));
        }
        best = std::min(best, worst / average);
    }
    return best;
}

}  // namespace

InkProfile InkProfileOf(const QImage& image, const QRect& area) {
    InkProfile ink;
    const QRect r = area.intersected(image.rect());
    // The box starts inside out, left beyond right, and stays so if no pixel is dark enough. That
    // is how both this function and InkDifference recognise a picture without ink.
    ink.left = r.right() + 1;
    ink.top = r.bottom() + 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double d = darkness(image.pixel(x, y));
            ink.total += d;
            // Fainter pixels still count in the total but do not stretch the box, so soft edges
            // hardly affect the measured size.
            if (d < 128) continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    if (ink.right < ink.left) return ink;
    // Profiles from the box's edges, taking in the faint pixels on either side of it.
    const int l = std::max(r.left(), ink.left - 1), t = std::max(r.top(), ink.top - 1);
    const int rr = std::min(r.right(), ink.right + 1), b = std::min(r.bottom(), ink.bottom + 1);
    // The profile normally begins one pixel before the box: a left edge at 10 makes column 0 stand
    // for x = 9. At the area's border that extra pixel is dropped.
    ink.columns.assign(size_t(rr - l + 1), 0);
    ink.rows.assign(size_t(b - t + 1), 0);
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= rr; ++x) {
            const double d = darkness(image.pixel(x, y));
            ink.columns[size_t(x - l)] += d;
            ink.rows[size_t(y - t)] += d;
        }
    return ink;
}

std::string InkDifference(const InkProfile& a, const InkProfile& b, int em) {
    // Tested first because b.total is a divisor below; a reference with a valid box has at least
    // one dark pixel, so its total is above zero.
    if (b.right < b.left) return "the reference has no ink";
    if (a.right < a.left) return "no ink drawn";
    std::string why;
    auto say = [&](const std::string& s) { why += (why.empty() ? "" : "; ") + s; };
    // These are one less than the pixel counts, on both sides alike, so their differences are
    // unaffected.
    const int wa = a.right - a.left, wb = b.right - b.left, ha = a.bottom - a.top, hb = b.bottom - b.top;
    if (std::abs(wa - wb) > 2) say("ink " + std::to_string(wa) + " wide against " + std::to_string(wb));
    if (std::abs(ha - hb) > 2) say("ink " + std::to_string(ha) + " high against " + std::to_string(hb));
    if (std::abs(a.total / b.total - 1) > 0.12) say("ink " + std::to_string(a.total / b.total) + " times the reference's");
    // At em 24 the stretch is 12 columns; the minimum of 2 matters only for an em below 4.
    const double columns = worstStretch(a.columns, b.columns, std::max(2, em / 2));
    if (columns > 0.4) say("a stretch of columns differs by " + std::to_string(columns));
    // Here differences are absolute, so ink moved from one row to another counts twice, once where
    // it is lacking and once where it is extra.
    const double rows = profileDistance(a.rows, b.rows) / b.total;
    if (rows > 0.2) say("row profile differs by " + std::to_string(rows));
    return why;
}

QImage PictureOf(HDC hdc, const QRect& area) {
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are
            // taken apart and rebuilt instead of copied whole.
            const COLORREF c = GetPixel(hdc, area.left() + x, area.top() + y);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    return image;
}
