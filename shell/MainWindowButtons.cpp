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

void clearFilter(archive::Query* query) { query->setFilter(QString()); }

void openModal(const QString& form) { OpenWindow(form, ShowMode::Modal); }
void openModeless(const QString& form) { OpenWindow(form, ShowMode::Modeless); }

}  // namespace

// ---- Archivio ----

void TForm1::btnBancheClick() {
  clearFilter(form_DB->Table5);
  frmGrigliaBanche->showModal();
  clearFilter(form_DB->Table5);
}

void TForm1::btnVettureClick() {
  clearFilter(form_DB->TableVeicoli);
  clearFilter(form_DB->TableVetture);
  openModal(u"frmVetture"_s);
  clearFilter(form_DB->TableVetture);
}

void TForm1::btnArchivioTipologieClick() { openModeless(u"frmArchivioTipologie"_s); }

void TForm1::btnContabilitaContiClick() { openModeless(u"frmArchivioContabilita"_s); }

void TForm1::btnMarcheClick() {
  clearFilter(form_DB->TableModelli);
  openModal(u"frmModelli"_s);
  clearFilter(form_DB->TableModelli);
}

void TForm1::btnComuniClick() {
  frmGrigliaComuni->showModal();
  clearFilter(form_DB->Table8);
}

void TForm1::btnPersonaleClick() {
  clearFilter(form_DB->TablePersonale);
  openModal(u"frmGrigliaPersonale"_s);
  form_DB->TablePersonale->setFilter(u"Annullato = false"_s);
}

void TForm1::btnClientiClick() {
  clearFilter(form_DB->Table7);
  openModal(u"frmClienti"_s);
  clearFilter(form_DB->Table7);
}

void TForm1::btnFornitoriClick() {
  clearFilter(form_DB->Table9);
  openModal(u"Fornitori"_s);
  form_DB->Table9->setFilter(u"Annullato = 0"_s);
}

void TForm1::btnModalitaPagamentoClick() {
  clearFilter(form_DB->TableModPaga);
  openModal(u"frmModPagam"_s);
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
  openModal(u"frmGrigliaCarburanti"_s);
  clearFilter(form_DB->TableCarburanti);
}

void TForm1::btnUnitaMisuraClick() {
  clearFilter(form_DB->TableUnitaMisura);
  frmGrigliaUnitaMisura->showModal();
  clearFilter(form_DB->TableUnitaMisura);
}

void TForm1::btnRifornimentiClick() {
  openModal(u"frmGrigliaRifornimenti"_s);
  clearFilter(form_DB->TableRifornimenti);
}

void TForm1::btnCisterneClick() {
  clearFilter(form_DB->TableCisterne);
  openModal(u"frmGrigliaCisterne"_s);
  clearFilter(form_DB->TableCisterne);
}

void TForm1::btnArchivioAvvisiClick() {
  clearFilter(form_DB->TableAvvisi);
  openModal(u"frmGrigliaAvvisi"_s);
  clearFilter(form_DB->TableAvvisi);
}

void TForm1::btnPadronciniClick() {
  clearFilter(form_DB->TablePadroncini);
  openModal(u"frmGrigliaPadroncini"_s);
  clearFilter(form_DB->TablePadroncini);
}

void TForm1::btnZoneClick() { frmGrigliaZone->showModal(); }

// ---- Attività ----

void TForm1::btnAttivitaDistinteUscitaClick() { openModal(u"frmGrigliaDistinteUscita"_s); }

void TForm1::btnAttivitaPrimaNotaClick() {
  archive::Query* query = form_DB->TableCercaPrimaNota;
  clearFilter(query);
  const QString sql = CashBookSql(QDate::currentDate().year());
  query->close();
  query->setSql(sql);
  query->open();
  openModeless(u"Form5"_s);
}

void TForm1::btnAttivitaOpzioniClick() { openModal(u"frmOpzioni"_s); }

void TForm1::btnAttivitaClientiClick() { btnClientiClick(); }

