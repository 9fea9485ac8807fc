/*
 * Schedules repaints for a page and its descendants at every depth.
 */
#include "view/ui/PageRepaint.h"

#include <QWidget>

namespace gazou {

void RepaintPage(QWidget& page) {
    page.update();
    for (QWidget* child : page.findChildren<QWidget*>()) child->update();
}

}  // namespace gazou
