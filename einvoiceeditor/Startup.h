#pragma once
// The first activation of the e-invoice editor: where the two archives are
// ("percorso.txt" of the programs' folder), the help file, the two
// connections (the editor's own archive "archivioPa.mdb" made beside the
// main archive when missing; the main archive opened for reading only), the
// one-shot upgrade script "SQLAggio_sem.sql", the files of an export left
// midway finished, and the opening of the data module's queries.
//
// Plain logic on the data module: the main window runs it once and shows
// what fails.

#include <QString>

namespace quintelo {

class Tform_DB;

class InvoiceStartup {
 public:
  explicit InvoiceStartup(Tform_DB& db) : db_(db) {}

  // The steps in order; the first error stops them and reaches the caller.
  void run();

  // The archive paths from "percorso.txt"; a missing or blank file gives the
  // programs' folder, silently, and is not written.
  void locateArchives();
  // The help file's path, with the message "File di Help non Trovato" when
  // it is missing; the start goes on.
  void locateHelpFile();
  // Both connections opened with the deployment's workgroup login: the
  // editor's archive first (made when missing), then the main archive, which
  // the connection then refuses to write.
  void connectArchives();
  // "SQLAggio_sem.sql" of the archives' folder run on the editor's archive
  // by the suite's upgrade-script runner, the connection opened again after
  // it ran.
  void runUpgradeScript();
  // The files of a body's export that this workstation left midway: put in
  // place when the body's mark committed, removed when it never did (a file
  // that cannot take its name is told; it does at the next start).
  void finishStagedFiles();

  QString invoiceConnectionString() const { return invoiceConnectionString_; }
  QString mainConnectionString() const { return mainConnectionString_; }

 private:
  Tform_DB& db_;
  QString invoiceConnectionString_;
  QString mainConnectionString_;
};

}  // namespace quintelo
