#pragma once
// The splash window shown while the program creates its windows, with its
// check that the computer can print, run once the splash is on the screen and
// before any other window is created.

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
  // Runs the printer check; when it finds none, tells the user (the program
  // then ends) and returns false.
  bool checkPrinter();
  // The check found no printer and told the user: the program ends.
  bool printerMissing() const { return printerMissing_; }

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;

 private:
  std::function<bool()> printerCheck_;
  bool printerMissing_ = false;
};

// True when the computer can print: the system lists a printer, or the
// built-in PDF output (every workstation's print-to-PDF printer) works.
bool PrinterInstalled();

inline forms::Global<TSplashForm> SplashForm;
