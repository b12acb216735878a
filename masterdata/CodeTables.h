#pragma once
// The simple code tables, one description per row, picked by other forms
// through lookups: colours (Colori, shared query TableColori), units of
// measure (UnitaMisura, TableUnitaMisura), file categories (CategoriaFiles,
// TableCategoriaFiles), each with a list and a record form, and the goods
// appearance of invoices (FatturaAspetto, TableAspetto) with its single
// editor. Other forms add a code on the spot through the lists'
// spdInserisciClick() and the editor's Button4Click(); on return the new
// row is current in the shared query. The list and record forms of a
// table of one description per row are shared with the other such tables.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;
class QPushButton;

// ---- the forms of a table of one description per row ----

// A further text field of such a table beside its description: its record
// box and grid column, and a filter box of the list.
struct ExtraField {
  QString field;  // "" none
  QString label;
  int width = 200;
  QString boxName;
  QString boxLabel;
};

struct DescriptionRecordSetup {
  archive::Query* query = nullptr;
  forms::DataSource* source = nullptr;
  QString name;
  QString caption;
  int helpContext = 0;
  QString missing = QStringLiteral("Attenzione manca la Descrizione");
  QString errorCaption = QStringLiteral("Messaggio di Errore");
  // Enter, Down and Up move on from the box.
  bool keyNavigation = true;
  // The title bar has its buttons (help).
  bool titleBarButtons = false;
  ExtraField extra;
  // "Aiuto" on the tool bar.
  bool helpButton = false;
};

// The record: the description DBEdit2 (required) and the further field
// DBEdit3, with "Aiuto" only when the setup asks.
class DescriptionRecordForm : public MasterRecordForm {
  Q_OBJECT
 public:
  explicit DescriptionRecordForm(const DescriptionRecordSetup& setup);
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;

 protected:
  void FormShow() override;
};

// The list setup of such a table: no title-click sort; "Aggiungi" keeps the
// box text and posts the row with a blank description that the record
// shows empty.
ListSetup CodeListSetup(archive::Query* query, forms::DataSource* source, const QString& deleteQuestion);

struct DescriptionListSetup {
  ListSetup list;
  QString name;
  QString caption;
  int helpContext = 0;
  int width = 500;  // of the description column
  QString searchLabel = QStringLiteral("Ricerca Per Descrizione");
  bool keyNavigation = true;
  ExtraField extra;
};

// The list: the filter box Edit1 on the description (and one on the
// further field), the grid of the description (and the further field).
class DescriptionListForm : public MasterListForm {
  Q_OBJECT
 public:
  QLineEdit* Edit1 = nullptr;

 protected:
  explicit DescriptionListForm(const DescriptionListSetup& setup);
  QLineEdit* extraBox = nullptr;
};

// ---- the code tables ----

class TfrmColoriDett : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmColoriDett();
};

class TfrmGrigliaColori : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaColori();

  // "Aggiungi" on the colours as they stand in the archive now.
  void spdInserisciClick() override;

 protected:
  MasterRecordForm& recordForm() override;
};

class TfrmUnitaMisura : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmUnitaMisura();
};

class TfrmGrigliaUnitaMisura : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaUnitaMisura();

 protected:
  MasterRecordForm& recordForm() override;
};

class TfrmCategorieFilesDettaglio : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmCategorieFilesDettaglio();
};

class TfrmGrigliaCategorieFiles : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaCategorieFiles();

 protected:
  MasterRecordForm& recordForm() override;
};

// The goods-appearance editor: one row at a time, moved through with the
// navigator, stored with the save button; no modified flag.
class TfrmAspetto : public forms::Form {
  Q_OBJECT
 public:
  TfrmAspetto();

  QToolButton* spdIndietro = nullptr;
  forms::DbNavigator* DBNavigator2 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* bitSalva = nullptr;

  // "-": the current row deleted after Yes.
  void Button3Click();
  // "+", also run by the invoice forms: the row on screen stored, then a
  // new empty row shown, not yet stored.
  void Button4Click();
  // The row on screen stored (a new one receives its Id) when it has a
  // description.
  void bitSalvaClick();
  void spdIndietroClick();

 protected:
  // Closed after a refused save: the row it held goes with the window.
  void FormClose() override;
};

inline forms::Global<TfrmColoriDett> frmColoriDett;
inline forms::Global<TfrmGrigliaColori> frmGrigliaColori;
inline forms::Global<TfrmUnitaMisura> frmUnitaMisura;
inline forms::Global<TfrmGrigliaUnitaMisura> frmGrigliaUnitaMisura;
inline forms::Global<TfrmCategorieFilesDettaglio> frmCategorieFilesDettaglio;
inline forms::Global<TfrmGrigliaCategorieFiles> frmGrigliaCategorieFiles;
inline forms::Global<TfrmAspetto> frmAspetto;
