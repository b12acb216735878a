#pragma once
// The splash window shown while the program creates its windows, with its
// check that the computer has a printer.

#include "platform/forms/Form.h"

#include <functional>

class QLabel;

class TSplashForm : public forms::Form {
  Q_OBJECT
 public:
  explicit TSplashForm(QWidget* parent = nullptr);

  // Whether a printer is installed; the system's list of printers unless a
  // test puts another answer in its place.
  void setPrinterCheck(std::function<bool()> check) { printerCheck_ = std::move(check); }
  // The activation found no printer and told the user: the program ends.
  bool printerMissing() const { return printerMissing_; }

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;

 protected:
  void FormActivate() override;

 private:
  std::function<bool()> printerCheck_;
  bool printerMissing_ = false;
};

// True when the system lists at least one printer.
bool PrinterInstalled();

inline forms::Global<TSplashForm> SplashForm;
