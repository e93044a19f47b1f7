#pragma once
// One zone of the frame's status bar: its text on one line, cut with "…"
// where the zone is too narrow for it, so that what a screen reader reads
// (the label's text) is what the eye sees. The whole text stays with the
// zone, and its tooltip may say it at length.

#include <QLabel>
#include <QString>

namespace rt::qt {

class StatusZoneLabel final : public QLabel {
 public:
  explicit StatusZoneLabel(QWidget* parent);

  void setWholeText(const QString& text);
  const QString& wholeText() const { return whole_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();  // shows as much of the whole text as the zone has room for

  QString whole_;
};

}  // namespace rt::qt
