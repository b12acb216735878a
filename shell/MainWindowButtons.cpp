// The launcher's buttons: each prepares the shared queries of the window it
// opens, opens it, and puts the queries back as the next window expects
// them. The lists' own filter boxes are emptied by the lists' windows.
#include "core/DataModule.h"
#include "shell/AboutBox.h"
#include "shell/masterdata/Banks.h"
#include "shell/masterdata/Launcher.h"
#include "shell/masterdata/CodeTables.h"
#include "shell/MainWindow.h"
#include "shell/masterdata/Provinces.h"
#include "shell/masterdata/Towns.h"
#include "shell/masterdata/Zones.h"
#include "shell/masterdata/VatRates.h"

#include <QDate>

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
  openModal(QStringLiteral("frmVetture"));
  clearFilter(form_DB->TableVetture);
}

void TForm1::btnArchivioTipologieClick() { openModeless(QStringLiteral("frmArchivioTipologie")); }

void TForm1::btnContabilitaContiClick() { openModeless(QStringLiteral("frmArchivioContabilita")); }

void TForm1::btnMarcheClick() {
  clearFilter(form_DB->TableModelli);
  openModal(QStringLiteral("frmModelli"));
  clearFilter(form_DB->TableModelli);
}

void TForm1::btnComuniClick() {
  frmGrigliaComuni->showModal();
  clearFilter(form_DB->Table8);
}

void TForm1::btnPersonaleClick() {
  clearFilter(form_DB->TablePersonale);
  openModal(QStringLiteral("frmGrigliaPersonale"));
  form_DB->TablePersonale->setFilter(QStringLiteral("Annullato = false"));
}

void TForm1::btnClientiClick() {
  clearFilter(form_DB->Table7);
  openModal(QStringLiteral("frmClienti"));
  clearFilter(form_DB->Table7);
}

void TForm1::btnFornitoriClick() {
  clearFilter(form_DB->Table9);
  openModal(QStringLiteral("Fornitori"));
  form_DB->Table9->setFilter(QStringLiteral("Annullato = 0"));
}

void TForm1::btnModalitaPagamentoClick() {
  clearFilter(form_DB->TableModPaga);
  openModal(QStringLiteral("frmModPagam"));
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
  openModal(QStringLiteral("frmGrigliaCarburanti"));
  clearFilter(form_DB->TableCarburanti);
}

void TForm1::btnUnitaMisuraClick() {
  clearFilter(form_DB->TableUnitaMisura);
  frmGrigliaUnitaMisura->showModal();
  clearFilter(form_DB->TableUnitaMisura);
}

void TForm1::btnRifornimentiClick() {
  openModal(QStringLiteral("frmGrigliaRifornimenti"));
  clearFilter(form_DB->TableRifornimenti);
}

void TForm1::btnCisterneClick() {
  clearFilter(form_DB->TableCisterne);
  openModal(QStringLiteral("frmGrigliaCisterne"));
  clearFilter(form_DB->TableCisterne);
}

void TForm1::btnArchivioAvvisiClick() {
  clearFilter(form_DB->TableAvvisi);
  openModal(QStringLiteral("frmGrigliaAvvisi"));
  clearFilter(form_DB->TableAvvisi);
}

void TForm1::btnPadronciniClick() {
  clearFilter(form_DB->TablePadroncini);
  openModal(QStringLiteral("frmGrigliaPadroncini"));
  clearFilter(form_DB->TablePadroncini);
}

void TForm1::btnZoneClick() { frmGrigliaZone->showModal(); }

// ---- Attività ----

void TForm1::btnAttivitaDistinteUscitaClick() { openModal(QStringLiteral("frmGrigliaDistinteUscita")); }

void TForm1::btnAttivitaPrimaNotaClick() {
  archive::Query* query = form_DB->TableCercaPrimaNota;
  clearFilter(query);
  const QString sql = CashBookSql(QDate::currentDate().year());
  query->close();
  query->setSql(sql);
  query->open();
  openModeless(QStringLiteral("Form5"));
}

void TForm1::btnAttivitaOpzioniClick() { openModal(QStringLiteral("frmOpzioni")); }

void TForm1::btnAttivitaClientiClick() { btnClientiClick(); }

