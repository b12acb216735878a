// creaarchivio FOLDER: creates a fresh "archivio.mdb" with its workgroup file
// "ruv.mdw" in the folder, and "percorso.txt" naming that archive when the
// folder has none (or a blank one), so that the programs of a programs'
// folder made so find their archive. "--help" (or "-h") prints the use; any other word
// starting with "-" is an unknown option, and "--" lets a folder named so
// follow. Exit status 0 when created or helped, 1 for a wrong command line,
// 2 when the folder already has an archive, 3 when creation failed.
#include "core/Deployment.h"
#include "core/Errors.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

constexpr const char* kUse =
    "Uso: creaarchivio [--] CARTELLA\n"
    "Crea nella cartella un archivio nuovo (archivio.mdb) con il suo file di gruppo di lavoro (ruv.mdw).\n"
    "  -h, --help  mostra questo aiuto\n"
    "  --          quel che segue è la cartella, anche se comincia con \"-\"\n";

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() == 1 && (args.front() == u"--help" || args.front() == u"-h")) {
    std::printf("%s", kUse);
    return 0;
  }
  const bool separated = !args.isEmpty() && args.front() == u"--";
  if (separated) args.removeFirst();
  if (args.size() != 1 || (!separated && args.front().startsWith(u'-'))) {
    if (args.size() == 1) std::fprintf(stderr, "Opzione sconosciuta: %s\n", qPrintable(args.front()));
    std::fprintf(stderr, "%s", kUse);
    return 1;
  }
  try {
    const QString path = schema::createArchive(args.front());
    std::printf("Archivio creato: %s\n", qPrintable(path));
    const QString folder = QFileInfo(path).absolutePath();
    try {
      if (!core::ReadArchiveLocation(folder).present())
        core::WriteArchiveLocation(QFileInfo(path).absoluteFilePath(), folder);
    } catch (const core::FileError& e) {
      std::fprintf(stderr, "%s\n", qPrintable(e.message()));
      return 3;
    }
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
