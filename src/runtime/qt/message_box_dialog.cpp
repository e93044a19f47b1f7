/*
 * Builds a QDialog message box from a ui::MessageBoxRequest: a label holding the request's lines,
 * an optional icon, and a centred row of buttons, each of which passes its value to pressed_ when
 * clicked. The fixed-size layout lets present size the box before centring it over its parent's
 * frame, the parent's on-screen area, or the screen. reject and closeEvent do nothing, so Escape,
 * the close command and dismiss all leave the box open, and only pressed_ ends it. info reads back
 * what is on screen, including which button holds the focus.
 */
#include "runtime/qt/message_box_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

#include "runtime/qt/empty_title.h"
#include "runtime/qt/icon_picture.h"
#include "runtime/qt/plain_text.h"
#include "ui/icon_file.h"

namespace rt::qt {
namespace {

QPixmap boxIcon(const ui::MessageBoxRequest& request, const QStyle& style) {
  // ui::showsIcon can turn the icon off whatever request.icon holds.
  if (!ui::showsIcon(request)) return {};
  switch (request.icon) {
    case ui::Icon::None: return {};
    case ui::Icon::Stop:
      return style.standardIcon(QStyle::SP_MessageBoxCritical)
          .pixmap(ui::kIconPixels, ui::kIconPixels);
    case ui::Icon::File: return filePicture(request.iconFile, ui::kIconPixels);
  }
  return {};
}

Qt::WindowFlags boxFlags(const ui::MessageBoxRequest& request) {
  // CustomizeWindowHint with only the title hint leaves the close, minimise and maximise buttons
  // off the title bar.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (ui::staysOnTop(request)) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(const ui::MessageBoxRequest& request, QWidget* parent,
                                   std::function<void(int)> pressed)
    : QDialog(parent, boxFlags(request)), requestText_(request.text), pressed_(std::move(pressed)) {
  setWindowTitle(qtText(request.caption));
  setAccessibleName(qtText(request.caption));

  // One text, as a screen reader reads it: the lines joined by line breaks.
  QStringList lines;
  for (const std::string& line : ui::boxLines(request.text)) lines.append(qtText(line));
  text_ = new QLabel(lines.join(QLatin1Char('\n')), this);
  text_->setTextFormat(Qt::PlainText);
  text_->setAccessibleName(text_->text());
  auto* textColumn = new QVBoxLayout;
  textColumn->addWidget(text_);
  textColumn->addStretch(1);

  auto* top = new QHBoxLayout;
  const QPixmap icon = boxIcon(request, *style());
  if (!icon.isNull()) {
    icon_ = new QLabel(this);
    icon_->setPixmap(icon);
    icon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(icon_, 0, Qt::AlignTop);
  }
  top->addLayout(textColumn, 1);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  const int preferred = ui::effectiveDefault(request);
  for (const int button : ui::buttonRow(request)) {
    const QString label = qtText(ui::buttonText(button));
    auto* push = new QPushButton(label, this);
    // The mnemonic markers are stripped so a screen reader gets the plain label.
    push->setAccessibleName(withoutMnemonics(label));
    connect(push, &QPushButton::clicked, this, [this, button] { pressed_(button); });
    row->addWidget(push);
    buttons_.emplace_back(button, push);
    // The button whose value effectiveDefault chose becomes the default, and present gives it the
    // focus.
    if (button == preferred) {
      default_ = push;
      defaultValue_ = button;
    }
  }
  row->addStretch(1);
  default_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(row);
  // SetFixedSize keeps the dialog at its layout's size hint, so the user cannot resize it and
  // adjustSize in present gives its final size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageBoxDialog::present() {
  QWidget* over = parentWidget();
  // Window-modal blocks only the parent's window; with no parent, the whole program is blocked.
  setWindowModality(over != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  // The box is sized first, because the centring below uses width() and height().
  adjustSize();
  QRect area;
  if (over == nullptr)
    area = screen()->availableGeometry();
  else if (over->isWindow())
    area = over->frameGeometry();
  else
    area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
  move(area.center() - QPoint(width() / 2, height() / 2));
  if (windowTitle().isEmpty()) keepTitleEmpty(*this);
  show();
  // Shown without exec, so no nested event loop runs and the caller goes on at once.
  activateWindow();
  default_->setFocus(Qt::OtherFocusReason);
}

ui::MessageBoxInfo MessageBoxDialog::info() const {
  ui::MessageBoxInfo info;
  info.text = requestText_;
  for (const QString& line : text_->text().split(QLatin1Char('\n')))
    info.lines.push_back(stdText(line));
  info.caption = stdText(windowTitle());
  info.hasIcon = icon_ != nullptr && !icon_->pixmap().isNull();
  int focused = 0;
  for (const auto& [value, push] : buttons_) {
    info.buttons.push_back(value);
    // focused stays 0 when no button holds the focus.
    if (focusWidget() == push) focused = value;
  }
  info.defaultButton = ui::reportedDefault(defaultValue_, focused);
  info.onTop = (windowFlags() & Qt::WindowStaysOnTopHint) != 0;
  return info;
}

bool MessageBoxDialog::press(int button) {
  for (const auto& [value, push] : buttons_) {
    if (value == button) {
      // click() emits clicked, so pressed_ runs just as for a user's press.
      push->click();
      return true;
    }
  }
  return false;
}

void MessageBoxDialog::dismiss() {
  // QDialog turns Escape into reject(), which is empty here, and closeEvent ignores the close()
  // that follows, so the box stays on screen.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(this, &escape);
  close();
}

void MessageBoxDialog::reject() {}  // Escape: only a button ends the box

void MessageBoxDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
}

}  // namespace rt::qt
