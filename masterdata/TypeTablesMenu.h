#pragma once
// The menu of type tables: one button per small type or category table of
// the suite, each opening that table's list modally on the whole table.
// The lists that other libraries keep (vehicle kinds "frmVeicoli", vehicle
// cost types "frmGrigliaTipologiaCostiVetture", staff cost types
// "frmGrigliaTipologieCostiPersonale", document types
// "frmGrigliaTipoDocumenti", staff deadline types
// "frmGrigliaTipologieScadenzePersonale", staff categories
// "frmGrigliaCategoriePersonale", anomaly types "frmGrigliaTipologiaAnomalie")
// are opened by name through the window registry; the calendar entry types
// are here as a description list over their shared query with a filter box
// Edit1 on Descrizione and a record form of its own.

#include "masterdata/CodeTables.h"

#include <memory>

class QPushButton;

// A type table: where its rows are and what its windows show.
struct TypeTable {
  archive::Query* query = nullptr;
  forms::DataSource* source = nullptr;
  QString listName;  // object name of the list
  QString caption;
  QString searchLabel = QStringLiteral("Ricerca Per Descrizione");
  int width = 500;  // of the description column
  ExtraField extra;
  int helpContext = 0;  // of both forms; the record has "Aiuto" when there is one
  QString deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il record ?");
  QString recordCaption;  // the list's caption when empty
  QString errorCaption = QStringLiteral("Messaggio di Errore");
};

// The list of a type table, with its record form living with it.
class TypeTableList : public DescriptionListForm {
  Q_OBJECT
 public:
  DescriptionRecordForm& record() const { return *record_; }

 protected:
  explicit TypeTableList(const TypeTable& table);
  MasterRecordForm& recordForm() override;

 private:
  std::unique_ptr<DescriptionRecordForm> record_;
};

class TfrmGrigliaTipologieCalendario : public TypeTableList {
  Q_OBJECT
 public:
  TfrmGrigliaTipologieCalendario();
};

inline forms::Global<TfrmGrigliaTipologieCalendario> frmGrigliaTipologieCalendario;

// The menu, shown modelessly by the main window.
class TfrmArchivioTipologie : public forms::Form {
  Q_OBJECT
 public:
  TfrmArchivioTipologie();

  QToolButton* spdIndietro = nullptr;
  QPushButton* btnTipoCostiPersonale = nullptr;
  QPushButton* btnTipoCostiVetture = nullptr;
  QPushButton* btnVeicoli = nullptr;
  QPushButton* btnTipoDocumenti = nullptr;
  QPushButton* btnArchivioAnomalie = nullptr;
  QPushButton* btnTipoCalendario = nullptr;
  QPushButton* btnTipoScadenzePersonale = nullptr;
  QPushButton* btnCategorieClienti = nullptr;
  QPushButton* btnArchivioCategorieFiles = nullptr;
  QPushButton* btnCategorieFornitori = nullptr;
  QPushButton* btnCategoriePersonale = nullptr;
  QPushButton* btnIbroscaMittenti = nullptr;

  void btnTipoCostiPersonaleClick();
  void btnTipoCostiVettureClick();
  void btnVeicoliClick();
  void btnTipoDocumentiClick();
  void btnArchivioAnomalieClick();
  void btnTipoCalendarioClick();
  void btnTipoScadenzePersonaleClick();
  void btnCategorieClientiClick();
  void btnArchivioCategorieFilesClick();
  void btnCategorieFornitoriClick();
  void btnCategoriePersonaleClick();
  // The senders the Ibrosca partner file is priced by, with their groups.
  void btnIbroscaMittentiClick();
  void spdIndietroClick();
};

inline forms::Global<TfrmArchivioTipologie> frmArchivioTipologie;

// Opens a list from the menu on its whole table: the query's Filter emptied
// (and the list's boxes, when emptyBefore) before it is shown modally, and
// the Filter (and the boxes, when emptyAfter) emptied after it closes.
void OpenTypeList(MasterListForm& list, bool emptyBefore, bool emptyAfter);