void TForm1::btnAttivitaRicercheVelociClick() { openModal(u"frmGrigliaRicercheVeloci"_s); }

void TForm1::btnAttivitaCalendarioClick() {
  openModal(u"frmGrigliaCalendario"_s);
  clearFilter(form_DB->TableCalendario);
}

void TForm1::btnAttivitaChiusuraIvaClick() {
  const bool monthly = form_DB->TableOpzioni->fieldByName(u"ChiusuraIvaMensile"_s).asBoolean();
  archive::Query* query =
      monthly ? form_DB->TableContabilitaChiusuraIvaMensile : form_DB->TableContabilitaChiusuraIvaTrimestre;
  clearFilter(query);
  openModeless(monthly ? u"frmGrigliaContabilitaChiusuraIvaMensile"_s
                       : u"frmGrigliaContabilitaChiusuraIva"_s);
  clearFilter(query);
}

void TForm1::btnFatturaElettronicaClick() { StartProgram(u"Quintelo"_s, {u"4"_s}); }

void TForm1::btnEsportazioniClick() { StartProgram(u"Esportazioni"_s); }

void TForm1::btnAttivitaAvvisiClientiClick() { openModal(u"frmAvvisiClienti_Campi"_s); }

// ---- Documenti Clienti ----

void TForm1::btnBuoniClick() {
  clearFilter(form_DB->TableBuoni);
  openModal(u"frmGrigliaBuoni"_s);
  clearFilter(form_DB->TableBuoni);
}

void TForm1::btnFattureClientiClick() { openModal(u"frmGrigliaFatture"_s); }

void TForm1::btnNoteCreditoClientiClick() {
  clearFilter(form_DB->TableNotaCredito);
  openModal(u"frmGrigliaNoteCredito"_s);
  for (archive::Query* q : {form_DB->Table3, form_DB->Table4, form_DB->TableNotaCredito, form_DB->TableNCRighe})
    clearFilter(q);
  if (form_DB->TableFatturaScadenze->active() && !form_DB->TableFatturaScadenze->isEmpty())
    clearFilter(form_DB->TableFatturaScadenze);
}

void TForm1::btnPreventiviClick() {
  clearFilter(form_DB->Table7);
  openModal(u"frmGrigliaPreventivi"_s);
  clearFilter(form_DB->Table7);
}

// ---- Documenti Fornitori ----

void TForm1::btnNoteCreditoFornitoriClick() { openModeless(u"frmGrigliaNoteCreditoFornitori"_s); }

void TForm1::btnFattureFornitoriClick() { openModal(u"frmGrigliaCarico"_s); }

void TForm1::btnImportaXmlClick() { openModal(u"btnImportaXmlClick"_s); }

// ---- Utility ----

void TForm1::btnUtilityRealizzazioneClick() { frmRealizzazione->showModeless(); }

void TForm1::btnAttivitaImportazioniClick() { openModeless(u"frmImportaTracciati"_s); }

void TForm1::btnAttivitaEsportazioniClick() { openModal(u"frmEsportaSpedizioni"_s); }

void TForm1::btnAttivitaEsportazioniDataClick() { openModeless(u"frmEsportaData"_s); }

void TForm1::btnErroriFatturaElettronicaClick() {
  clearFilter(form_DB->TableErroriScartoFatturazioneElettronica);
  openModal(u"frmGrigliaErroriFatturazioneElettronica"_s);
}

void TForm1::btnRondavoClick() { StartProgram(u"Rondavo"_s); }

// ---- Stampe: the print menus ----

void TForm1::btnStampePersonaleClick() { openModeless(u"frmStampaPersonale"_s); }

void TForm1::btnStampeScadenziarioClick() { openModeless(u"frmStampaScadenziario"_s); }

void TForm1::btnStampeContabilitaClick() { openModeless(u"frmStampaContabilita"_s); }

void TForm1::btnStampePrimaNotaClick() { openModeless(u"frmStampaPrimNota"_s); }

}  // namespace shell
