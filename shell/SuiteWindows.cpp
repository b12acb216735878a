/*
 * Fills the window registry that lets the launcher and other callers open a window by name.
 * RegisterSuiteWindows first hands over the Italian titles of kWindowTitles, then ties four names
 * to the shell's own forms, and finally calls the registration functions of ten subsystem
 * namespaces. Titles and forms are registered by separate calls, so an entry in the title table
 * does not by itself bring a form. A window added to the shell needs its own RegisterForm line
 * here, while one of a subsystem belongs in that subsystem's RegisterWindows.
 */
#include "shell/SuiteWindows.h"

#include "accounting/AccountingWindows.h"
#include "contacts/ContactsWindows.h"
#include "einvoice/EInvoiceWindows.h"
#include "fleet/FleetWindows.h"
#include "partnerexport/PartnerExportWindows.h"
#include "partnerimport/PartnerImportWindows.h"
#include "purchases/PurchasesWindows.h"
#include "runs/RunsWindows.h"
#include "sales/SalesWindows.h"
#include "shipments/ShipmentsWindows.h"
#include "shell/CompanyData.h"
#include "shell/Options.h"
#include "masterdata/IbroscaSenders.h"
#include "masterdata/Launcher.h"
#include "masterdata/TypeTablesMenu.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// The Italian titles of the windows that the launcher opens by name, shown
// by the window that stands for one not built yet.
constexpr std::pair<WindowName, const char*> kWindowTitles[] = {
    {window::Form5, "Prima nota"},
    {window::Fornitori, "Fornitori"},
    {window::btnImportaXmlClick, "Importa fattura elettronica xml"},
    {window::frmArchivioContabilita, "Contabilità"},
    {window::frmArchivioTipologie, "Tipologie"},
    {window::frmAvvisiClienti_Campi, "Avvisi per Clienti"},
    {window::frmClienti, "Clienti"},
    {window::frmDitta, "Ditta"},
    {window::frmEsportaData, "Esporta x Data"},
    {window::frmEsportaSpedizioni, "Esporta Spedizioni"},
    {window::frmGrigliaAvvisi, "Avvisi"},
    {window::frmGrigliaBuoni, "Buoni"},
    {window::frmGrigliaCalendario, "Calendario"},
    {window::frmGrigliaCarburanti, "Carburanti"},
    {window::frmGrigliaCarico, "Fatture di Acquisto"},
    {window::frmGrigliaCisterne, "Cisterne"},
    {window::frmGrigliaContabilitaChiusuraIva, "Chiusura Iva"},
    {window::frmGrigliaContabilitaChiusuraIvaMensile, "Chiusura iva mensile"},
    {window::frmGrigliaDistinteUscita, "Distinte di uscita"},
    {window::frmGrigliaErroriFatturazioneElettronica, "Elenco Errori scarto fatturazione elettronica"},
    {window::frmGrigliaFatture, "Fatture"},
    {window::frmGrigliaIbroscaMittenti, "Mittenti Ibrosca"},
    {window::frmGrigliaNoteCredito, "Note di Credito"},
    {window::frmGrigliaNoteCreditoFornitori, "Note di Credito Fornitori"},
    {window::frmGrigliaPadroncini, "Padroncini"},
    {window::frmGrigliaPersonale, "Personale"},
    {window::frmGrigliaPreventivi, "Preventivi"},
    {window::frmGrigliaRicercheVeloci, "Ricerche Veloci"},
    {window::frmGrigliaRifornimenti, "Rifornimenti"},
    {window::frmImportaTracciati, "Importa da Tracciato Record"},
    {window::frmModPagam, "Modalità di Pagamento"},
    {window::frmModelli, "Marche"},
    {window::frmOpzioni, "Opzioni"},
    {window::frmPersonaleScadenze, "Scadenze Personale"},
    {window::frmStampaContabilita, "Stampa Contabilità"},
    {window::frmStampaPersonale, "Stampa Personale"},
    {window::frmStampaPrimNota, "Prima nota"},
    {window::frmStampaScadenziario, "Stampa Scadenziario"},
    {window::frmVetture, "Vetture"},
    {window::frmVettureScadenze, "Scadenze Vetture"},
};

}  // namespace

void RegisterSuiteWindows() {
  // The titles are UTF-8 bytes and must be decoded as such: the 11 letters of "Contabilità" take
  // 12 bytes, and a Latin-1 reading would show two wrong characters in place of the à.
  for (const auto& [name, title] : kWindowTitles)
    RegisterWindowTitle(name, QString::fromUtf8(title));
  // The first argument is the name callers ask for, the second the global form object of the same
  // spelling. These four names also have an entry in kWindowTitles, so renaming one means changing
  // both places.
  RegisterForm(window::frmDitta, frmDitta);
  RegisterForm(window::frmOpzioni, frmOpzioni);
  RegisterForm(window::frmArchivioTipologie, frmArchivioTipologie);
  RegisterForm(window::frmGrigliaIbroscaMittenti, frmGrigliaIbroscaMittenti);
  // From here on the names are chosen inside the subsystems; a window missing from the registry is
  // to be looked for in its own RegisterWindows, not in this list.
  shipments::RegisterWindows();
  contacts::RegisterWindows();
  runs::RegisterWindows();
  partnerimport::RegisterWindows();
  partnerexport::RegisterWindows();
  purchases::RegisterWindows();
  sales::RegisterWindows();
  einvoice::RegisterWindows();
  fleet::RegisterWindows();
  accounting::RegisterWindows();
}

}  // namespace shell
