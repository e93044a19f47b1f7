/*
 * Builds a window's controls on its client widget from their definitions, numbering them 1, 2, ...
 * in definition order. It lays them out from dialog units and routes user actions back through two
 * callbacks: accepted_(number) for button clicks and checkbox toggles, and chosen_(number, line)
 * for list choices. A single event filter watches every control, each list's viewport and the
 * client. A client resize lays the controls out again, a mouse press or user focus sets
 * focusChosen_, and an unmodified key presses the button bound to it. Callers pass control
 * numbers, which entry() checks against the range.
 */
#include "runtime/qt/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <variant>

#include "runtime/qt/icon_picture.h"
#include "runtime/qt/lanes_control.h"
#include "runtime/qt/list_control.h"
#include "runtime/qt/plain_text.h"
#include "ui/button_keys.h"
#include "ui/icon_file.h"
#include "ui/keyboard_focus.h"
#include "ui/list_binding.h"

namespace rt::qt {
namespace {

// Treats the kNotGiven marker as absent, so a missing x or y becomes 0.
int givenOr(int value, int fallback) {
  return value == ui::kNotGiven ? fallback : value;
}

}  // namespace

Controls::Controls(QWidget& client, const std::vector<ui::Control>& definitions,
                   const ui::WindowSources& sources, const DialogUnits& units,
                   std::function<void(int)> accepted, std::function<void(int, int)> chosen)
    : QObject(&client),
      client_(client),
      definitions_(definitions),
      units_(units),
      accepted_(std::move(accepted)),
      chosen_(std::move(chosen)) {
  // The iterator moves on only at list controls, so each list takes the next binding in order.
  const std::vector<ui::ListBinding> bindings = ui::listBindings(definitions, sources.lists);
  auto binding = bindings.begin();
  for (const ui::Control& definition : definitions) {
    // Each definition adds exactly one entry, so a control's number is its 1-based position in
    // definitions.
    const int number = static_cast<int>(entries_.size()) + 1;
    Entry entry{definition};
    switch (definition.kind) {
      case ui::ControlKind::Button: entry.widget = makeButton(definition, number); break;
      case ui::ControlKind::Check: entry.widget = makeCheck(definition, number); break;
      case ui::ControlKind::Image: entry.widget = makeImage(definition, entry.hasPicture); break;
      case ui::ControlKind::List: {
        entry.list = makeList(definition, (binding++)->source, number);
        entry.widget = entry.list;
        break;
      }
      case ui::ControlKind::Lanes:
        entry.lanes = new LanesControl(sources.lanes, &client_);
        entry.widget = entry.lanes;
        break;
    }
    // Filtering every control is what lets eventFilter see their presses, focus changes and keys.
    entry.widget->installEventFilter(this);
    // A list's clicks land on its viewport.
    if (entry.list != nullptr) entry.list->viewport()->installEventFilter(this);
    entries_.push_back(entry);
  }
  layout();
  // The client is watched only after the first layout; from then on each resize lays the controls
  // out again.
  client_.installEventFilter(this);
}

QWidget* Controls::makeButton(const ui::Control& definition, int number) {
  auto* button = new QPushButton(qtText(definition.text), &client_);
  button->setAccessibleName(withoutMnemonics(qtText(definition.text)));
  // Turning off auto-default keeps the button from becoming the default button when it takes
  // focus.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, number] { accepted_(number); });
  return button;
}

QWidget* Controls::makeCheck(const ui::Control& definition, int number) {
  auto* check = new QCheckBox(qtText(definition.text), &client_);
  check->setAccessibleName(withoutMnemonics(qtText(definition.text)));
  check->setChecked(definition.checked);
  // Every change by the user, whether a click, the space bar or a screen
  // reader's toggle (which does not click).
  connect(check, &QCheckBox::toggled, this, [this, number] { accepted_(number); });
  return check;
}

QWidget* Controls::makeImage(const ui::Control& definition, bool& hasPicture) {
  auto* image = new QLabel(&client_);
  image->setAccessibleName(qtText(definition.text));
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // drawn once at its position
  const QPixmap picture = resourcePicture(definition.text, ui::kIconPixels);
  // hasPicture is written through the reference; layout() and info() read it later.
  hasPicture = !picture.isNull();
  if (hasPicture) image->setPixmap(picture);
  return image;
}

ListControl* Controls::makeList(const ui::Control& definition, const ui::ListSource* source,
                                int number) {
  auto parsed = ui::parseColumnFormat(definition.format);
  std::vector<ui::Column> columns;
  // A format that fails to parse leaves the list with no columns.
  if (auto* valid = std::get_if<std::vector<ui::Column>>(&parsed)) columns = std::move(*valid);
  auto* list = new ListControl(source, std::move(columns), units_, &client_);
  // The list's accessible name is its text, or its label when the text is empty.
  const QString name = qtText(definition.text.empty() ? definition.label : definition.text);
  list->setAccessibleName(withoutMnemonics(name));
  // Choosing is enabled only when the definition names a choose entry.
  if (!definition.chooseEntry.empty())
    list->letChoose(qtText(definition.chooseEntry),
                    [this, number](int line) { chosen_(number, line); });
  return list;
}

void Controls::layout() {
  for (const Entry& entry : entries_) {
    const ui::Control& d = entry.definition;
    const int x = units_.toPixelsX(givenOr(d.x, 0));
    const int y = units_.toPixelsY(givenOr(d.y, 0));
    QSize natural = entry.widget->sizeHint();
    // A list fills from its position to the client's bottom-right corner. In a 400x300 client, a
    // list at (10,20) gets 390x280 unless its size is given.
    if (entry.list != nullptr) natural = QSize(client_.width() - x, client_.height() - y);
    if (d.kind == ui::ControlKind::Image) {
      const auto* label = static_cast<const QLabel*>(entry.widget);
      // An image is as big as its picture, or 0x0 when it has none.
      natural = entry.hasPicture ? label->pixmap().size() : QSize(0, 0);
    }
    // A given width or height, in dialog units, overrides the natural size.
    const int width = d.width == ui::kNotGiven ? natural.width() : units_.toPixelsX(d.width);
    const int height = d.height == ui::kNotGiven ? natural.height() : units_.toPixelsY(d.height);
    entry.widget->setGeometry(x, y, width, height);
  }
}

bool Controls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &client_ && event->type() == QEvent::Resize) layout();
  if (event->type() == QEvent::MouseButtonPress ||
      (event->type() == QEvent::FocusIn && byUser(event)))
    focusChosen_ = true;
  // A true result consumes the key, so a key that pressed a button goes no further.
  return pressedByKey(event);
}

