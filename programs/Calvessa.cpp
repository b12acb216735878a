/*
 * Hands the monthly check its command-line arguments without the program name, which mid(1) drops.
 */
#include "monthlycheck/CheckWindow.h"
#include "platform/forms/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::prepareApplication(QStringLiteral("Calvessa"));
  return monthlycheck::RunCalvessa(QApplication::arguments().mid(1));
}
