#pragma once
// The 8-bit code page of unit names, passwords and file names on the wire: CP932 on a
// Japanese system, CP1252 otherwise, unless the profile names another ("Settings"/"CodePage").
#include <QLocale>
#include <QString>

namespace korvane {

QString ChooseWireCodePage(const QLocale& system = QLocale::system());

} // namespace korvane
