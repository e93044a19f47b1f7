/*
 * Gives every QMdiArea a replacement accessibility interface: a layered pane whose children are
 * the area's sub-windows, followed by the parent of each visible scroll bar. newClientArea
 * installs the factory once per process, on its first call, and builds areas whose scroll bars
 * appear as needed and carry Spanish accessible names.
 */
#include "runtime/qt/client_area.h"

#include <QAccessibleWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace rt::qt {

namespace {

class ClientAreaAccessible : public QAccessibleWidget {
 public:
  explicit ClientAreaAccessible(QMdiArea* area)
      : QAccessibleWidget(area, QAccessible::LayeredPane), area_(area) {}

  // The count is worked out again on each call, since scroll bars appear and disappear as child
  // windows move.
  int childCount() const override { return static_cast<int>(children().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> all = children();
    // An index outside the current list yields no interface.
    if (index < 0 || index >= all.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(all[index]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || !child->object()) return -1;
    // An object that is not in the list gives -1, as does a null or object-less child.
    return static_cast<int>(children().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  // The child windows in the order they were made, then what holds each
  // scroll bar shown (the bar's own parent, so that a screen reader going
  // up from the bar comes back here), horizontal first.
  QList<QWidget*> children() const {
    QList<QWidget*> all;
    for (QMdiSubWindow* window : area_->subWindowList()) all.append(window);
    for (QScrollBar* bar : {area_->horizontalScrollBar(), area_->verticalScrollBar()})
      if (bar->isVisible()) all.append(bar->parentWidget());
    return all;
  }

  QMdiArea* area_;
};

QAccessibleInterface* clientAreaAccessible(const QString& className, QObject* object) {
  // Qt offers the factory every class; returning null for anything else lets Qt's own interfaces
  // apply.
  if (className != QLatin1String("QMdiArea")) return nullptr;
  auto* area = qobject_cast<QMdiArea*>(object);
  return area ? new ClientAreaAccessible(area) : nullptr;
}

}  // namespace

QMdiArea* newClientArea() {
  // The function-local static runs the lambda only once, on the first call, so the factory is
  // installed a single time however many areas are made.
  static const bool told = [] {
    QAccessible::installFactory(clientAreaAccessible);
    return true;
  }();
  (void)told;
  auto* area = new QMdiArea;
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->horizontalScrollBar()->setAccessibleName(QStringLiteral("Desplazamiento horizontal"));
  area->verticalScrollBar()->setAccessibleName(QStringLiteral("Desplazamiento vertical"));
  return area;
}

}  // namespace rt::qt
