/*
 * Picks the start-up language from the profile or from the system locale, and loads Qt's own
 * Japanese texts.
 */
#include "language_choice.h"

#include "profile_store.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace korvane {

bool IsJapaneseLocale(const QLocale& locale)
{
    return locale.language() == QLocale::Japanese;
}

int ChooseLanguage(const QLocale& systemLocale)
{
    int language = kJapanese;
    // Only a profile already stamped with kLanguageVersion keeps its stored choice. Any other
    // stamp, including the fallback 0 of an empty profile, re-derives the language from the locale
    // and overwrites Language.
    if (ProfileStore::read(keys::kLangVersion) == kLanguageVersion) {
        language = ProfileStore::read(keys::kLanguage) == kEnglish ? kEnglish : kJapanese;
    } else {
        language = IsJapaneseLocale(systemLocale) ? kJapanese : kEnglish;
        ProfileStore::write(keys::kLangCheck, language);
        ProfileStore::write(keys::kLanguage, language);
    }
    ProfileStore::write(keys::kLangVersion, kLanguageVersion);
    return language;
}

std::unique_ptr<QTranslator> LoadQtJapaneseTexts()
{
    auto translator = std::make_unique<QTranslator>();
    // Looks in Qt's translations folder for the qtbase catalogue of the Japanese (Japan) locale; a
    // failed load drops the translator.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

} // namespace korvane
