#pragma once
// A printed report page read back as a person would see it: its text through pdftotext, its
// page count through pdfinfo, and its picture through pdftoppm, in which the rows of ink show
// where the lines landed (one band of ink per line: lines that overlap would merge).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

#include <string>
#include <vector>

namespace korvane::test {

struct ToolRun {
    bool ok = false;
    QByteArray out;
    QString problem;
};

inline ToolRun RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted(10000)) {
        r.problem = program + QStringLiteral(" did not start (poppler-utils missing?)");
        return r;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        r.problem = program + QStringLiteral(" did not finish");
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok)
        r.problem = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs of white space as one space, none at the ends: pdftotext places words by their position.
inline QString Collapsed(QString line)
{
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    return line.replace(kSpaces, QStringLiteral(" ")).trimmed();
}

inline QStringList Collapsed(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines)
        out << Collapsed(QString::fromStdString(line));
    return out;
}

// The page's text, line by line, blank lines left out.
inline QStringList PdfTextLines(const QString& pdf, QString* problem = nullptr)
{
    const ToolRun r = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!r.ok) {
        if (problem)
            *problem = r.problem;
        return {};
    }
    QStringList lines;
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        const QString c = Collapsed(line);
        if (!c.isEmpty() && c != QStringLiteral("\f"))
            lines << c;
    }
    return lines;
}

inline int PdfPageCount(const QString& pdf)
{
    const ToolRun r = RunTool(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression kPages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = kPages.match(QString::fromUtf8(r.out));
    return r.ok && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The first page as a PNG at `dpi` beside the PDF ("<pdf without .pdf>.png"); empty on failure.
// With KORVANE_KEEP_REPORT_PAGES set, a copy goes into that folder too, for a look at it.
inline QString PdfPageToPng(const QString& pdf, int dpi, QString* problem = nullptr)
{
    const QFileInfo info(pdf);
    const QString base = info.dir().filePath(info.completeBaseName());
    const ToolRun r = RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                           QString::number(dpi), QStringLiteral("-singlefile"), pdf, base});
    if (!r.ok) {
        if (problem)
            *problem = r.problem;
        return {};
    }
    const QString png = base + QStringLiteral(".png");
    const QString keep = QProcessEnvironment::systemEnvironment().value(QStringLiteral("KORVANE_KEEP_REPORT_PAGES"));
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        const QString copy = QDir(keep).filePath(info.completeBaseName() + QStringLiteral(".png"));
        QFile::remove(copy);
        QFile::copy(png, copy);
    }
    return png;
}

// Where the ink is: the rows that hold a dark pixel, grouped into bands of adjacent rows.
struct PageInk {
    QSize page;
    QRect bounds;             // of every dark pixel
    std::vector<QRect> bands; // one per run of inked rows, top to bottom
};

inline PageInk InkOf(const QImage& image)
{
    PageInk ink;
    ink.page = image.size();
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    int bandTop = -1;
    QRect band;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        int left = -1;
        int right = -1;
        for (int x = 0; x < gray.width(); ++x) {
            if (row[x] < 128) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (left >= 0) {
            const QRect rowRect(left, y, right - left + 1, 1);
            ink.bounds = ink.bounds.isNull() ? rowRect : ink.bounds.united(rowRect);
            band = bandTop < 0 ? rowRect : band.united(rowRect);
            bandTop = bandTop < 0 ? y : bandTop;
        } else if (bandTop >= 0) {
            ink.bands.push_back(band);
            bandTop = -1;
        }
    }
    if (bandTop >= 0)
        ink.bands.push_back(band);
    return ink;
}

} // namespace korvane::test
