#pragma once

#include <QLocale>

class QTranslator;

namespace tovaq {

// Loads Qt's own translations (the standard buttons, the open and save
// dialogs and their warnings) for a locale, so every standard dialog speaks
// the user's language. Returns the translator installed in the application,
// or nullptr when Qt ships none for the locale (the dialogs then stay in
// English).
QTranslator *installQtTranslations(const QLocale &locale = QLocale());

} // namespace tovaq
