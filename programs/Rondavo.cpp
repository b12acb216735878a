/*
 * Sets up the forms layer, then lets the publisher's run decide the exit code.
 */
#include "platform/forms/Application.h"
#include "publisher/PublisherWindows.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::prepareApplication(QStringLiteral("Rondavo"));
  return publisher::RunRondavo();
}
