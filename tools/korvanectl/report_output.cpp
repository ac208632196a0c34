/*
 * Produces the output of the report command. MakeApplication picks the Qt application type from
 * the raw arguments before any Qt object exists. OpenReportPdf opens the target file early as a
 * QSaveFile. WriteReport then either prints the lines to stdout, or paints one A4 page through
 * QPdfWriter into that file and commits it, replacing the file only on success.
 */
#include "report_output.h"

#include "report_page.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

namespace korvanectl {

std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv)
{
    bool pdf = false;
    for (int i = 1; i < argc; ++i)
        pdf = pdf || std::strcmp(argv[i], "--pdf") == 0;
    if (!pdf)
        return std::make_unique<QCoreApplication>(argc, argv);
    // The platform is chosen when QGuiApplication is constructed, so the variable must be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::unique_ptr<QSaveFile> OpenReportPdf(const std::string& path)
{
    auto file = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "korvanectl: cannot write --pdf %s: %s\n", path.c_str(), qPrintable(file->errorString()));
        return nullptr;
    }
    return file;
}

bool WriteReport(const std::vector<std::string>& lines, QSaveFile* pdf)
{
    if (!pdf) {
        for (const std::string& line : lines)
            std::printf("%s\n", line.c_str());
        // Failure is reported when flushing stdout fails, for example on a closed pipe.
        return std::fflush(stdout) == 0;
    }
    {
        QPdfWriter writer(pdf);
        writer.setTitle(QStringLiteral("Korvane settings report"));
        writer.setCreator(QStringLiteral("korvanectl"));
        // A printer at the report's own resolution: one device unit is one unit of the layout.
        writer.setResolution(korvane::ReportPageLayout::kReferenceDpi);
        // A4 with the border a printer cannot print on (Qt's PDF printer leaves the same).
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Point));
        if (!korvane::PrintReportPage(writer, lines)) {
            std::fprintf(stderr, "korvanectl: the report page could not be painted\n");
            // Cancelling makes commit impossible, so an existing file at that path stays as it
            // was.
            pdf->cancelWriting();
            return false;
        }
    }
    // Only commit puts the new file in place; a failure here is reported with the path.
    if (!pdf->commit()) {
        std::fprintf(stderr, "korvanectl: cannot write --pdf %s: %s\n", qPrintable(pdf->fileName()),
                     qPrintable(pdf->errorString()));
        return false;
    }
    return true;
}

} // namespace korvanectl
