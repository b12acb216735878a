// creaarchivio FOLDER: creates a fresh "archivio.mdb" with its workgroup file
// "ruv.mdw" in the folder. Exit status 0 when created, 1 for a wrong command
// line, 2 when the folder already has an archive, 3 when creation failed.
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "Uso: creaarchivio CARTELLA\n");
    return 1;
  }
  try {
    const QString path = schema::createArchive(args.at(1));
    std::printf("Archivio creato: %s\n", qPrintable(path));
    return 0;
  } catch (const schema::ArchiveExists& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 2;
  } catch (const archive::ArchiveError& e) {
    std::fprintf(stderr, "Creazione dell'archivio non riuscita: %s\n", qPrintable(e.message()));
    if (!e.statement().isEmpty()) std::fprintf(stderr, "Istruzione: %s\n", qPrintable(e.statement()));
    return 3;
  }
}
