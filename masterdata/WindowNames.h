/*
 * Each list below is a macro that applies another macro, W, to its rows of identifier and text.
 * One row thus yields both a typed constant in namespace window, made here, and an entry in one of
 * the three arrays of WindowNames.cpp. Callers pass the constants around, and text() or view()
 * gives back the string behind them. Adding a window means adding one row to one list; the
 * constant and the array entry follow from it, so there is no second place to keep in step.
 */
#pragma once
// The component names of the windows that one library opens in another
// through the window registry (masterdata/Launcher.h), each declared once
// here: RegisterWindow, RegisterForm, RegisterWindowTitle and OpenWindow take
// a WindowName, so a misspelt name does not compile. A name with a dot is an
// action of its window ("frmClienti.spdInserisci": the list's insert).

#include <QString>

#include <span>
#include <string_view>

namespace shell {

// A thin wrapper round a pointer to a string, as cheap to copy as the pointer itself, so it is
// passed by value. Its worth is in the type: a function that takes a WindowName refuses a bare
// string literal, and the usual way to get one is a constant of namespace window, whose spelling
// the compiler checks.
class WindowName {
 public:
  // Explicit, so that a const char* does not turn into a WindowName unnoticed at a call. The text
  // is not copied: the pointer must stay valid as long as any copy of the name is in use, which
  // string literals guarantee. It must not be null, because view() measures the string.
  constexpr explicit WindowName(const char* name) : name_(name) {}
  // The name as the registry and the "not yet available" window know it.
  QString text() const { return QString::fromLatin1(name_); }
  // Works at compile time, unlike text(), which builds a QString. The view points into the same
  // characters and its length is found by looking for the terminating zero.
  constexpr std::string_view view() const { return name_; }
  // Compares the characters and not the two pointers: equal literals in different translation
  // units may lie at different addresses, so comparing pointers could call the same name
  // different. Case counts, as in any string_view comparison.
  friend constexpr bool operator==(WindowName a, WindowName b) { return a.view() == b.view(); }

