#pragma once
// Which language library the main window loads. The first start takes the system's language
// (Japanese: korvanelangjp, anything else: korvanelangen) and records it; later starts use
// "Enviroment"/"Language", which the environment dialog changes for the next start.
#include <QLocale>

#include <memory>

class QTranslator;

namespace korvane {

// "Lang"/"Version" holds this once the language has been chosen; written at every start.
inline constexpr int kLanguageVersion = 320;

inline constexpr int kJapanese = 0;
inline constexpr int kEnglish = 1;

bool IsJapaneseLocale(const QLocale& locale);

// Reads and writes the profile as the start-up does and returns the language to load: 0 or 1.
// A stored "Language" other than 0 or 1 loads Japanese, the language the program is built in.
int ChooseLanguage(const QLocale& systemLocale);

// Qt's own Japanese texts (the standard buttons of message boxes, the file and print dialogs)
// from the system's Qt translations, for a program whose texts are Japanese; nullptr when that
// catalogue is not installed. Installed on the application, they last as long as the translator.
std::unique_ptr<QTranslator> LoadQtJapaneseTexts();

} // namespace korvane
