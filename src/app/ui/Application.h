#pragma once

#include <QApplication>
#include <functional>

namespace gazou {

inline constexpr char16_t kApplicationTitle[] = u"Zunveld で画像処理ソフトを作りませんか？";
QString ApplicationTitle();

// The error text of the top-level error box for message.
QString ErrorReportText(const QString& message);

// Runs work and turns an exception that leaves it into the error box.
void RunReportingErrors(const std::function<void()>& work);

// An exception must never unwind through Qt's event loop: every handler runs
// under notify, which turns an escaping exception into the error box.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for message; Cancel ends the program at once.
    static void ReportError(const QString& message);
};

}  // namespace gazou
