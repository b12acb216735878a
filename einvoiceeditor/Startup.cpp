/*
 * Prepares the editor's archives and paths in one fixed sequence, each step using what the earlier
 * ones left. The two archive paths, held outside the class, become the connection strings kept as
 * members, so the editor's connection can be opened again after an upgrade. A missing help file or
 * a staged file that cannot be placed is told and the start goes on, while a main archive that
 * does not open ends it.
 */
#include "einvoiceeditor/Startup.h"

#include "core/ArchiveNotOpened.h"
#include "core/Deployment.h"
#include "core/Errors.h"
#include "core/ProgramState.h"
#include "core/StagedFiles.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/FirmProgressive.h"
#include "einvoiceeditor/ProgramState.h"
#include "masterdata/Help.h"
#include "masterdata/UpgradeScript.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"
#include "schema/Schema.h"

#include <QFileInfo>

namespace quintelo {

void InvoiceStartup::run() {
  locateArchives();
  locateHelpFile();
  connectArchives();
  runUpgradeScript();
  // The earlier steps normally leave this connection open; it is opened here only if one of them
  // left it closed, as the next two steps work on it.
  if (!db_.Connessione->connected()) db_.Connessione->open(invoiceConnectionString_);
  finishStagedFiles();
  db_.OpenQueries();
}

void InvoiceStartup::finishStagedFiles() {
  // An archive without the staged-files table has nothing to finish.
  if (!core::HasStagedFilesTable(*db_.Connessione)) return;
  try {
    core::FinishStagedFiles(*db_.Connessione, core::ComputerName);
  } catch (const core::FileError& e) {
    // Only a file error is swallowed here, so the queries still open after it; an archive error
    // passes on to the caller of run().
    forms::showMessage(e.message() + u'\n' + core::kPlacedAtNextStartMessage, QString::fromUtf16(kProgramTitle));
  }
}

void InvoiceStartup::locateArchives() {
  const QString programs = core::ProgramsFolder();
  const core::ArchiveLocation location = core::ReadArchiveLocation(programs);
  MainArchivePath =
      location.present() ? location.archivePath : programs + QString::fromUtf16(core::kDefaultArchiveFileName);
  // Derived from the main archive's folder, so MainArchivePath must be set first.
  InvoiceArchivePath = core::ArchiveFolder(MainArchivePath) + QString::fromLatin1(schema::kInvoiceArchiveFileName);
}

void InvoiceStartup::locateHelpFile() {
  HelpFilePath = QFileInfo(core::ProgramsFolder() + QString::fromUtf16(kHelpFileName)).absoluteFilePath();
  if (!QFileInfo::exists(HelpFilePath))
    forms::showMessage(shell::MissingHelpFileMessage(HelpFilePath), QString::fromUtf16(kProgramTitle));
}

void InvoiceStartup::connectArchives() {
  const core::WorkgroupLogin login = core::ReadWorkgroupLogin(core::ProgramsFolder());
  invoiceConnectionString_ = core::BuildConnectionString(InvoiceArchivePath, login);
  mainConnectionString_ = core::BuildConnectionString(MainArchivePath, login);
  // The main archive first: without it the program has nothing to work on,
  // and its own archive is made only beside it.
  db_.connessioneVelmora->close();
  try {
    db_.connessioneVelmora->open(mainConnectionString_);
    schema::bringLayoutUpToDate(*db_.connessioneVelmora, mainConnectionString_);
  } catch (const archive::ArchiveError& e) {
    forms::showMessage(core::ArchiveNotOpenedMessage(MainArchivePath, e.message()), QString::fromUtf16(kProgramTitle));
    // Stops run() before the editor's archive could be created beside a main archive that did not
    // open.
    throw forms::Abort();
  }
  // Set after the layout step, which may have to write through this connection.
  db_.connessioneVelmora->setQueryOnly(true);
  // Must come before the open below; an existing archive is left as it is.
  if (!QFileInfo::exists(InvoiceArchivePath))
    schema::createInvoiceArchive(InvoiceArchivePath, invoiceConnectionString_);
  db_.Connessione->close();
  db_.Connessione->open(invoiceConnectionString_);
  // The firm's progressive counter is never behind what the bodies hold.
  try {
    RaiseFirmProgressiveToBodies();
  } catch (const archive::ArchiveError&) {
    // A main archive that refuses it now: the next draw counts the bodies.
  }
}

void InvoiceStartup::runUpgradeScript() {
  archive::Command command(*db_.Connessione);
  const QString script = core::ArchiveFolder(InvoiceArchivePath) + QString::fromUtf16(kUpgradeScriptFileName);
  // When the runner reports false, the connection stays open as it was.
  if (!shell::RunUpgradeScript(*db_.Connessione, command, script)) return;
  // The rest of the start-up sees the upgraded tables on a fresh connection.
  db_.Connessione->close();
  db_.Connessione->open(invoiceConnectionString_);
}

}  // namespace quintelo
