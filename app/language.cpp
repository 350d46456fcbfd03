// Picking the player's language and looking texts up in the catalogues.
#include "app/language.h"

#include <cstdlib>
#include <cstring>

#include "app/message_catalogue.h"

Language localeLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* const order[] = {lcAll, lcMessages, lang};
  for (const char* value : order) {
    // An empty variable counts as unset, so an empty LC_ALL with LANG "ru_RU.UTF-8" still gives
    // Russian.
    if (value == nullptr || value[0] == '\0') continue;
    // The first value that is not empty ends the search: LC_ALL "C" gives English even when LANG
    // is "ru_RU".
    return std::strncmp(value, "ru", 2) == 0 ? Language::ru : Language::en;
  }
  return Language::en;
}

Language environmentLanguage() {
  return localeLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Language languageOf(LanguageChoice choice) {
  switch (choice) {
    case LanguageChoice::en: return Language::en;
    case LanguageChoice::ru: return Language::ru;
    case LanguageChoice::automatic: break;
  }
  return environmentLanguage();
}

const char* translated(Language language, const char* english) {
  // The English text doubles as the id, so it needs no lookup.
  if (language == Language::en) return english;
  for (size_t c = 0; c < kCatalogueCount; ++c) {
    if (std::strcmp(kCatalogues[c].language, "ru") != 0) continue;
    for (size_t i = 0; i < kCatalogues[c].count; ++i) {
      // Ids match byte for byte. A miss hands back the caller's own pointer, so that text must
      // live as long as the result is used.
      if (std::strcmp(kCatalogues[c].entries[i].id, english) == 0) return kCatalogues[c].entries[i].text;
    }
  }
  return english;
}
