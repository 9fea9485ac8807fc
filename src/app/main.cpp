/*
 * Starts the program: answers help and version, then creates the application and the window, opens
 * the file asked for and runs the event loop. The arguments are parsed twice, before and after Qt
 * removes its own options from them.
 */
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <iostream>

#include "app/Form1.h"
#include "app/StartupArguments.h"
#include "app/ui/Application.h"

namespace {

// With an argc of 0 both ends are equal and the list is empty.
std::vector<std::string> ArgumentsAfterName(int argc, char** argv) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

}  // namespace

int main(int argc, char** argv) {
    using gazou::TStartupCommand;
    // Answered before Qt starts, so they need no display.
    const gazou::TStartup asked = gazou::ParseStartupArguments(ArgumentsAfterName(argc, argv));
    if (asked.Command == TStartupCommand::Help) {
        std::cout << gazou::StartupHelpText();
        return 0;
    }
    if (asked.Command == TStartupCommand::Version) {
        std::cout << gazou::StartupVersionText(GAZOU_VERSION);
        return 0;
    }

    gazou::TApplication application(argc, argv);
    // Qt has taken its own options (-platform, -display, ...) out of argv.
    const gazou::TStartup startup = gazou::ParseStartupArguments(ArgumentsAfterName(argc, argv));
    // Judged only on the second parse, because the first would take Qt's -platform for an unknown
    // option.
    if (startup.Command == TStartupCommand::UsageError) {
        std::cerr << "gazou: " << startup.Error << "\nTry 'gazou --help'.\n";
        return 2;
    }
    // Declared after application, so it is destroyed first; widgets must not outlive the
    // QApplication.
    gazou::TForm1 form;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        form.move(available.center() - QPoint(form.width() / 2, form.height() / 2));
    }
    form.show();
    if (startup.File) form.OpenAtStartUp(QFileInfo(QString::fromLocal8Bit(*startup.File)).absoluteFilePath());
    return application.exec();
}
