#pragma once
// The controls of one window, numbered 1, 2, 3, ... in definition order:
// push buttons, images, lists and lanes, placed in dialog units on the window's
// client area. A control without a width or height takes its natural size;
// a list without them reaches to the client area's right and bottom edges.

#include <QObject>
#include <functional>
#include <vector>

#include "runtime/qt/dialog_units.h"
#include "ui/automation.h"
#include "ui/list_source.h"
#include "ui/window_definition.h"
#include "ui/window_layer.h"

class QWidget;

namespace rt::qt {

class LanesControl;
class ListControl;

class Controls final : public QObject {
  Q_OBJECT

 public:
  // accepted(number) runs when a push button is clicked, chosen(number,
  // line) when a line of a list is chosen. sources.lists[i] is the source
  // of the i-th list control, sources.lanes that of the lanes.
  Controls(QWidget& client, const std::vector<ui::Control>& definitions,
           const ui::WindowSources& sources, const DialogUnits& units,
           std::function<void(int)> accepted, std::function<void(int, int)> chosen);

  std::vector<ui::ControlInfo> info() const;
  // Clicks push button number, which takes the focus (ui/keyboard_focus.h);
  // false: no such push button. A check button is clicked alike.
  bool press(int number);
  // Sends key to the control holding the focus (else the first one), as
  // the keyboard does; false when no button has that key.
  bool typeKey(const std::string& key);
  bool isButton(int number) const;
  bool isPressable(int number) const;  // a push or check button
  // A push button's new text and accessible name.
  void setText(int number, const std::string& text);
  QWidget* widget(int number) const;
  ListControl* list(int number) const;
  LanesControl* lanes() const;  // the window's lanes control, if it has one

  // Whether the user gave one of the controls the focus, by a click or the
  // keyboard, since the window opened.
  bool focusChosen() const { return focusChosen_; }
  // Gives widget, one of the controls, the focus as a click does.
  void clickFocus(QWidget& widget);

  int refreshSources();  // how many lists and lanes redrew, or will shortly
  void redisplay();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    ui::Control definition;
    QWidget* widget = nullptr;
    ListControl* list = nullptr;
    LanesControl* lanes = nullptr;
    bool hasPicture = false;
  };

  QWidget* makeButton(const ui::Control& definition, int number);
  QWidget* makeCheck(const ui::Control& definition, int number);
  QWidget* makeImage(const ui::Control& definition, bool& hasPicture);
  ListControl* makeList(const ui::Control& definition, const ui::ListSource* source, int number);
  void layout();
  const Entry* entry(int number) const;
  bool pressedByKey(QEvent* event);
  static bool byUser(QEvent* event);
  bool click(const Entry& button);

  QWidget& client_;
  const std::vector<ui::Control> definitions_;
  const DialogUnits units_;
  std::function<void(int)> accepted_;
  bool focusChosen_ = false;
  std::function<void(int, int)> chosen_;
  std::vector<Entry> entries_;
};

}  // namespace rt::qt