// A focus that came with a click or a key, not with the window's
// activation or the program's own select.
bool Controls::byUser(QEvent* event) {
  switch (static_cast<QFocusEvent*>(event)->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
  }
}

const Controls::Entry* Controls::entry(int number) const {
  // Numbers are 1-based; 0, negatives and numbers past the end give nullptr.
  if (number < 1 || number > static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(number - 1)];
}

std::vector<ui::ControlInfo> Controls::info() const {
  std::vector<ui::ControlInfo> result;
  for (const Entry& entry : entries_) {
    ui::ControlInfo control;
    control.kind = entry.definition.kind;
    control.text = entry.definition.text;
    // Geometry is reported back in dialog units, as the definitions give it.
    control.geometry = units_.toUnits(entry.widget->geometry());
    control.hasPicture = entry.hasPicture;
    if (entry.definition.kind == ui::ControlKind::Check)
      control.checked = static_cast<const QCheckBox*>(entry.widget)->isChecked();
    result.push_back(control);
  }
  return result;
}

void Controls::setText(int number, const std::string& text) {
  // Only buttons can be renamed; other numbers are ignored.
  if (!isButton(number)) return;
  Entry& entry = entries_[static_cast<std::size_t>(number - 1)];
  entry.definition.text = text;
  auto* button = static_cast<QPushButton*>(entry.widget);
  button->setText(qtText(text));
  button->setAccessibleName(withoutMnemonics(qtText(text)));
}

