#include "runtime/qt/top_level_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace rt::qt {
namespace {

constexpr const char* kOffscreenPlatform = "offscreen";

}  // namespace

bool topLevelPositionsKnown() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void placeTopLevel(QWidget& window, const QRect& client, bool fixedSize) {
  if (fixedSize) window.setFixedSize(client.size());
  const QPoint frameOffset = window.geometry().topLeft() - window.frameGeometry().topLeft();
  if (!window.isVisible() || window.windowHandle() == nullptr || frameOffset.isNull()) {
    window.setGeometry(client);
    return;
  }
  // The window system has told us the frame it draws around the window:
  // placing that frame keeps a position partly off the screen as given.
  resizeTopLevel(window, client.size(), fixedSize);
  window.windowHandle()->setFramePosition(client.topLeft() - frameOffset);
}

bool pushesOnAppearing() {
  return QGuiApplication::platformName() == QLatin1String(kOffscreenPlatform);
}

void resizeTopLevel(QWidget& window, const QSize& client, bool fixedSize) {
  if (fixedSize)
    window.setFixedSize(client);
  else
    window.resize(client);
}

}  // namespace rt::qt