void TForm1::btnAttivitaRicercheVelociClick() { openModal(QStringLiteral("frmGrigliaRicercheVeloci")); }

void TForm1::btnAttivitaCalendarioClick() {
  openModal(QStringLiteral("frmGrigliaCalendario"));
  clearFilter(form_DB->TableCalendario);
}

void TForm1::btnAttivitaChiusuraIvaClick() {
  const bool monthly = form_DB->TableOpzioni->fieldByName(QStringLiteral("ChiusuraIvaMensile")).asBoolean();
  archive::Query* query =
      monthly ? form_DB->TableContabilitaChiusuraIvaMensile : form_DB->TableContabilitaChiusuraIvaTrimestre;
  clearFilter(query);
  openModeless(monthly ? QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile")
                       : QStringLiteral("frmGrigliaContabilitaChiusuraIva"));
  clearFilter(query);
}

void TForm1::btnFatturaElettronicaClick() { StartProgram(QStringLiteral("Quintelo"), {QStringLiteral("4")}); }

void TForm1::btnEsportazioniClick() { StartProgram(QStringLiteral("Esportazioni")); }

void TForm1::btnAttivitaAvvisiClientiClick() { openModal(QStringLiteral("frmAvvisiClienti_Campi")); }

// ---- Documenti Clienti ----

void TForm1::btnBuoniClick() {
  clearFilter(form_DB->TableBuoni);
  openModal(QStringLiteral("frmGrigliaBuoni"));
  clearFilter(form_DB->TableBuoni);
}

void TForm1::btnFattureClientiClick() { openModal(QStringLiteral("frmGrigliaFatture")); }

void TForm1::btnNoteCreditoClientiClick() {
  clearFilter(form_DB->TableNotaCredito);
  openModal(QStringLiteral("frmGrigliaNoteCredito"));
  for (archive::Query* q : {form_DB->Table3, form_DB->Table4, form_DB->TableNotaCredito, form_DB->TableNCRighe})
    clearFilter(q);
  if (form_DB->TableFatturaScadenze->active() && !form_DB->TableFatturaScadenze->isEmpty())
    clearFilter(form_DB->TableFatturaScadenze);
}

void TForm1::btnPreventiviClick() {
  clearFilter(form_DB->Table7);
  openModal(QStringLiteral("frmGrigliaPreventivi"));
  clearFilter(form_DB->Table7);
}

// ---- Documenti Fornitori ----

void TForm1::btnNoteCreditoFornitoriClick() { openModeless(QStringLiteral("frmGrigliaNoteCreditoFornitori")); }

void TForm1::btnFattureFornitoriClick() { openModal(QStringLiteral("frmGrigliaCarico")); }

void TForm1::btnImportaXmlClick() { openModal(QStringLiteral("btnImportaXmlClick")); }

// ---- Utility ----

void TForm1::btnUtilityRealizzazioneClick() { frmRealizzazione->showModeless(); }

void TForm1::btnAttivitaImportazioniClick() { openModeless(QStringLiteral("frmImportaTracciati")); }

void TForm1::btnAttivitaEsportazioniClick() { openModal(QStringLiteral("frmEsportaSpedizioni")); }

void TForm1::btnAttivitaEsportazioniDataClick() { openModeless(QStringLiteral("frmEsportaData")); }

void TForm1::btnErroriFatturaElettronicaClick() {
  clearFilter(form_DB->TableErroriScartoFatturazioneElettronica);
  openModal(QStringLiteral("frmGrigliaErroriFatturazioneElettronica"));
}

void TForm1::btnRondavoClick() { StartProgram(QStringLiteral("Rondavo")); }

// ---- Stampe: the print menus ----

void TForm1::btnStampePersonaleClick() { openModeless(QStringLiteral("frmStampaPersonale")); }

void TForm1::btnStampeScadenziarioClick() { openModeless(QStringLiteral("frmStampaScadenziario")); }

void TForm1::btnStampeContabilitaClick() { openModeless(QStringLiteral("frmStampaContabilita")); }

void TForm1::btnStampePrimaNotaClick() { openModeless(QStringLiteral("frmStampaPrimNota")); }

}  // namespace shell