void Controls::clickFocus(QWidget& widget) {
  // Marks the focus as chosen, as a real click would, and gives the focus a mouse reason.
  focusChosen_ = true;
  widget.setFocus(Qt::MouseFocusReason);
}

bool Controls::press(int number) {
  if (!isPressable(number)) return false;
  // Focus moves first, where a click would leave it, and only then is the control clicked.
  const int focus = ui::focusAfterClick(definitions_, number, 0);
  if (QWidget* taking = widget(focus)) clickFocus(*taking);
  return click(*entry(number));
}

bool Controls::click(const Entry& button) {
  // For a checkbox, click() toggles it, which runs accepted_ through the toggled connection. The
  // result is always true.
  static_cast<QAbstractButton*>(button.widget)->click();
  return true;
}

bool Controls::typeKey(const std::string& key) {
  const int button = ui::buttonForKey(definitions_, key);
  // Nothing is sent when no button has the key or the window has no controls.
  if (button == 0 || entries_.empty()) return false;
  QWidget* target = client_.focusWidget();
  if (target == nullptr) target = entries_.front().widget;
  const QKeySequence sequence = QKeySequence::fromString(qtText(key), QKeySequence::PortableText);
  // Only the first key of the sequence is sent, without modifiers, matching what pressedByKey
  // accepts.
  QKeyEvent press(QEvent::KeyPress, sequence[0].key(), Qt::NoModifier);
  // sendEvent passes through the target's event filters, so when the target is one of the
  // controls, pressedByKey handles the key.
  QApplication::sendEvent(target, &press);
  return true;
}

// A key typed into any control of the window presses the button that has it.
bool Controls::pressedByKey(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* typed = static_cast<QKeyEvent*>(event);
  // Ctrl, Alt and Meta combinations never press a button; Shift does not block it.
  if ((typed->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
    return false;
  // The key is named in portable text, so Qt::Key_F5 becomes "F5", and that name is matched
  // against the buttons' keys.
  const QString name = QKeySequence(typed->key()).toString(QKeySequence::PortableText);
  const int button = ui::buttonForKey(definitions_, stdText(name));
  return isButton(button) && click(*entry(button));
}

bool Controls::isButton(int number) const {
  const Entry* found = entry(number);
  return found != nullptr && found->definition.kind == ui::ControlKind::Button;
}

bool Controls::isPressable(int number) const {
  const Entry* found = entry(number);
  // Checkboxes count as pressable as well as buttons, since press() clicks either.
  return found != nullptr && (found->definition.kind == ui::ControlKind::Button ||
                              found->definition.kind == ui::ControlKind::Check);
}

QWidget* Controls::widget(int number) const {
  const Entry* found = entry(number);
  return found != nullptr ? found->widget : nullptr;
}

ListControl* Controls::list(int number) const {
  const Entry* found = entry(number);
  return found != nullptr ? found->list : nullptr;
}

LanesControl* Controls::lanes() const {
  // Only the first lanes control is returned.
  for (const Entry& entry : entries_)
    if (entry.lanes != nullptr) return entry.lanes;
  return nullptr;
}

int Controls::refreshSources() {
  int redrawn = 0;
  for (const Entry& entry : entries_)
    if ((entry.list != nullptr && entry.list->refresh()) ||
        (entry.lanes != nullptr && entry.lanes->refresh()))
      ++redrawn;
  return redrawn;
}

void Controls::redisplay() {
  for (const Entry& entry : entries_) {
    // Lists redraw through their own redisplay; every other control just schedules a repaint.
    if (entry.list != nullptr)
      entry.list->redisplay();
    else
      entry.widget->update();
  }
}

}  // namespace rt::qt
