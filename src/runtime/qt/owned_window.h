#pragma once
// A separate top-level program window owned by the frame: it stays with the
// frame but is not inside it and is not in the frame's window list. The
// top-level widget is the client area itself.

#include "runtime/qt/layer_window.h"

namespace rt::qt {

class OwnedWindow final : public LayerWindow {
  Q_OBJECT

 public:
  // owner: the frame's widget, or null for a window owned by nothing.
  OwnedWindow(const ui::WindowDefinition& definition, const Ties& ties, QWidget* owner,
              const ui::WindowSources& sources);
  ~OwnedWindow() override;

  QWidget& window() const override { return *widget_; }
  void activate() override;

 protected:
  QRect clientRect() const override;
  void placeClient(const QRect& rect) override;
  bool positionKnown() const override;
  void resizeClient(const QSize& size) override;

 private:
  QWidget* widget_;
  const bool fixedSize_;
};

}  // namespace rt::qt
