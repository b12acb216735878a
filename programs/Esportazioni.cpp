// Not built yet: says so in one line and ends.
#include "platform/forms/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::prepareApplication(QStringLiteral("Esportazioni"));
  return forms::showProgramNotAvailable(QStringLiteral("Esportazioni"));
}
