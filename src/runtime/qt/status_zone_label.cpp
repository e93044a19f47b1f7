/*
 * Keeps the zone's whole text and refits what it shows whenever the text or the zone's width
 * changes.
 */
#include "runtime/qt/status_zone_label.h"

#include <QFontMetrics>

namespace rt::qt {

StatusZoneLabel::StatusZoneLabel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void StatusZoneLabel::setWholeText(const QString& text) {
  whole_ = text;
  fit();
}

void StatusZoneLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void StatusZoneLabel::fit() {
  const QString shown =
      fontMetrics().elidedText(whole_, Qt::ElideRight, contentsRect().width() - 2 * margin());
  // Sets the label only when the cut differs, so a fit that cuts the same changes nothing.
  if (shown != text()) setText(shown);
}

}  // namespace rt::qt
