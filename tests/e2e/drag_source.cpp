// A stand-in for a file manager in the end-to-end tests: xdotool can move the
// pointer and press buttons, but cannot start a drag between programs. This
// small window starts one when a button is pressed on it, offers copy, move
// and link as file managers do, and prints how the drop was answered:
// "drop: copy", "drop: move", "drop: link" or "drop: refused". Before that,
// "dragging" once the drag has started, and "answer: copy" and the like each
// time the target under the pointer answers with another action than before.
// Each line comes once the X server has handled all this program sent before.
//
//   drag_source X Y --urls URL...   drags the URLs (text/uri-list)
//   drag_source X Y --text TEXT     drags plain text
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "XServerSync.h"

namespace {

const char* ActionName(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction: return "copy";
        case Qt::MoveAction: return "move";
        case Qt::LinkAction: return "link";
        default: return "refused";
    }
}

std::string Line(const char* what, Qt::DropAction action) { return std::string(what) + ": " + ActionName(action); }

class TDragSource : public QWidget {
public:
    explicit TDragSource(std::unique_ptr<QMimeData> offered) : Offered(std::move(offered)) {
        setWindowTitle(QStringLiteral("gazou-e2e-drag-source"));
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(40, 90, 200));
        setPalette(colours);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (!Offered) return;
        // The drag belongs to this window, as Qt wants it; it takes the data.
        QPointer<QDrag> drag = new QDrag(this);
        drag->setMimeData(Offered.release());
        // Runs in the drag's own event loop, once the drag holds the pointer.
        QTimer::singleShot(0, this, [] { ReportAfterXServer("dragging"); });
        connect(drag, &QDrag::actionChanged, this,
                [](Qt::DropAction action) { ReportAfterXServer(Line("answer", action).c_str()); });
        const Qt::DropAction answer = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        ReportAfterXServer(Line("drop", answer).c_str());
        // The receiver of a drop reads the data from here after the drop, and
        // Qt keeps the drag until the receiver says it has finished: stay as
        // long, or a while at most when nobody answers.
        if (!drag) {
            QApplication::quit();
            return;
        }
        connect(drag, &QObject::destroyed, qApp, &QApplication::quit);
        QTimer::singleShot(10000, qApp, &QApplication::quit);
    }

private:
    std::unique_ptr<QMimeData> Offered;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 5 || (std::strcmp(argv[3], "--urls") != 0 && std::strcmp(argv[3], "--text") != 0)) {
        std::fprintf(stderr, "usage: %s X Y --urls URL... | --text TEXT\n", argv[0]);
        return 2;
    }
    auto offered = std::make_unique<QMimeData>();
    if (std::strcmp(argv[3], "--urls") == 0) {
        QList<QUrl> urls;
        for (int i = 4; i < argc; ++i) urls << QUrl(QString::fromLocal8Bit(argv[i]));
        offered->setUrls(urls);
    } else {
        offered->setText(QString::fromLocal8Bit(argv[4]));
    }
    TDragSource source(std::move(offered));
    source.setGeometry(QString::fromLatin1(argv[1]).toInt(), QString::fromLatin1(argv[2]).toInt(), 160, 120);
    source.show();
    return application.exec();
}
