#include "runtime/qt/child_system_menu.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <algorithm>
#include <array>

namespace rt::qt {
namespace {

constexpr auto kCloseChildKeys = "Ctrl+F4";
constexpr auto kSystemMenuKeys = "Alt+-";

// The sub-window's own entries, as Qt names them when no translation is
// loaded, and what this program calls them; an entry named "" is dropped.
// Qt's own actions are kept, since moving and sizing by keyboard run only
// from them.
struct Naming {
  const char* qt;
  const char* spanish;
};
constexpr std::array<Naming, 7> kNamings{{
    {"&Restore", "&Restaurar"},
    {"&Move", "&Mover"},
    {"&Size", "&Tamaño"},
    {"Mi&nimize", "Mi&nimizar"},
    {"Ma&ximize", "Ma&ximizar"},
    {"Stay on &Top", ""},
    {"&Close", "&Cerrar\tCtrl+F4"},
}};

// The pictures of the system menu's entries, one set for every sub-window
// of an area: Qt draws them anew for each sub-window, some 14 KB of pictures
// a window, and every window shows the same ones. It goes with the area.
class SharedMenuIcons final : public QObject {
 public:
  static constexpr auto kName = "lumo-shared-menu-icons";

  explicit SharedMenuIcons(QObject& area) : QObject(&area) {
    setObjectName(QString::fromLatin1(kName));
  }

  // The picture every sub-window shows for entry, the first one drawn.
  QIcon shared(const QString& entry, const QIcon& drawn) {
    auto kept = icons_.find(entry);
    if (kept == icons_.end()) kept = icons_.insert(entry, drawn);
    return *kept;
  }

 private:
  QHash<QString, QIcon> icons_;
};

SharedMenuIcons& menuIconsOf(QMdiArea& area) {
  if (auto* found = area.findChild<QObject*>(QString::fromLatin1(SharedMenuIcons::kName),
                                             Qt::FindDirectChildrenOnly))
    return static_cast<SharedMenuIcons&>(*found);
  return *new SharedMenuIcons(area);
}

}  // namespace

void addChildWindowKeys(QMainWindow& frame, QMdiArea& area) {
  auto* close = new QShortcut(QKeySequence(QString::fromLatin1(kCloseChildKeys)), &frame);
  QObject::connect(close, &QShortcut::activated, &area, [&area] {
    if (QMdiSubWindow* active = area.activeSubWindow()) active->close();
  });
  auto* menu = new QShortcut(QKeySequence(QString::fromLatin1(kSystemMenuKeys)), &frame);
  QObject::connect(menu, &QShortcut::activated, &area, [&area] {
    if (QMdiSubWindow* active = area.activeSubWindow()) active->showSystemMenu();
  });
}

void nameSystemMenu(QMdiSubWindow& sub) {
  QMenu* menu = sub.systemMenu();
  if (menu == nullptr) return;
  SharedMenuIcons* icons = sub.mdiArea() != nullptr ? &menuIconsOf(*sub.mdiArea()) : nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (icons != nullptr && !action->icon().isNull())
      action->setIcon(icons->shared(action->text(), action->icon()));
    const auto naming = std::find_if(kNamings.begin(), kNamings.end(), [&](const Naming& n) {
      return action->text() == QString::fromLatin1(n.qt);
    });
    if (naming == kNamings.end() || *naming->spanish == '\0') {
      menu->removeAction(action);
      continue;
    }
    action->setText(QString::fromUtf8(naming->spanish));
    // Ctrl+F4 is the frame's, for whichever child window is active.
    action->setShortcuts({});
  }
  // A separator left with nothing after it, or first, goes too.
  const QList<QAction*> left = menu->actions();
  for (qsizetype i = 0; i < left.size(); ++i)
    if (left[i]->isSeparator() && (i == 0 || i + 1 == left.size())) menu->removeAction(left[i]);
}

}  // namespace rt::qt
