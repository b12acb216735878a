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
#include "masterdata/Launcher.h"
#include "masterdata/TypeTablesMenu.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// The Italian titles of the windows that the launcher opens by name, shown
// by the window that stands for one not built yet.
constexpr std::pair<const char*, const char*> kWindowTitles[] = {
    {"Form5", "Prima nota"},
    {"Fornitori", "Fornitori"},
    {"btnImportaXmlClick", "Importa fattura elettronica xml"},
    {"frmArchivioContabilita", "Contabilità"},
    {"frmArchivioTipologie", "Tipologie"},
    {"frmAvvisiClienti_Campi", "Avvisi per Clienti"},
    {"frmClienti", "Clienti"},
    {"frmContabilitaConti", "Piano dei conti"},
    {"frmDitta", "Ditta"},
    {"frmEsportaData", "Esporta x Data"},
    {"frmEsportaSpedizioni", "Esporta Spedizioni"},
    {"frmGrigliaAvvisi", "Avvisi"},
    {"frmGrigliaBuoni", "Buoni"},
    {"frmGrigliaCalendario", "Calendario"},
    {"frmGrigliaCarburanti", "Carburanti"},
    {"frmGrigliaCarico", "Fatture di Acquisto"},
    {"frmGrigliaCisterne", "Cisterne"},
    {"frmGrigliaContabilitaChiusuraIva", "Chiusura Iva"},
    {"frmGrigliaContabilitaChiusuraIvaMensile", "Chiusura iva mensile"},
    {"frmGrigliaDistinteUscita", "Distinte di uscita"},
    {"frmGrigliaErroriFatturazioneElettronica", "Elenco Errori scarto fatturazione elettronica"},
    {"frmGrigliaFatture", "Fatture"},
    {"frmGrigliaNoteCredito", "Note di Credito"},
    {"frmGrigliaNoteCreditoFornitori", "Note di Credito Fornitori"},
    {"frmGrigliaPadroncini", "Padroncini"},
    {"frmGrigliaPersonale", "Personale"},
    {"frmGrigliaPreventivi", "Preventivi"},
    {"frmGrigliaRicercheVeloci", "Ricerche Veloci"},
    {"frmGrigliaRifornimenti", "Rifornimenti"},
    {"frmImportaTracciati", "Importa da Tracciato Record"},
    {"frmModPagam", "Modalità di Pagamento"},
    {"frmModelli", "Marche"},
    {"frmOpzioni", "Opzioni"},
    {"frmPersonaleScadenze", "Scadenze Personale"},
    {"frmScadenziario", "Scadenze"},
    {"frmStampaContabilita", "Stampa Contabilità"},
    {"frmStampaPersonale", "Stampa Personale"},
    {"frmStampaPrimNota", "Prima nota"},
    {"frmStampaScadenziario", "Stampa Scadenziario"},
    {"frmVetture", "Vetture"},
    {"frmVettureScadenze", "Scadenze Vetture"},
};

}  // namespace

void RegisterSuiteWindows() {
  for (const auto& [name, title] : kWindowTitles)
    RegisterWindowTitle(QString::fromLatin1(name), QString::fromUtf8(title));
  RegisterForm(u"frmDitta"_s, frmDitta);
  RegisterForm(u"frmOpzioni"_s, frmOpzioni);
  RegisterForm(u"frmArchivioTipologie"_s, frmArchivioTipologie);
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
