/*
 * Builds the fixed-size splash panel and holds the printing check. The constructor installs
 * PrinterInstalled as the check, which setPrinterCheck can replace; checkPrinter runs it and keeps
 * a failure in printerMissing_ for later callers.
 */
#include "shell/SplashForm.h"

#include "platform/forms/Prompts.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A listed printer settles the answer at once. Otherwise a QPrinter switched to PDF output is
// asked whether it is valid, so a computer without printers can still pass.
bool PrinterInstalled() {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) return true;
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  return pdf.isValid();
}

TSplashForm::TSplashForm(QWidget* parent) : forms::Form(parent), printerCheck_(PrinterInstalled) {
  setObjectName("SplashForm");
  setCaption("Velmora");
  setSystemButtons(false);
  setPlacement(Placement::Centred);
  setFixedSize(186, 208);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  outer->addWidget(panel);

  auto* layout = new QVBoxLayout(panel);
  Image1 = new QLabel(panel);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(164, 114);
  Image1->setAttribute(Qt::WA_TranslucentBackground);
  layout->addWidget(Image1, 0, Qt::AlignHCenter);

  Label1 = new QLabel(u"Velmora"_s, panel);
  Label1->setObjectName("Label1");
  QFont font(u"Times New Roman"_s);
  font.setPixelSize(19);
  font.setBold(true);
  Label1->setFont(font);
  Label1->setStyleSheet("color: purple;");
  layout->addWidget(Label1, 0, Qt::AlignHCenter);

  auto* bevel = new QFrame(panel);
  bevel->setObjectName("Bevel1");
  bevel->setFrameStyle(QFrame::HLine | QFrame::Raised);
  layout->addWidget(bevel);

  Label2 = new QLabel(u"sto Caricando..."_s, panel);
  Label2->setObjectName("Label2");
  layout->addWidget(Label2, 0, Qt::AlignHCenter);
}

bool TSplashForm::checkPrinter() {
  // A failure is final: later calls skip the check, show the message again and return false, even
  // after setPrinterCheck. An empty check counts as passed, since calling it would throw.
  if (!printerMissing_ && (!printerCheck_ || printerCheck_())) return true;
  // Set ahead of the message, so code running while it is open already sees the failure.
  printerMissing_ = true;
  forms::showMessage(QStringLiteral("Attenzione per poter utilizzare il programma Velmora è nessario che ci sia "
                                    "installata almeno una stampante sul computer corrente!!"),
                     u"Messaggio di avviso!!"_s);
  return false;
}
