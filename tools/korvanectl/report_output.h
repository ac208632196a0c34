#pragma once
// The output of korvanectl report: the settings report of a unit as lines on stdout or as the
// printed page in a PDF file, and the application object that output needs. main.cpp finds the
// unit and reads its settings as comm get does.
#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

class QSaveFile;

namespace korvanectl {

// A QGuiApplication on the offscreen platform when --pdf is among the arguments (painting a
// page takes fonts, and fonts take a Gui application; offscreen needs no display), else a
// QCoreApplication: the plain commands stay free of any platform plugin and display.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv);

// The --pdf file, opened before anything is sent (a path that cannot be written costs no search)
// and replaced only when the page was painted whole: a failed report leaves an existing file as
// it was. nullptr (said on stderr) when it cannot be opened.
std::unique_ptr<QSaveFile> OpenReportPdf(const std::string& path);

// The report: the lines on stdout (UTF-8, one per line) when `pdf` is null, else one A4 page
// into `pdf`, committed. False (said on stderr) when the page could not be written.
bool WriteReport(const std::vector<std::string>& lines, QSaveFile* pdf);

} // namespace korvanectl
