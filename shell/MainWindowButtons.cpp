// The launcher's buttons: each prepares the shared queries of the window it
// opens, opens it, and puts the queries back as the next window expects
// them. The lists' own filter boxes are emptied by the lists' windows.
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompts.h"
#include "shell/AboutBox.h"
#include "masterdata/Banks.h"
#include "masterdata/Launcher.h"
#include "masterdata/CodeTables.h"
#include "shell/MainWindow.h"
#include "masterdata/Provinces.h"
#include "masterdata/Towns.h"
#include "masterdata/Zones.h"
#include "masterdata/VatRates.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// The query must exist: unlike the helper of the same name for the historic tab, this one does not
// accept null.
void clearFilter(archive::Query* query) { query->setFilter(QString()); }

// Returns once the window has closed, so the statements after it in a handler are its clean-up.
void openModal(WindowName form) { OpenWindow(form, ShowMode::Modal); }
// Returns while the window is still open, so a handler cannot use the next statement to tidy up
// after the user.
void openModeless(WindowName form) { OpenWindow(form, ShowMode::Modeless); }

}  // namespace

// ---- Archivio ----

void TForm1::btnBancheClick() {
  // Clearing before gives the list all its rows; clearing after keeps a filter set in the window
  // from reaching the next reader of this shared query. Most handlers below follow this pattern.
  // If the window throws, the second clearing is skipped, and the first one of the next click
  // makes up for it.
  clearFilter(form_DB->Table5);
  frmGrigliaBanche->showModal();
  clearFilter(form_DB->Table5);
}

void TForm1::btnVettureClick() {
  // Two queries are freed of their filters before this window opens, as it is prepared with both.
  clearFilter(form_DB->TableVeicoli);
  clearFilter(form_DB->TableVetture);
  openModal(window::frmVetture);
  clearFilter(form_DB->TableVetture);
}

void TForm1::btnArchivioTipologieClick() { openModeless(window::frmArchivioTipologie); }

void TForm1::btnContabilitaContiClick() { openModeless(window::frmArchivioContabilita); }

void TForm1::btnMarcheClick() {
  clearFilter(form_DB->TableModelli);
  openModal(window::frmModelli);
  clearFilter(form_DB->TableModelli);
}

void TForm1::btnComuniClick() {
  frmGrigliaComuni->showModal();
  clearFilter(form_DB->Table8);
}

void TForm1::btnPersonaleClick() {
  clearFilter(form_DB->TablePersonale);
  openModal(window::frmGrigliaPersonale);
  // The window opens on all rows, but the query is left narrowed: whoever reads TablePersonale
  // next gets only the rows with Annullato false. Clearing the filter here, as the other handlers
  // do, would bring the remaining rows back for those readers.
  form_DB->TablePersonale->setFilter(u"Annullato = false"_s);
}

void TForm1::btnClientiClick() {
  clearFilter(form_DB->Table7);
  openModal(window::frmClienti);
  clearFilter(form_DB->Table7);
}

void TForm1::btnFornitoriClick() {
  clearFilter(form_DB->Table9);
  openModal(window::Fornitori);
  // As with TablePersonale, the full list is for this window only, and the filter on Annullato
  // goes back on afterwards.
  form_DB->Table9->setFilter(u"Annullato = 0"_s);
}

void TForm1::btnModalitaPagamentoClick() {
  clearFilter(form_DB->TableModPaga);
  openModal(window::frmModPagam);
  clearFilter(form_DB->TableModPaga);
}

void TForm1::btnIvaClick() {
  clearFilter(form_DB->TableIva);
  frmGrigliaIva->showModal();
}

void TForm1::btnColoriClick() {
  clearFilter(form_DB->TableColori);
  frmGrigliaColori->showModal();
  clearFilter(form_DB->TableColori);
}

void TForm1::btnProvinceClick() {
  frmGrigliaProvince->showModal();
  clearFilter(form_DB->TableProvince);
}

void TForm1::btnCarburantiClick() {
  clearFilter(form_DB->TableCarburanti);
  openModal(window::frmGrigliaCarburanti);
  clearFilter(form_DB->TableCarburanti);
}

void TForm1::btnUnitaMisuraClick() {
  clearFilter(form_DB->TableUnitaMisura);
  frmGrigliaUnitaMisura->showModal();
  clearFilter(form_DB->TableUnitaMisura);
}

void TForm1::btnRifornimentiClick() {
  openModal(window::frmGrigliaRifornimenti);
  clearFilter(form_DB->TableRifornimenti);
}

void TForm1::btnCisterneClick() {
  clearFilter(form_DB->TableCisterne);
  openModal(window::frmGrigliaCisterne);
  clearFilter(form_DB->TableCisterne);
}

void TForm1::btnArchivioAvvisiClick() {
  clearFilter(form_DB->TableAvvisi);
  openModal(window::frmGrigliaAvvisi);
  clearFilter(form_DB->TableAvvisi);
}

void TForm1::btnPadronciniClick() {
  clearFilter(form_DB->TablePadroncini);
  openModal(window::frmGrigliaPadroncini);
  clearFilter(form_DB->TablePadroncini);
}

void TForm1::btnZoneClick() { frmGrigliaZone->showModal(); }

// ---- Attività ----

void TForm1::btnAttivitaDistinteUscitaClick() { openModal(window::frmGrigliaDistinteUscita); }

