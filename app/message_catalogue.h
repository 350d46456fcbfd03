// The message catalogues of the help panel and the hint, compiled into the
// program from po/*.po when it is built (the table is made by
// cmake/message_catalogue.cmake). Every text is a Windows-1251 string, as
// text output draws them; the English text is the message id itself.
#pragma once

#include <cstddef>

struct CatalogueEntry {
  const char* id;    // the English text
  const char* text;  // its translation
};

struct Catalogue {
  const char* language;  // "ru"
  const CatalogueEntry* entries;
  size_t count;
};

extern const Catalogue kCatalogues[];
extern const size_t kCatalogueCount;

// Every text of the template po/vantorel.pot, for the tests.
extern const char* const kTemplateTexts[];
extern const size_t kTemplateTextCount;
