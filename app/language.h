// The language of the texts the player reads: English, or Russian with the
// catalogue of po/ru.po. It follows the locale of the environment unless
// the language setting names one.
#pragma once

#include <cstdint>

enum class Language : uint8_t { en, ru };

// The setting's choices, in its order: follow the locale, or one language.
enum class LanguageChoice : int32_t { automatic, en, ru };

// The language the locale asks for: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty decides; one starting with "ru" gives
// Russian, any other (and none) English.
Language localeLanguage(const char* lcAll, const char* lcMessages, const char* lang);
// The same, read from this process's environment.
Language environmentLanguage();
// The language of a setting's choice (automatic: the environment's).
Language languageOf(LanguageChoice choice);

// The text in the language: the catalogue's translation, or the English
// text itself when there is none.
const char* translated(Language language, const char* english);
