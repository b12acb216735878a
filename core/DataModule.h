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
#include "platform/forms/DataSource.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QPlainTextEdit;
class QPushButton;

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

  // Whole tables.
  archive::Query* Table5 = nullptr;
  forms::DataSource* Source5 = nullptr;
  archive::Query* Table9 = nullptr;
  forms::DataSource* Source9 = nullptr;
  archive::Query* Table12 = nullptr;
  forms::DataSource* Source12 = nullptr;
  archive::Query* Table7 = nullptr;
  forms::DataSource* Source7 = nullptr;
  archive::Query* Table8 = nullptr;
  forms::DataSource* Source8 = nullptr;
  archive::Query* Table3 = nullptr;
  forms::DataSource* Source3 = nullptr;
  archive::Query* Table16 = nullptr;
  forms::DataSource* Source16 = nullptr;
  archive::Query* TableIva = nullptr;
  forms::DataSource* SourceIva = nullptr;
  archive::Query* TableOpzioni = nullptr;
  forms::DataSource* SourceOpzioni = nullptr;
  archive::Query* TableNotaCredito = nullptr;
  forms::DataSource* SourceNotaCredito = nullptr;
  archive::Query* TableModPaga = nullptr;
  forms::DataSource* SourceModPaga = nullptr;
  archive::Query* TablePersonale = nullptr;
  forms::DataSource* SourcePersonale = nullptr;
  archive::Query* TableTempEtichette = nullptr;
  forms::DataSource* SourceTempEtichette = nullptr;
  archive::Query* TableVettore = nullptr;
  forms::DataSource* SourceVettore = nullptr;
  archive::Query* TableProvince = nullptr;
  forms::DataSource* SourceProvince = nullptr;
  archive::Query* TableRegioni = nullptr;
  forms::DataSource* SourceRegioni = nullptr;
  archive::Query* TableModelli = nullptr;
  forms::DataSource* SourceModelli = nullptr;
  archive::Query* TableMovimentiCaricoTestata = nullptr;
  forms::DataSource* SourceMovimentiCaricoTestata = nullptr;
  archive::Query* TablePorto = nullptr;
  forms::DataSource* SourcePorto = nullptr;
  archive::Query* TableAspetto = nullptr;
  forms::DataSource* SourceAspetto = nullptr;
  archive::Query* TableCategoriaClienti = nullptr;
  forms::DataSource* SourceCategoriaClienti = nullptr;
  archive::Query* TableCategorieFornitori = nullptr;
  forms::DataSource* SourceCategoriaFornitori = nullptr;
  archive::Query* TablePersonalizzazioni = nullptr;
  forms::DataSource* SourcePersonalizzazioni = nullptr;
  archive::Query* TableSerieFatturazione = nullptr;
  forms::DataSource* SourceSerieFatturazione = nullptr;
  archive::Query* TableVetture = nullptr;
  forms::DataSource* SourceVetture = nullptr;
  archive::Query* TableColori = nullptr;
  forms::DataSource* SourceColori = nullptr;
  archive::Query* TableVeicoli = nullptr;
  forms::DataSource* SourceVeicoli = nullptr;
  archive::Query* TableUnitaMisura = nullptr;
  forms::DataSource* SourceUnitaMisura = nullptr;
  archive::Query* TableNazioni = nullptr;
  forms::DataSource* SourceNazioni = nullptr;
  archive::Query* TableTipoDocumenti = nullptr;
  forms::DataSource* SourceTipoDocumenti = nullptr;
  archive::Query* TableContabilitaClassi = nullptr;
  forms::DataSource* SourceContabilitaClassi = nullptr;
  archive::Query* TableTempStampa = nullptr;
  forms::DataSource* SourceTempStampa = nullptr;
  archive::Query* TableGriglie = nullptr;
  forms::DataSource* SourceGriglie = nullptr;
  archive::Query* TableCarburanti = nullptr;
  forms::DataSource* SourceCarburanti = nullptr;
  archive::Query* TableTipologiaCostiVetture = nullptr;
  forms::DataSource* SourceTipologiaCostiVetture = nullptr;
  archive::Query* TableTipologiaBancali = nullptr;
  forms::DataSource* SourceTipologiaBancali = nullptr;
  archive::Query* TableTipologiaDestinazione = nullptr;
  forms::DataSource* SourceTipologiaDestinazione = nullptr;
  archive::Query* TableTipologiaPagamenti = nullptr;
  forms::DataSource* SourceTipologiaPagamenti = nullptr;
  archive::Query* TableTipologieGiacenze = nullptr;
  forms::DataSource* SourceTipologieGiacenze = nullptr;
  archive::Query* TableTipologiaConsegne = nullptr;
  forms::DataSource* SourceTipologiaConsegne = nullptr;
  archive::Query* TableGiorniSettimana = nullptr;
  forms::DataSource* SourceGiorniSettimana = nullptr;
  archive::Query* TableTipologiaAnomalie = nullptr;
  forms::DataSource* SourceTipologiaAnomalie = nullptr;
  archive::Query* TableDistinteUscita = nullptr;
  forms::DataSource* SourceDistinteUscita = nullptr;
  archive::Query* TableCategoriaFiles = nullptr;
  forms::DataSource* SourceCategoriaFiles = nullptr;
  archive::Query* TableBuoni = nullptr;
  forms::DataSource* SourceBuoni = nullptr;
  archive::Query* TableNotaCreditoFornitore = nullptr;
  forms::DataSource* SourceNotaCreditoFornitore = nullptr;
  archive::Query* TableStatiConsegna = nullptr;
  forms::DataSource* SourceStatiConsegna = nullptr;
  archive::Query* TableTipologiaCostiPersonale = nullptr;
  forms::DataSource* SourceTipologiaCostiPersonale = nullptr;
  archive::Query* TableRifornimenti = nullptr;
  forms::DataSource* SourceRifornimenti = nullptr;
  archive::Query* TableCategoriePersonale = nullptr;
  forms::DataSource* SourceCategoriePersonale = nullptr;
  archive::Query* TableCisterne = nullptr;
  forms::DataSource* SourceCisterne = nullptr;
  archive::Query* TableTipoEsportazioniCrystalReport = nullptr;
  forms::DataSource* SourceTipoEsportazioniCrystalReport = nullptr;
  archive::Query* TableCalendario = nullptr;
  forms::DataSource* SourceCalendario = nullptr;
  archive::Query* TableTipologiaCalendario = nullptr;
  forms::DataSource* SourceTipologiaCalendario = nullptr;
  archive::Query* TableTipologiaScadenzePersonale = nullptr;
  forms::DataSource* SourceTipologiaScadenzePersonale = nullptr;
  archive::Query* TableTipoPrimaNota = nullptr;
  forms::DataSource* SourceTipoPrimaNota = nullptr;
  archive::Query* TableEsportazioni = nullptr;
  forms::DataSource* SourceEsportazioni = nullptr;
  archive::Query* TableContabilitaChiusuraIvaTrimestre = nullptr;
  forms::DataSource* SourceContabilitaChiusuraIvaTrimestre = nullptr;
  archive::Query* TableContabilitaTrimestri = nullptr;
  forms::DataSource* SourceContabilitaTrimestri = nullptr;
  archive::Query* TableMesi = nullptr;
  forms::DataSource* SourceMesi = nullptr;
  archive::Query* TablePa_ModPagamento = nullptr;
  forms::DataSource* SourcePa_ModPagamento = nullptr;
  archive::Query* TablePa_Natura = nullptr;
  forms::DataSource* SourcePa_Natura = nullptr;
  archive::Query* TableContabilitaChiusuraIvaMensile = nullptr;
  forms::DataSource* SourceContabilitaChiusuraIvaMensile = nullptr;
  archive::Query* TableErroriScartoFatturazioneElettronica = nullptr;
  forms::DataSource* SourceErroriScartoFatturazioneElettronica = nullptr;
  archive::Query* TableAvvisi = nullptr;
  forms::DataSource* SourceAvvisi = nullptr;
  archive::Query* TablePadroncini = nullptr;
  forms::DataSource* SourcePadroncini = nullptr;
  archive::Query* TableOpzioniClientiSpeciali = nullptr;
  forms::DataSource* SourceOpzioniClientiSpeciali = nullptr;
  archive::Query* TableZone = nullptr;
  forms::DataSource* SourceZone = nullptr;

  // One-row queries: their forms set their own SQL or filter before use.
  archive::Query* Table2 = nullptr;
  forms::DataSource* Source2 = nullptr;
  archive::Query* Table11 = nullptr;
  forms::DataSource* Source11 = nullptr;
  archive::Query* Table4 = nullptr;
  forms::DataSource* Source4 = nullptr;
  archive::Query* TableNCRighe = nullptr;
  forms::DataSource* SourceNCRighe = nullptr;
  archive::Query* TableFatturaScadenze = nullptr;
  forms::DataSource* SourceFatturaScadenze = nullptr;
  archive::Query* TableMovimentiCarico = nullptr;
  forms::DataSource* SourceMovimentiCarico = nullptr;
  archive::Query* TableVettureSchede = nullptr;
  forms::DataSource* SourceVettureSchede = nullptr;
  archive::Query* TableVettureScadenze = nullptr;
  forms::DataSource* SourceVettureScadenze = nullptr;
  archive::Query* TableContabilitaConti = nullptr;
  forms::DataSource* SourceContabilitaConti = nullptr;
  archive::Query* TableContabilitaRaggruppamenti = nullptr;
  forms::DataSource* SourceContabilitRaggruppamenti = nullptr;
  archive::Query* TableTrovaFattura = nullptr;
  forms::DataSource* SourceTrovaFattura = nullptr;
  archive::Query* TableIndirizziItalia = nullptr;
  forms::DataSource* SourceIndirizziItalia = nullptr;
  archive::Query* TableVettureCosti = nullptr;
  forms::DataSource* SourceVettureCosti = nullptr;
  archive::Query* TableVettureCarburante = nullptr;
  forms::DataSource* SourceVettureCarburante = nullptr;
  archive::Query* TableTariffe = nullptr;
  forms::DataSource* SourceTariffe = nullptr;
  archive::Query* TableCausaliGiacenze = nullptr;
  forms::DataSource* SourceCausaliGiacenze = nullptr;
  archive::Query* TableBorderau = nullptr;
  forms::DataSource* SourceBorderau = nullptr;
  archive::Query* TableSpedizioni = nullptr;
  forms::DataSource* SourceSpedizioni = nullptr;
  archive::Query* TableGiacenze = nullptr;
  forms::DataSource* SourceGiacenze = nullptr;
  archive::Query* TableAnomalie = nullptr;
  forms::DataSource* SourceAnomalie = nullptr;
  archive::Query* TableSpedizioniPagamenti = nullptr;
  forms::DataSource* SourceSpedizioniPagamenti = nullptr;
  archive::Query* TableSpedizioniFiles = nullptr;
  forms::DataSource* SourceSpedizioniFiles = nullptr;
  archive::Query* TableFatturaBorderau = nullptr;
  forms::DataSource* SourceFatturaBorderau = nullptr;
  archive::Query* TableFatturaDettaglio_Righe = nullptr;
  forms::DataSource* SourceFatturaDettaglio_Righe = nullptr;
  archive::Query* TableRimesseTestata = nullptr;
  forms::DataSource* SourceRimesseTestata = nullptr;
  archive::Query* TableNotaCreditoRigheFornitori = nullptr;
  forms::DataSource* SourceNotaCreditoRigheFornitori = nullptr;
  archive::Query* TableDistinteResiRighe = nullptr;
  forms::DataSource* SourceDistinteResiRighe = nullptr;
  archive::Query* TableDistinteResiTestata = nullptr;
  forms::DataSource* SourceDistinteResiTestata = nullptr;
  archive::Query* TableTempBilancio = nullptr;
  forms::DataSource* SourceTempBilancio = nullptr;
  archive::Query* TablePersonaleScadenze = nullptr;
  forms::DataSource* SourcePersonaleScadenze = nullptr;
  archive::Query* TablePersonaleCosti = nullptr;
  forms::DataSource* SourcePersonaleCosti = nullptr;
  archive::Query* TableCisterneCarico = nullptr;
  forms::DataSource* SourceCisterneCarico = nullptr;
  archive::Query* TablePersonaleStipendi = nullptr;
  forms::DataSource* SourcePersonaleStipendi = nullptr;
  archive::Query* TableContabilitaChiusuraIvaTrimestreRighe = nullptr;
  forms::DataSource* SourceContabilitaChiusuraIvaTrimestreRighe = nullptr;
  archive::Query* TableContabilitaChiusuraIvaTrimestreRigheNonSoggetta = nullptr;
  forms::DataSource* SourceContabilitaChiusuraIvaTrimestreRigheNonSoggetta = nullptr;
  archive::Query* TableOrdiniClienti = nullptr;
  forms::DataSource* SourceOrdiniClienti = nullptr;
  archive::Query* TableContabilitaChiusuraIvaMensileRighe = nullptr;
  forms::DataSource* SourceContabilitaChiusuraIvaMensileRighe = nullptr;
  archive::Query* TableContabilitaChiusuraIvaMensileRigheNonSoggetta = nullptr;
  forms::DataSource* SourceContabilitaChiusuraIvaMensileRigheNonSoggetta = nullptr;
  archive::Query* TableTempAvvisi = nullptr;
  forms::DataSource* SourceTempAvvisi = nullptr;
  archive::Query* TableTempAvvisiClienti = nullptr;
  forms::DataSource* SourceTempAvvisiClienti = nullptr;
  archive::Query* TableTempGeorganizza = nullptr;
  forms::DataSource* SourceTempGeorganizza = nullptr;
  archive::Query* TableScadenzePadroncini = nullptr;
  forms::DataSource* SourceScadenzePadroncini = nullptr;
  archive::Query* TableFatturaAllegati = nullptr;
  forms::DataSource* SourceFatturaAllegati = nullptr;
  archive::Query* TableZoneCap = nullptr;
  forms::DataSource* SourceZoneCap = nullptr;
  archive::Query* TableTariffe_Filtro = nullptr;
  forms::DataSource* SourceTariffe_Filtro = nullptr;

  // Views and pickers of the search windows and lookup boxes.
  archive::Query* TableFatturaStorico = nullptr;
  forms::DataSource* SourceFatturaStorico = nullptr;
  archive::Query* TableContabilitaCercaConti = nullptr;
  forms::DataSource* SourceContabilitaCercaConti = nullptr;
  archive::Query* TableContabilitaCercaRaggruppamenti = nullptr;
  forms::DataSource* SourceContabilitaCercaRaggruppamenti = nullptr;
  archive::Query* TableCercaFattureScadenze = nullptr;
  forms::DataSource* SourceCercaFatturaScadenze = nullptr;
  archive::Query* TableCercaSpedizioni = nullptr;
  forms::DataSource* SourceCercaSpedizioni = nullptr;
  archive::Query* TableBorderauFattura = nullptr;
  forms::DataSource* SourceBorderauFattura = nullptr;
  archive::Query* TableRimesseRighe = nullptr;
  forms::DataSource* SourceRimesseRighe = nullptr;
  archive::Query* TableCercaPagamenti = nullptr;
  forms::DataSource* SourceCercaPagamenti = nullptr;
  archive::Query* TableCercaVeloci = nullptr;
  forms::DataSource* SourceCercaVeloci = nullptr;
  archive::Query* TableCercaPrimaNota = nullptr;
  forms::DataSource* SourceCercaPrimaNota = nullptr;
  archive::Query* TableCercaFattureAcquisto = nullptr;
  forms::DataSource* SourceCercaFattureAcquisto = nullptr;
  archive::Query* TableCercaMittenti = nullptr;
  forms::DataSource* SourceCercaMittenti = nullptr;
  archive::Query* TableCercaDestinatari = nullptr;
  forms::DataSource* SourceCercaDestinatari = nullptr;
  archive::Query* TableScadenzeCumulative = nullptr;
  forms::DataSource* SourceScadenzeCumulative = nullptr;
  archive::Query* TableTempScadenzeCumulative = nullptr;
  forms::DataSource* SourceTempScadenzeCumulative = nullptr;
  archive::Query* TablePA_fatturazioneElettronica = nullptr;
  forms::DataSource* SourcePA_fatturazioneElettronica = nullptr;
  archive::Query* TableOrdineRitiroFattura = nullptr;
  forms::DataSource* SourceOrdineRitiroFattura = nullptr;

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
