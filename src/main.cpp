/*
 * Starts the program: sets two process-wide settings, creates the application with the Fusion
 * style and translations, then builds the shared state, dialogs and main window and runs the event
 * loop.
 */
#include "app/Form1.h"
#include "app/QtDialogs.h"
#include "app/Translations.h"
#include "platform/Memory.h"
#include "platform/writer/AtomicFile.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    tovaq::ignoreFileSizeSignal();
    tovaq::reuseFreedMemory();
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    tovaq::installQtTranslations();
    tovaq::ProgramState state;
    tovaq::QtDialogs dialogs;
    tovaq::Form1 window(state, dialogs);
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
