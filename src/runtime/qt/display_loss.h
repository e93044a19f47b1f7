#pragma once
// Ends lumo in order when its display goes away (the X server or the Wayland
// compositor ends, an ssh -X session drops). The toolkit then warns and ends
// the process itself, from the display thread, while the program's threads
// still run. Its warning passes through the message handler, where lumo
// takes over instead (on the display thread, which a thread of the
// toolkit's own hands it to): it says so in one line, lets the program close
// its windows as on a close of the frame, answers the program's threads
// without the toolkit until they have all ended, and exits with
// kDisplayLostStatus.

#include <QtGlobal>

#include "runtime/qt/display_queue.h"

namespace rt {
class ProgramRun;
}

namespace rt::qt {

class QtWindowLayer;

class DisplayLoss {
 public:
  // On the display thread, once the program runs; watches until destroyed.
  DisplayLoss(QtWindowLayer& layer, ProgramRun& run);
  ~DisplayLoss();
  DisplayLoss(const DisplayLoss&) = delete;
  DisplayLoss& operator=(const DisplayLoss&) = delete;

 private:
  // Ends the program from a thread of the toolkit's own: on the display
  // thread, between the tasks handed to it.
  class TakeOver final : public DisplayTask {
   public:
    explicit TakeOver(DisplayLoss& owner) : owner_(owner) {}
    void run() override;

   private:
    DisplayLoss& owner_;
  };

  static void handleMessage(QtMsgType type, const QMessageLogContext& context,
                            const QString& message);
  // On the display thread, once.
  [[noreturn]] void endProgram();

  QtWindowLayer& layer_;
  ProgramRun& run_;
  TakeOver takeOver_{*this};
};

}  // namespace rt::qt
