#include "runtime/qt/display_connection.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include "runtime/entry/display_session.h"

namespace rt::qt {
namespace {

constexpr const char* kX11Platform = "xcb";
constexpr const char* kWaylandPlatforms = "wayland";  // and its variants, wayland-egl...

bool xConnectionBroken() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

// The toolkit keeps its Wayland connection to itself; a compositor that
// ended no longer answers on the socket it listened on.
bool compositorGone() {
  return !waylandDisplayReachable(displaySession(0, nullptr));
}

}  // namespace

bool displayConnectionBroken() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String(kX11Platform)) return xConnectionBroken();
  if (platform.startsWith(QLatin1String(kWaylandPlatforms))) return compositorGone();
  return false;
}

}  // namespace rt::qt