// Rebuilds the statement at each click, because the historic tab uses the same query with its own
// SQL and because the year comes from today's date. A click on 2 January 2025 lists the rows from
// 1 January 2025 on.
void TForm1::btnAttivitaPrimaNotaClick() {
  archive::Query* query = form_DB->TableCercaPrimaNota;
  clearFilter(query);
  const QString sql = CashBookSql(QDate::currentDate().year());
  // The query is closed before its SQL is replaced and then reopened, so the window finds the new
  // rows ready.
  query->close();
  query->setSql(sql);
  query->open();
  // The window is modeless, so the query keeps this SQL and nothing is put back here.
  openModeless(window::Form5);
}

void TForm1::btnAttivitaOpzioniClick() { openModal(window::frmOpzioni); }

// Shares the Archivio handler, so both buttons prepare and restore Table7 alike.
void TForm1::btnAttivitaClientiClick() { btnClientiClick(); }

void TForm1::btnAttivitaRicercheVelociClick() { openModal(window::frmGrigliaRicercheVeloci); }

void TForm1::btnAttivitaCalendarioClick() {
  openModal(window::frmGrigliaCalendario);
  clearFilter(form_DB->TableCalendario);
}

// One option picks both the query and the window. The two choices must stay in step, or the filter
// would be cleared on a query other than the one meant for the window. The option is read at each
// click, so a change in the settings counts from the next one.
void TForm1::btnAttivitaChiusuraIvaClick() {
  const bool monthly = form_DB->TableOpzioni->fieldByName(u"ChiusuraIvaMensile"_s).asBoolean();
  archive::Query* query =
      monthly ? form_DB->TableContabilitaChiusuraIvaMensile : form_DB->TableContabilitaChiusuraIvaTrimestre;
  clearFilter(query);
  openModeless(monthly ? window::frmGrigliaContabilitaChiusuraIvaMensile
                       : window::frmGrigliaContabilitaChiusuraIva);
  clearFilter(query);
}

// Starts a separate program with the single argument 4; the other programs started from this file
// get no argument.
void TForm1::btnFatturaElettronicaClick() { StartProgram(u"Quintelo"_s, {u"4"_s}); }

void TForm1::btnEsportazioniClick() { StartProgram(u"Esportazioni"_s); }

void TForm1::btnAttivitaAvvisiClientiClick() { openModal(window::frmAvvisiClienti_Campi); }

// ---- Documenti Clienti ----

void TForm1::btnBuoniClick() {
  clearFilter(form_DB->TableBuoni);
  openModal(window::frmGrigliaBuoni);
  clearFilter(form_DB->TableBuoni);
}

void TForm1::btnFattureClientiClick() { openModal(window::frmGrigliaFatture); }

void TForm1::btnNoteCreditoClientiClick() {
  clearFilter(form_DB->TableNotaCredito);
  openModal(window::frmGrigliaNoteCredito);
  // More than the list's own query is cleared. Table3, for one, also feeds the invoice list, which
  // would otherwise open with whatever filter was left on it.
  for (archive::Query* q : {form_DB->Table3, form_DB->Table4, form_DB->TableNotaCredito, form_DB->TableNCRighe})
    clearFilter(q);
  // This query is touched only when it is open and holds rows.
  if (form_DB->TableFatturaScadenze->active() && !form_DB->TableFatturaScadenze->isEmpty())
    clearFilter(form_DB->TableFatturaScadenze);
}

void TForm1::btnPreventiviClick() {
  // Table7 is the query of the customer list, which the quotations window shares; a filter left
  // there by either would narrow the other.
  clearFilter(form_DB->Table7);
  openModal(window::frmGrigliaPreventivi);
  clearFilter(form_DB->Table7);
}

// ---- Documenti Fornitori ----

void TForm1::btnNoteCreditoFornitoriClick() { openModeless(window::frmGrigliaNoteCreditoFornitori); }

void TForm1::btnFattureFornitoriClick() { openModal(window::frmGrigliaCarico); }

// The name in the window namespace is a window's identifier that happens to match this method; the
// handler does not call itself.
void TForm1::btnImportaXmlClick() { openModal(window::btnImportaXmlClick); }

// ---- Utility ----

void TForm1::btnUtilityRealizzazioneClick() { frmRealizzazione->showModeless(); }

void TForm1::btnAttivitaImportazioniClick() { openModeless(window::frmImportaTracciati); }

void TForm1::btnAttivitaEsportazioniClick() { openModal(window::frmEsportaSpedizioni); }

void TForm1::btnAttivitaEsportazioniDataClick() { openModeless(window::frmEsportaData); }

void TForm1::btnErroriFatturaElettronicaClick() {
  // Cleared only before opening, so each visit starts from the full list.
  clearFilter(form_DB->TableErroriScartoFatturazioneElettronica);
  openModal(window::frmGrigliaErroriFatturazioneElettronica);
}

void TForm1::btnRondavoClick() { StartProgram(u"Rondavo"_s); }

// ---- Stampe: the print menus ----

void TForm1::btnStampePersonaleClick() { openModeless(window::frmStampaPersonale); }

// Modeless like the other print menus, so the launcher can still be used while the menu is open.
void TForm1::btnStampeScadenziarioClick() { openModeless(window::frmStampaScadenziario); }

void TForm1::btnStampeContabilitaClick() { openModeless(window::frmStampaContabilita); }

void TForm1::btnStampePrimaNotaClick() { openModeless(window::frmStampaPrimNota); }

}  // namespace shell
