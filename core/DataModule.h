#pragma once
// The data module of the main program: the one connection to the archive and
// the shared queries that every window filters, requeries, edits and posts
// (the next window sees the result), each with its data source; the default
// filters, the bank of a document's instalments, the memo display text, the
// picture dialogs, the document icons and the print hand-off.
//
// The module is a window that is never shown in normal use. Its queries are
// closed at creation; the main window opens them when it connects.
//
//   form_DB->Table7->setFilter(...);
//   core::ReportNumber = 8;
//   form_DB->Button2Click();

#include "core/PrintHandoff.h"
#include "core/ReportCatalogue.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QPlainTextEdit;
class QPushButton;
namespace forms {
class DataSource;
}

// What a shared query's default text selects.
enum class SharedQueryGroup {
  WholeTable,  // every row its condition lets through
  OneRow,      // "top 1": the field list and at most one row
  View,        // joins, picker texts and distinct lists
};

// A picture open or save dialog as the module sets it up once.
struct PictureDialog {
  forms::FileDialogKind kind = forms::FileDialogKind::OpenPicture;
  QString Title;
  QString DefaultExt;
  QString Filter;  // "description|pattern|description|pattern"
  bool HideReadOnly = false;
  bool FileMustExist = false;

  // The chosen path, "" when cancelled.
  QString Execute(const QString& startFolder = {}, const QString& fileName = {}) const;
};

// The document icons (40 x 40) that the document editors' page tabs and tool
// bars take by index.
class DocumentIcons {
 public:
  static constexpr int kSize = 40;
  static constexpr int kCount = 16;
  // The icon of an index; every index has one (indexes repeat after kCount).
  QIcon icon(int index) const;
};

// The boxes of the accounting print dialogs that some report kinds read;
// each dialog writes its own before it calls the print hand-off.
struct PrintDialogInputs {
  core::CashBookPrintDialog frmPrimaNotaStampaBanca;
  core::CashBookPrintDialog frmPrimaNotaStampaMese;
  core::SituationPrintDialog frmStampaPrimaNotaSituazioneClienti;
  core::SituationPrintDialog frmStampaPrimaNotaSituazioneFornitori;
};

class Tform_DB : public forms::Form {
  Q_OBJECT
 public:
  explicit Tform_DB(QWidget* parent = nullptr);
  ~Tform_DB() override;

  // One shared query with its data source and default SQL text.
  struct SharedQuery {
    QString name;
    QString sourceName;
    SharedQueryGroup group = SharedQueryGroup::WholeTable;
    QStringList defaultSql;
    archive::Query* query = nullptr;
    forms::DataSource* source = nullptr;
  };
  // All of them, in catalogue order.
  const QList<SharedQuery>& sharedQueries() const { return shared_; }
  // By query name ("Table7"); nullptr when there is none.
  const SharedQuery* sharedQuery(const QString& name) const;
  // The default SQL text of a shared query by name; empty when there is none.
  static QStringList DefaultSql(const QString& queryName);
  static int SharedQueryCount();

  // "Filtri": the default filters of the shared queries.
  void cmdFiltriClick();
  // "crea testo": the print hand-off of the request in the program-wide
  // state (ReportNumber, ExportMode, ExportFileName) with the current rows
  // of the shared queries. Throws what the hand-off throws.
  core::HandoffResult Button2Click();
  // What the report kinds read now.
  core::ReportInputs CurrentReportInputs();

  // Sets the bank of every instalment of one document and requeries
  // TableFatturaScadenze.
  void UpdateDueDatesBank(int bankId, int documentId);

  // Display text of memo fields in grids: the first 100 characters.
  // query->setDisplayTextHandler("Descrizione", &Tform_DB::ConvertiMemo);
  static QString ConvertiMemo(const QVariant& value);

  archive::Connection* Connessione = nullptr;

  QPushButton* cmdFiltri = nullptr;
  QPushButton* Button2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  DocumentIcons lstIconeDocumenti;
  PictureDialog OpenPictureDialog;
  PictureDialog SavePictureDialog;

  // Where the print hand-off finds the report printer (the programs'
  // folder; tests put a stand-in elsewhere).
  core::ReportPrinterLaunch PrinterLaunch;
  PrintDialogInputs PrintDialogs;

  // The shared queries (Table7, Source7, ...), each with its data source.
#define VELMORA_SHARED_QUERY(queryMember, sourceMember, group, ...) \
  archive::Query* queryMember = nullptr;                             \
  forms::DataSource* sourceMember = nullptr;
#include "core/SharedQueries.def"
#undef VELMORA_SHARED_QUERY

 protected:
  // Computer name, picture dialogs, program drive.
  void FormCreate() override;

 private:
  std::unique_ptr<archive::Connection> connection_;
  QList<SharedQuery> shared_;
};

// The first three characters of the program's full path (drive letter, colon
// and separator; two backslashes and a letter on a network path).
QString ProgramDriveOf(const QString& programPath);

inline forms::Global<Tform_DB> form_DB;
