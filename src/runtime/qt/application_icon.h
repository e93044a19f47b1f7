#pragma once
// lumo's own icon, built into the program from the pictures that
// scripts/make_app_icon.py draws. It is the window icon of every window lumo
// shows, so no window falls back to the toolkit's logo.

#include <QIcon>

namespace rt::qt {

// Every size of the icon, from the program's built-in pictures.
QIcon applicationIcon();

// Makes the icon the application's window icon, which every window without
// one of its own (frame, child and owned windows, message boxes) takes.
// Display thread, once QApplication exists.
void useApplicationIcon();

}  // namespace rt::qt
