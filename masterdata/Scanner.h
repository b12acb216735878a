#pragma once
// The scanner client: one picture from a scanner or camera through SANE,
// for the company logo of the options and the scanned images of purchase
// documents. It starts SANE at the first use of the run, lets the user
// choose the device once per run when several are listed, opens the
// chosen device (the first listed when no choice was made), takes exactly
// one image and hands it back as a picture the caller owns. Its one
// message is of a device that stopped answering in the middle of a frame;
// every failure ends with no image.
//
//   if (!shell::Scanner::LoadSourceManager()) return;   // no SANE: nothing
//   const QImage picture = shell::Scanner::AcquireNative();
//   if (picture.isNull()) return;                        // cancelled or failed

#include "platform/forms/Form.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <chrono>

class QListWidget;
class QPushButton;

namespace shell {

class Scanner {
 public:
  // How long a device read without blocking may stay silent in the middle of
  // a frame before the scan ends with the message "Lo scanner non risponde
  // da 30 secondi: acquisizione annullata.". A device that offers only
  // blocking reads is waited for as long as it takes.
  static constexpr std::chrono::milliseconds kSilenceLimit{30000};
  // Starts SANE when it is not running yet; whether it runs. SANE reads its
  // configuration (SANE_CONFIG_DIR and the backends it lists) at this point.
  static bool LoadSourceManager();
  // One image from the device of this run, or a null image when there is
  // no device, the user cancelled the choice of device, or the scan failed
  // (a device sending more bytes than its frame announced is one that failed).
  // The first acquisition of a run offers the choice of device when SANE
  // lists more than one; later ones use the device of that choice.
  static QImage AcquireNative();
  // The names SANE lists ("test:0"); empty when SANE does not run.
  static QStringList Sources();
  // The device later acquisitions use ("" for the first listed).
  static QString DefaultSource();
  // Stops SANE and forgets the choice of this run; the next use starts it
  // again with the configuration of that moment (the end of the program,
  // and tests that change SANE's configuration). The bound on silence stays.
  static void Unload();
  // The bound on silence of the rest of the run (tests shorten it).
  static void SetSilenceLimit(std::chrono::milliseconds limit);
};

// The choice of device, shown modally by the first acquisition of a run
// when there are several: the device names, the default one selected.
class TfrmSceltaSorgente : public forms::Form {
  Q_OBJECT
 public:
  TfrmSceltaSorgente();

  void setSources(const QStringList& names, const QString& preselected);
  // The chosen name; "" when nothing is selected.
  QString chosen() const;

  QListWidget* lstSorgenti = nullptr;
  QPushButton* btnSeleziona = nullptr;
  QPushButton* btnAnnulla = nullptr;
};

inline forms::Global<TfrmSceltaSorgente> frmSceltaSorgente;

}  // namespace shell
