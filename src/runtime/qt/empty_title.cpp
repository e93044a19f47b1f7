/*
 * Clears the title properties of an X11 window that Qt created, so the window manager shows an
 * empty title instead of a name Qt supplied; it uses xcb calls on Qt's own X connection.
 */
#include "runtime/qt/empty_title.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace rt::qt {
namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  // Because only_if_exists is 0, the atom is created if missing; this needs a round trip to the
  // server.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  // Returns XCB_ATOM_NONE when the request failed; the reply belongs to the caller, so it is
  // freed.
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t found = reply->atom;
  std::free(reply);
  return found;
}

}  // namespace

void keepTitleEmpty(QWidget& window) {
  if (!window.isWindow() || !window.windowTitle().isEmpty())
    throw std::logic_error("keepTitleEmpty: a top-level window with an empty title only");
  // Only the X11 platform has title properties; other platforms (offscreen
  // included, which may still offer an X11 interface) show no title bar of X's.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  // winId() creates the native window if it does not exist yet, so the properties have a window to
  // go on.
  const auto id = static_cast<xcb_window_t>(window.winId());
  // A zero-length STRING of format 8 replaces WM_NAME.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      0, nullptr);
  const xcb_atom_t netName = atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
  // _NET_WM_NAME is cleared only when both atoms could be interned.
  if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, nullptr);
  // Flushed so the requests reach the server before the window is shown.
  xcb_flush(connection);
}

}  // namespace rt::qt
