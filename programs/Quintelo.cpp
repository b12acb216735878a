// The e-invoice editor, started by Velmora as "Quintelo 4".
#include "einvoiceeditor/Program.h"
#include "platform/forms/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::prepareApplication(QStringLiteral("Quintelo"));
  return quintelo::RunQuintelo(QApplication::arguments());
}