 private:
  // Not owned and never freed here. The names declared below point at string literals, which live
  // until the program ends.
  const char* name_;
};

// The windows some library registers when the suite's windows are registered.
#define VELMORA_WINDOWS(W) \
  W(CassaDettaglio, "CassaDettaglio") \
  W(Form5, "Form5") \
  W(Fornitori, "Fornitori") \
  W(TfrmModPagam_spdInserisciClick, "TfrmModPagam::spdInserisciClick") \
  W(btnImportaXmlClick, "btnImportaXmlClick") \
  W(frmArchivioContabilita, "frmArchivioContabilita") \
  W(frmArchivioTipologie, "frmArchivioTipologie") \
  W(frmAvvisiClienti_Campi, "frmAvvisiClienti_Campi") \
  W(frmCalendario, "frmCalendario") \
  W(frmCarico, "frmCarico") \
  W(frmCercaDestinatari, "frmCercaDestinatari") \
  W(frmCercaMittenti, "frmCercaMittenti") \
  W(frmCercaPagamenti, "frmCercaPagamenti") \
  W(frmCercaSpedizioni, "frmCercaSpedizioni") \
  W(frmClienti, "frmClienti") \
  W(frmClienti_spdInserisci, "frmClienti.spdInserisci") \
  W(frmClientiDett, "frmClientiDett") \
  W(frmDitta, "frmDitta") \
  W(frmEmail, "frmEmail") \
  W(frmEsportaData, "frmEsportaData") \
  W(frmEsportaSpedizioni, "frmEsportaSpedizioni") \
  W(frmFilesDettaglio, "frmFilesDettaglio") \
  W(frmFornitDett, "frmFornitDett") \
  W(frmGrigliaAvvisi, "frmGrigliaAvvisi") \
  W(frmGrigliaBuoni, "frmGrigliaBuoni") \
  W(frmGrigliaCalendario, "frmGrigliaCalendario") \
  W(frmGrigliaCarburanti, "frmGrigliaCarburanti") \
  W(frmGrigliaCarico, "frmGrigliaCarico") \
  W(frmGrigliaCategoriePersonale, "frmGrigliaCategoriePersonale") \
  W(frmGrigliaCisterne, "frmGrigliaCisterne") \
  W(frmGrigliaContabilitaChiusuraIva, "frmGrigliaContabilitaChiusuraIva") \
  W(frmGrigliaContabilitaChiusuraIvaMensile, "frmGrigliaContabilitaChiusuraIvaMensile") \
  W(frmGrigliaContabilitaClassi, "frmGrigliaContabilitaClassi") \
  W(frmGrigliaContabilitaRaggruppamenti, "frmGrigliaContabilitaRaggruppamenti") \
  W(frmGrigliaDistinteUscita, "frmGrigliaDistinteUscita") \
  W(frmGrigliaErroriFatturazioneElettronica, "frmGrigliaErroriFatturazioneElettronica") \
  W(frmGrigliaFatture, "frmGrigliaFatture") \
  W(frmGrigliaIbroscaMittenti, "frmGrigliaIbroscaMittenti") \
  W(frmGrigliaNoteCredito, "frmGrigliaNoteCredito") \
  W(frmGrigliaNoteCreditoFornitori, "frmGrigliaNoteCreditoFornitori") \
  W(frmGrigliaPadroncini, "frmGrigliaPadroncini") \
  W(frmGrigliaPadroncini_Aggiungi, "frmGrigliaPadroncini.Aggiungi") \
  W(frmGrigliaPersonale, "frmGrigliaPersonale") \
  W(frmGrigliaPersonale_Aggiungi, "frmGrigliaPersonale.Aggiungi") \
  W(frmGrigliaPersonale_spdInserisci, "frmGrigliaPersonale.spdInserisci") \
  W(frmGrigliaPreventivi, "frmGrigliaPreventivi") \
  W(frmGrigliaRicercheVeloci, "frmGrigliaRicercheVeloci") \
  W(frmGrigliaRifornimenti, "frmGrigliaRifornimenti") \
  W(frmGrigliaTipoDocumenti, "frmGrigliaTipoDocumenti") \
  W(frmGrigliaTipologiaAnomalie, "frmGrigliaTipologiaAnomalie") \
  W(frmGrigliaTipologiaCostiVetture, "frmGrigliaTipologiaCostiVetture") \
  W(frmGrigliaTipologieCostiPersonale, "frmGrigliaTipologieCostiPersonale") \
  W(frmGrigliaTipologieScadenzePersonale, "frmGrigliaTipologieScadenzePersonale") \
  W(frmImportaBorderauPerData, "frmImportaBorderauPerData") \
  W(frmImportaTracciati, "frmImportaTracciati") \
  W(frmIndirizziEmail, "frmIndirizziEmail") \
  W(frmModPagam, "frmModPagam") \
  W(frmModPagamDett, "frmModPagamDett") \
  W(frmModelli, "frmModelli") \
  W(frmModificaAnomalie, "frmModificaAnomalie") \
  W(frmModificaBorderau, "frmModificaBorderau") \
  W(frmModificaCausaliGiacenze, "frmModificaCausaliGiacenze") \
  W(frmModificaDistintaResi, "frmModificaDistintaResi") \
  W(frmModificaGiacenze, "frmModificaGiacenze") \
  W(frmModificaRimesse, "frmModificaRimesse") \
  W(frmModificaSpedizioni, "frmModificaSpedizioni") \
  W(frmModificaSpedizioniPagamenti, "frmModificaSpedizioniPagamenti") \
  W(frmModificaTipologiaAnomalie, "frmModificaTipologiaAnomalie") \
  W(frmOpzioni, "frmOpzioni") \
  W(frmPadronciniDettaglio, "frmPadronciniDettaglio") \
  W(frmPagaFatture_Cliente, "frmPagaFatture.Cliente") \
  W(frmPagaFatture_Fornitore, "frmPagaFatture.Fornitore") \
  W(frmPersonaleDettaglio, "frmPersonaleDettaglio") \
  W(frmPersonaleScadenze, "frmPersonaleScadenze") \
  W(frmPrimaNotaStampaBanca, "frmPrimaNotaStampaBanca") \
  W(frmPrimaNotaStampaMese, "frmPrimaNotaStampaMese") \
  W(frmScadenziario_PagamentiClienti, "frmScadenziario.PagamentiClienti") \
  W(frmScadenziario_PagamentiFornitori, "frmScadenziario.PagamentiFornitori") \
  W(frmScadenziario_ScadenzeClienti, "frmScadenziario.ScadenzeClienti") \
  W(frmScadenziario_ScadenzeFornitori, "frmScadenziario.ScadenzeFornitori") \
  W(frmScadenziarioDettaglio, "frmScadenziarioDettaglio") \
  W(frmScadenziarioDettaglio_Aggiungi, "frmScadenziarioDettaglio.Aggiungi") \
  W(frmSerieFatturazione, "frmSerieFatturazione") \
  W(frmStampaContabilita, "frmStampaContabilita") \
  W(frmStampaPersonale, "frmStampaPersonale") \
  W(frmStampaPrimNota, "frmStampaPrimNota") \
  W(frmStampaPrimaNotaSituazioneClienti, "frmStampaPrimaNotaSituazioneClienti") \
  W(frmStampaPrimaNotaSituazioneFornitori, "frmStampaPrimaNotaSituazioneFornitori") \
  W(frmStampaScadenziario, "frmStampaScadenziario") \
  W(frmTrovaFatturaAcquisto, "frmTrovaFatturaAcquisto") \
  W(frmTrovaPA, "frmTrovaPA") \
  W(frmVeicoli, "frmVeicoli") \
  W(frmVetture, "frmVetture") \
  W(frmVetture_Aggiungi, "frmVetture.Aggiungi") \
  W(frmVettureDettaglio, "frmVettureDettaglio") \
  W(frmVettureScadenze, "frmVettureScadenze")

// The windows whose buttons exist but which are not built yet: their name
// opens the "not yet available" window under its title.
#define VELMORA_WINDOWS_NOT_BUILT(W) \
  W(frmEsportaFatturaElettronica, "frmEsportaFatturaElettronica")

// The windows of the e-invoice editor Quintelo, a program of its own that
// registers them itself (the main program never does).
#define QUINTELO_WINDOWS(W) \
  W(QuinteloForm1, "Form1") \
  W(frmModifica_PA_Body, "frmModifica_PA_Body") \
  W(frmDescrizioneFunzionali, "frmDescrizioneFunzionali") \
  W(frmGrigliaRitenute_CausalePagamento, "frmGrigliaRitenute_CausalePagamento") \
  W(frmGriglia_CercaLineeFattura, "frmGriglia_CercaLineeFattura") \
  W(frmGriglia_CessionarioCommittente, "frmGriglia_CessionarioCommittente") \
  W(frmModifica_PA_Body_Allegati, "frmModifica_PA_Body_Allegati") \
  W(frmModifica_PA_Body_CassaPrevidenziale, "frmModifica_PA_Body_CassaPrevidenziale") \
  W(frmModifica_PA_Body_Causali, "frmModifica_PA_Body_Causali") \
  W(frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee, "frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee") \
  W(frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Altro, "frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Altro") \
  W(frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Codici, "frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Codici") \
  W(frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Sconti, "frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Sconti") \
  W(frmModifica_PA_Body_DatiContratto, "frmModifica_PA_Body_DatiContratto") \
  W(frmModifica_PA_Body_DatiContratto_Dettaglio, "frmModifica_PA_Body_DatiContratto_Dettaglio") \
  W(frmModifica_PA_Body_DatiConvenzione, "frmModifica_PA_Body_DatiConvenzione") \
  W(frmModifica_PA_Body_DatiConvenzione_Dettaglio, "frmModifica_PA_Body_DatiConvenzione_Dettaglio") \
  W(frmModifica_PA_Body_DatiDDT, "frmModifica_PA_Body_DatiDDT") \
  W(frmModifica_PA_Body_DatiDDT_Dettaglio, "frmModifica_PA_Body_DatiDDT_Dettaglio") \
  W(frmModifica_PA_Body_DatiFattureCollegate, "frmModifica_PA_Body_DatiFattureCollegate") \
  W(frmModifica_PA_Body_DatiFattureCollegate_Dettaglio, "frmModifica_PA_Body_DatiFattureCollegate_Dettaglio") \
  W(frmModifica_PA_Body_DatiOrdineAcquisto, "frmModifica_PA_Body_DatiOrdineAcquisto") \
  W(frmModifica_PA_Body_DatiOrdineAcquisto_Dettaglio, "frmModifica_PA_Body_DatiOrdineAcquisto_Dettaglio") \
  W(frmModifica_PA_Body_DatiPagamento, "frmModifica_PA_Body_DatiPagamento") \
  W(frmModifica_PA_Body_DatiPagamento_Dettaglio, "frmModifica_PA_Body_DatiPagamento_Dettaglio") \
  W(frmModifica_PA_Body_DatiRicezione, "frmModifica_PA_Body_DatiRicezione") \
  W(frmModifica_PA_Body_DatiRicezione_Dettaglio, "frmModifica_PA_Body_DatiRicezione_Dettaglio") \
  W(frmModifica_PA_Body_DatiRiepilogo, "frmModifica_PA_Body_DatiRiepilogo") \
  W(frmModifica_PA_Body_DatiRitenuta, "frmModifica_PA_Body_DatiRitenuta") \
  W(frmModifica_PA_Body_DatiSAL, "frmModifica_PA_Body_DatiSAL") \
  W(frmModifica_PA_Body_ScontoMaggiorazione, "frmModifica_PA_Body_ScontoMaggiorazione")

namespace window {
// Turns a row into a constant: W(Form5, "Form5") becomes inline constexpr WindowName
// Form5{"Form5"}; and is used as window::Form5. The identifier cannot hold a dot or a colon, so
// such names are written with an underscore on the left, as in frmClienti_spdInserisci for
// "frmClienti.spdInserisci"; the text on the right is the one that counts at run time. Being
// inline, each constant is one object however many sources include this header.
#define VELMORA_DECLARE_WINDOW(id, name) inline constexpr WindowName id{name};
// The three lists share one namespace, so an identifier used twice, in one list or in two, stops
// the compilation as a redefinition. Two different identifiers with the same text do compile and
// compare equal, so a new row needs a look at the right-hand column too.
VELMORA_WINDOWS(VELMORA_DECLARE_WINDOW)
VELMORA_WINDOWS_NOT_BUILT(VELMORA_DECLARE_WINDOW)
QUINTELO_WINDOWS(VELMORA_DECLARE_WINDOW)
#undef VELMORA_DECLARE_WINDOW
}  // namespace window

// Every name above, for the checks that the registry holds them.
std::span<const WindowName> BuiltWindowNames();
// Kept in a list of its own: when such a window gets built, its row moves to VELMORA_WINDOWS, and
// the constant keeps its identifier, so the callers stay as they are.
std::span<const WindowName> WindowNamesNotBuilt();
// Identifier and text can differ here: window::QuinteloForm1 has the text "Form1". A lookup by
// string therefore has to use text() or view(), not the spelling of the constant.
std::span<const WindowName> QuinteloWindowNames();

}  // namespace shell
