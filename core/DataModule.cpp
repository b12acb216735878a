#include "core/DataModule.h"

#include "core/ComputerName.h"
#include "core/ProgramState.h"
#include "platform/forms/ErrorGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace {

struct CatalogueEntry {
  archive::Query* Tform_DB::*query;
  forms::DataSource* Tform_DB::*source;
  const char16_t* name;
  const char16_t* sourceName;
  SharedQueryGroup group;
  std::array<const char16_t*, 4> lines;  // nullptr after the last line
};

// The shared queries with their default SQL text, line by line.
const CatalogueEntry kCatalogue[] = {
    {&Tform_DB::Table5, &Tform_DB::Source5, u"Table5", u"Source5", SharedQueryGroup::WholeTable,
     {u"select * from Bank Where annullato = false order by Banca"}},
    {&Tform_DB::Table9, &Tform_DB::Source9, u"Table9", u"Source9", SharedQueryGroup::WholeTable,
     {u"select * from Fornitor order by Fornitore"}},
    {&Tform_DB::Table12, &Tform_DB::Source12, u"Table12", u"Source12", SharedQueryGroup::WholeTable,
     {u"select * from ditta"}},
    {&Tform_DB::Table7, &Tform_DB::Source7, u"Table7", u"Source7", SharedQueryGroup::WholeTable,
     {u"select * from Clienti order by NonEliminabile, NominativoVisualizzato"}},
    {&Tform_DB::Table8, &Tform_DB::Source8, u"Table8", u"Source8", SharedQueryGroup::WholeTable,
     {u"select * from Comuni order by Comune"}},
    {&Tform_DB::Table3, &Tform_DB::Source3, u"Table3", u"Source3", SharedQueryGroup::WholeTable,
     {u"select * from fattura where Storico = false and Carico = false and FattNota = false order by num"}},
    {&Tform_DB::Table16, &Tform_DB::Source16, u"Table16", u"Source16", SharedQueryGroup::WholeTable,
     {u"select * from PreventiTestata where Storico = false Order By Numero"}},
    {&Tform_DB::TableIva, &Tform_DB::SourceIva, u"TableIva", u"SourceIva", SharedQueryGroup::WholeTable,
     {u"select * from Iva order by Descrizione"}},
    {&Tform_DB::TableOpzioni, &Tform_DB::SourceOpzioni, u"TableOpzioni", u"SourceOpzioni", SharedQueryGroup::WholeTable,
     {u"select * from opzioni"}},
    {&Tform_DB::TableNotaCredito, &Tform_DB::SourceNotaCredito, u"TableNotaCredito", u"SourceNotaCredito", SharedQueryGroup::WholeTable,
     {u"select * from Fattura where storico = false and FattNota = true and Carico = false"}},
    {&Tform_DB::TableModPaga, &Tform_DB::SourceModPaga, u"TableModPaga", u"SourceModPaga", SharedQueryGroup::WholeTable,
     {u"select * from ModPagamento order by descrizione"}},
    {&Tform_DB::TablePersonale, &Tform_DB::SourcePersonale, u"TablePersonale", u"SourcePersonale", SharedQueryGroup::WholeTable,
     {u"select * from Personale order by Personale"}},
    {&Tform_DB::TableTempEtichette, &Tform_DB::SourceTempEtichette, u"TableTempEtichette", u"SourceTempEtichette", SharedQueryGroup::WholeTable,
     {u"select * from TempoEtichette"}},
    {&Tform_DB::TableVettore, &Tform_DB::SourceVettore, u"TableVettore", u"SourceVettore", SharedQueryGroup::WholeTable,
     {u"Select * from Vettore"}},
    {&Tform_DB::TableProvince, &Tform_DB::SourceProvince, u"TableProvince", u"SourceProvince", SharedQueryGroup::WholeTable,
     {u"select * from Province order by CAPOLUOGO"}},
    {&Tform_DB::TableRegioni, &Tform_DB::SourceRegioni, u"TableRegioni", u"SourceRegioni", SharedQueryGroup::WholeTable,
     {u"select * from regioni"}},
    {&Tform_DB::TableModelli, &Tform_DB::SourceModelli, u"TableModelli", u"SourceModelli", SharedQueryGroup::WholeTable,
     {u"select * from Modelli"}},
    {&Tform_DB::TableMovimentiCaricoTestata, &Tform_DB::SourceMovimentiCaricoTestata, u"TableMovimentiCaricoTestata", u"SourceMovimentiCaricoTestata", SharedQueryGroup::WholeTable,
     {u"SELECT * FROM Fattura Where Carico = true and FattNota=false and Storico = false Order by DataRegistrazione"}},
    {&Tform_DB::TablePorto, &Tform_DB::SourcePorto, u"TablePorto", u"SourcePorto", SharedQueryGroup::WholeTable,
     {u"select * from FatturaPorto"}},
    {&Tform_DB::TableAspetto, &Tform_DB::SourceAspetto, u"TableAspetto", u"SourceAspetto", SharedQueryGroup::WholeTable,
     {u"select * from FatturaAspetto"}},
    {&Tform_DB::TableCategoriaClienti, &Tform_DB::SourceCategoriaClienti, u"TableCategoriaClienti", u"SourceCategoriaClienti", SharedQueryGroup::WholeTable,
     {u"select * from ClientiCategoria order by Descrizione"}},
    {&Tform_DB::TableCategorieFornitori, &Tform_DB::SourceCategoriaFornitori, u"TableCategorieFornitori", u"SourceCategoriaFornitori", SharedQueryGroup::WholeTable,
     {u"select * from FornitorCategoria order by Descrizione"}},
    {&Tform_DB::TablePersonalizzazioni, &Tform_DB::SourcePersonalizzazioni, u"TablePersonalizzazioni", u"SourcePersonalizzazioni", SharedQueryGroup::WholeTable,
     {u"select * from Personalizzazioni order by NomeTabella, NomeCampo"}},
    {&Tform_DB::TableSerieFatturazione, &Tform_DB::SourceSerieFatturazione, u"TableSerieFatturazione", u"SourceSerieFatturazione", SharedQueryGroup::WholeTable,
     {u"select * from SerieFatturazione"}},
    {&Tform_DB::TableVetture, &Tform_DB::SourceVetture, u"TableVetture", u"SourceVetture", SharedQueryGroup::WholeTable,
     {u"select * from Vetture order by Modello,VeicoloDesc"}},
    {&Tform_DB::TableColori, &Tform_DB::SourceColori, u"TableColori", u"SourceColori", SharedQueryGroup::WholeTable,
     {u"select * from Colori order by Descrizione"}},
    {&Tform_DB::TableVeicoli, &Tform_DB::SourceVeicoli, u"TableVeicoli", u"SourceVeicoli", SharedQueryGroup::WholeTable,
     {u"select * from veicoli order by Descrizione"}},
    {&Tform_DB::TableUnitaMisura, &Tform_DB::SourceUnitaMisura, u"TableUnitaMisura", u"SourceUnitaMisura", SharedQueryGroup::WholeTable,
     {u"select * from UnitaMisura order by Descrizione"}},
    {&Tform_DB::TableNazioni, &Tform_DB::SourceNazioni, u"TableNazioni", u"SourceNazioni", SharedQueryGroup::WholeTable,
     {u"select * from Nazioni order by DENOMINAZ"}},
    {&Tform_DB::TableTipoDocumenti, &Tform_DB::SourceTipoDocumenti, u"TableTipoDocumenti", u"SourceTipoDocumenti", SharedQueryGroup::WholeTable,
     {u"select * from TipoDocumenti"}},
    {&Tform_DB::TableContabilitaClassi, &Tform_DB::SourceContabilitaClassi, u"TableContabilitaClassi", u"SourceContabilitaClassi", SharedQueryGroup::WholeTable,
     {u"select * from ContabilitaClassi order by Descrizione"}},
    {&Tform_DB::TableTempStampa, &Tform_DB::SourceTempStampa, u"TableTempStampa", u"SourceTempStampa", SharedQueryGroup::WholeTable,
     {u"select * from TempStampa"}},
    {&Tform_DB::TableGriglie, &Tform_DB::SourceGriglie, u"TableGriglie", u"SourceGriglie", SharedQueryGroup::WholeTable,
     {u"SELECT * from griglie"}},
    {&Tform_DB::TableCarburanti, &Tform_DB::SourceCarburanti, u"TableCarburanti", u"SourceCarburanti", SharedQueryGroup::WholeTable,
     {u"SELECT * FROM Carburanti ORDER BY Descrizione"}},
    {&Tform_DB::TableTipologiaCostiVetture, &Tform_DB::SourceTipologiaCostiVetture, u"TableTipologiaCostiVetture", u"SourceTipologiaCostiVetture", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaCostiVetture order by Descrizione"}},
    {&Tform_DB::TableTipologiaBancali, &Tform_DB::SourceTipologiaBancali, u"TableTipologiaBancali", u"SourceTipologiaBancali", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaBancali order by Descrizione"}},
    {&Tform_DB::TableTipologiaDestinazione, &Tform_DB::SourceTipologiaDestinazione, u"TableTipologiaDestinazione", u"SourceTipologiaDestinazione", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaDestinazione order by Descrizione"}},
    {&Tform_DB::TableTipologiaPagamenti, &Tform_DB::SourceTipologiaPagamenti, u"TableTipologiaPagamenti", u"SourceTipologiaPagamenti", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaPagamenti order by Descrizione"}},
    {&Tform_DB::TableTipologieGiacenze, &Tform_DB::SourceTipologieGiacenze, u"TableTipologieGiacenze", u"SourceTipologieGiacenze", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaGiacenza order by Descrizione"}},
    {&Tform_DB::TableTipologiaConsegne, &Tform_DB::SourceTipologiaConsegne, u"TableTipologiaConsegne", u"SourceTipologiaConsegne", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaConsegne order by Descrizione"}},
    {&Tform_DB::TableGiorniSettimana, &Tform_DB::SourceGiorniSettimana, u"TableGiorniSettimana", u"SourceGiorniSettimana", SharedQueryGroup::WholeTable,
     {u"select * from GiorniSettimana order by Id"}},
    {&Tform_DB::TableTipologiaAnomalie, &Tform_DB::SourceTipologiaAnomalie, u"TableTipologiaAnomalie", u"SourceTipologiaAnomalie", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaAnomalie order by Descrizione"}},
    {&Tform_DB::TableDistinteUscita, &Tform_DB::SourceDistinteUscita, u"TableDistinteUscita", u"SourceDistinteUscita", SharedQueryGroup::WholeTable,
     {u"select * from DistinteUscita where Storico = false order by Data desc, codice asc"}},
    {&Tform_DB::TableCategoriaFiles, &Tform_DB::SourceCategoriaFiles, u"TableCategoriaFiles", u"SourceCategoriaFiles", SharedQueryGroup::WholeTable,
     {u"select * from CategoriaFiles order by Descrizione"}},
    {&Tform_DB::TableBuoni, &Tform_DB::SourceBuoni, u"TableBuoni", u"SourceBuoni", SharedQueryGroup::WholeTable,
     {u"select * from Buoni where Storico=false order by Data,numero"}},
    {&Tform_DB::TableNotaCreditoFornitore, &Tform_DB::SourceNotaCreditoFornitore, u"TableNotaCreditoFornitore", u"SourceNotaCreditoFornitore", SharedQueryGroup::WholeTable,
     {u"select * from Fattura where storico = false and FattNota = true and Carico = true order by ProgressivoCarico, DataRegistrazione,Data"}},
    {&Tform_DB::TableStatiConsegna, &Tform_DB::SourceStatiConsegna, u"TableStatiConsegna", u"SourceStatiConsegna", SharedQueryGroup::WholeTable,
     {u"select * from StatiConsegna order by Descrizione"}},
    {&Tform_DB::TableTipologiaCostiPersonale, &Tform_DB::SourceTipologiaCostiPersonale, u"TableTipologiaCostiPersonale", u"SourceTipologiaCostiPersonale", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaCostiPersonale order by Descrizione"}},
    {&Tform_DB::TableRifornimenti, &Tform_DB::SourceRifornimenti, u"TableRifornimenti", u"SourceRifornimenti", SharedQueryGroup::WholeTable,
     {u"select * from Rifornimenti order by Descrizione"}},
    {&Tform_DB::TableCategoriePersonale, &Tform_DB::SourceCategoriePersonale, u"TableCategoriePersonale", u"SourceCategoriePersonale", SharedQueryGroup::WholeTable,
     {u"select * from CategoriePersonale order by Descrizione"}},
    {&Tform_DB::TableCisterne, &Tform_DB::SourceCisterne, u"TableCisterne", u"SourceCisterne", SharedQueryGroup::WholeTable,
     {u"select * from Cisterne order by Descrizione"}},
    {&Tform_DB::TableTipoEsportazioniCrystalReport, &Tform_DB::SourceTipoEsportazioniCrystalReport, u"TableTipoEsportazioniCrystalReport", u"SourceTipoEsportazioniCrystalReport", SharedQueryGroup::WholeTable,
     {u"select * from TipoEsportazioniCrystalReport where Attivo=true Order by Descrizione"}},
    {&Tform_DB::TableCalendario, &Tform_DB::SourceCalendario, u"TableCalendario", u"SourceCalendario", SharedQueryGroup::WholeTable,
     {u"SELECT * from Calendario where Storico=false order by Data desc, Personale"}},
    {&Tform_DB::TableTipologiaCalendario, &Tform_DB::SourceTipologiaCalendario, u"TableTipologiaCalendario", u"SourceTipologiaCalendario", SharedQueryGroup::WholeTable,
     {u"SELECT * from TipologiaCalendario order by Descrizione"}},
    {&Tform_DB::TableTipologiaScadenzePersonale, &Tform_DB::SourceTipologiaScadenzePersonale, u"TableTipologiaScadenzePersonale", u"SourceTipologiaScadenzePersonale", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaScadenzePersonale order by Descrizione"}},
    {&Tform_DB::TableTipoPrimaNota, &Tform_DB::SourceTipoPrimaNota, u"TableTipoPrimaNota", u"SourceTipoPrimaNota", SharedQueryGroup::WholeTable,
     {u"select * from TipologiaPrimaNota"}},
    {&Tform_DB::TableEsportazioni, &Tform_DB::SourceEsportazioni, u"TableEsportazioni", u"SourceEsportazioni", SharedQueryGroup::WholeTable,
     {u"select * from Esportazioni"}},
    {&Tform_DB::TableContabilitaChiusuraIvaTrimestre, &Tform_DB::SourceContabilitaChiusuraIvaTrimestre, u"TableContabilitaChiusuraIvaTrimestre", u"SourceContabilitaChiusuraIvaTrimestre", SharedQueryGroup::WholeTable,
     {u"select * from ContabilitaChiusuraIvaTrimestre order by Anno, Trimestre"}},
    {&Tform_DB::TableContabilitaTrimestri, &Tform_DB::SourceContabilitaTrimestri, u"TableContabilitaTrimestri", u"SourceContabilitaTrimestri", SharedQueryGroup::WholeTable,
     {u"select * from ContabilitaTrimestri order by Numero"}},
    {&Tform_DB::TableMesi, &Tform_DB::SourceMesi, u"TableMesi", u"SourceMesi", SharedQueryGroup::WholeTable,
     {u"select * from Mesi  order by numero"}},
    {&Tform_DB::TablePa_ModPagamento, &Tform_DB::SourcePa_ModPagamento, u"TablePa_ModPagamento", u"SourcePa_ModPagamento", SharedQueryGroup::WholeTable,
     {u"select * from PA_ModalitaPagamento order by Descrizione"}},
    {&Tform_DB::TablePa_Natura, &Tform_DB::SourcePa_Natura, u"TablePa_Natura", u"SourcePa_Natura", SharedQueryGroup::WholeTable,
     {u"select * from PA_Natura order by Descrizione"}},
    {&Tform_DB::TableContabilitaChiusuraIvaMensile, &Tform_DB::SourceContabilitaChiusuraIvaMensile, u"TableContabilitaChiusuraIvaMensile", u"SourceContabilitaChiusuraIvaMensile", SharedQueryGroup::WholeTable,
     {u"select * from ContabilitaChiusuraIvaMensile order by Anno, Mese"}},
    {&Tform_DB::TableErroriScartoFatturazioneElettronica, &Tform_DB::SourceErroriScartoFatturazioneElettronica, u"TableErroriScartoFatturazioneElettronica", u"SourceErroriScartoFatturazioneElettronica", SharedQueryGroup::WholeTable,
     {u"select * from PA_Errori order by Codice"}},
    {&Tform_DB::TableAvvisi, &Tform_DB::SourceAvvisi, u"TableAvvisi", u"SourceAvvisi", SharedQueryGroup::WholeTable,
     {u"select * from Avvisi Order by Descrizione"}},
    {&Tform_DB::TablePadroncini, &Tform_DB::SourcePadroncini, u"TablePadroncini", u"SourcePadroncini", SharedQueryGroup::WholeTable,
     {u"select * from Padroncini order by RagioneSociale"}},
    {&Tform_DB::TableOpzioniClientiSpeciali, &Tform_DB::SourceOpzioniClientiSpeciali, u"TableOpzioniClientiSpeciali", u"SourceOpzioniClientiSpeciali", SharedQueryGroup::WholeTable,
     {u"select * from OpzioniClientiSpeciali"}},
    {&Tform_DB::TableZone, &Tform_DB::SourceZone, u"TableZone", u"SourceZone", SharedQueryGroup::WholeTable,
     {u"select * from Zoner order by Descrizione"}},
    {&Tform_DB::Table2, &Tform_DB::Source2, u"Table2", u"Source2", SharedQueryGroup::OneRow,
     {u"select top 1 * from finanzia where storico = false order by Data desc, Operazione"}},
    {&Tform_DB::Table11, &Tform_DB::Source11, u"Table11", u"Source11", SharedQueryGroup::OneRow,
     {u"select top 1 * from PreventiRighe where Storico = false order by NumeroRiga"}},
    {&Tform_DB::Table4, &Tform_DB::Source4, u"Table4", u"Source4", SharedQueryGroup::OneRow,
     {u"select top 1 * from fattdett where Storico = false order by NumeroRiga"}},
    {&Tform_DB::TableNCRighe, &Tform_DB::SourceNCRighe, u"TableNCRighe", u"SourceNCRighe", SharedQueryGroup::OneRow,
     {u"select top 1 * from NotaCreditoRighe where Storico = false order by NumeroRiga"}},
    {&Tform_DB::TableFatturaScadenze, &Tform_DB::SourceFatturaScadenze, u"TableFatturaScadenze", u"SourceFatturaScadenze", SharedQueryGroup::OneRow,
     {u"select top 1 * from FatturaScadenze order by DataScadenza,Numero"}},
    {&Tform_DB::TableMovimentiCarico, &Tform_DB::SourceMovimentiCarico, u"TableMovimentiCarico", u"SourceMovimentiCarico", SharedQueryGroup::OneRow,
     {u"SELECT top 1 * FROM Movimenti Order by NumeroRiga"}},
    {&Tform_DB::TableVettureSchede, &Tform_DB::SourceVettureSchede, u"TableVettureSchede", u"SourceVettureSchede", SharedQueryGroup::OneRow,
     {u"select top 1 * from VettureSchede"}},
    {&Tform_DB::TableVettureScadenze, &Tform_DB::SourceVettureScadenze, u"TableVettureScadenze", u"SourceVettureScadenze", SharedQueryGroup::OneRow,
     {u"select top 1 * from VettureScadenze"}},
    {&Tform_DB::TableContabilitaConti, &Tform_DB::SourceContabilitaConti, u"TableContabilitaConti", u"SourceContabilitaConti", SharedQueryGroup::OneRow,
     {u"select top 1 * from ContabilitaConti order by Descrizione"}},
    {&Tform_DB::TableContabilitaRaggruppamenti, &Tform_DB::SourceContabilitRaggruppamenti, u"TableContabilitaRaggruppamenti", u"SourceContabilitRaggruppamenti", SharedQueryGroup::OneRow,
     {u"select top 1 * from ContabilitaRaggruppamenti order by Descrizione"}},
    {&Tform_DB::TableTrovaFattura, &Tform_DB::SourceTrovaFattura, u"TableTrovaFattura", u"SourceTrovaFattura", SharedQueryGroup::OneRow,
     {u"select top 1 * from fattura"}},
    {&Tform_DB::TableIndirizziItalia, &Tform_DB::SourceIndirizziItalia, u"TableIndirizziItalia", u"SourceIndirizziItalia", SharedQueryGroup::OneRow,
     {u"select top 1 * from IndirizziItalia order by Frazione, Indirizzo, NumeroCivico"}},
    {&Tform_DB::TableVettureCosti, &Tform_DB::SourceVettureCosti, u"TableVettureCosti", u"SourceVettureCosti", SharedQueryGroup::OneRow,
     {u"select top 1 * from VettureCosti order by Data Desc"}},
    {&Tform_DB::TableVettureCarburante, &Tform_DB::SourceVettureCarburante, u"TableVettureCarburante", u"SourceVettureCarburante", SharedQueryGroup::OneRow,
     {u"select top 1 * from VettureCarburante order by Data Desc"}},
    {&Tform_DB::TableTariffe, &Tform_DB::SourceTariffe, u"TableTariffe", u"SourceTariffe", SharedQueryGroup::OneRow,
     {u"select top 1 * from Tariffe order by Provincia,DaChili"}},
    {&Tform_DB::TableCausaliGiacenze, &Tform_DB::SourceCausaliGiacenze, u"TableCausaliGiacenze", u"SourceCausaliGiacenze", SharedQueryGroup::OneRow,
     {u"select top 1 * from CausaliGiacenze order by Codice,Descrizione"}},
    {&Tform_DB::TableBorderau, &Tform_DB::SourceBorderau, u"TableBorderau", u"SourceBorderau", SharedQueryGroup::OneRow,
     {u"select top 1 * from Borderau order by data desc, codice asc"}},
    {&Tform_DB::TableSpedizioni, &Tform_DB::SourceSpedizioni, u"TableSpedizioni", u"SourceSpedizioni", SharedQueryGroup::OneRow,
     {u"select top 1 * from Spedizioni order by Data_Bolla_Fattura asc"}},
    {&Tform_DB::TableGiacenze, &Tform_DB::SourceGiacenze, u"TableGiacenze", u"SourceGiacenze", SharedQueryGroup::OneRow,
     {u"select top 1 * from Giacenze order by DataInizio asc"}},
    {&Tform_DB::TableAnomalie, &Tform_DB::SourceAnomalie, u"TableAnomalie", u"SourceAnomalie", SharedQueryGroup::OneRow,
     {u"select top 1 * from Anomalie order by Descrizione"}},
    {&Tform_DB::TableSpedizioniPagamenti, &Tform_DB::SourceSpedizioniPagamenti, u"TableSpedizioniPagamenti", u"SourceSpedizioniPagamenti", SharedQueryGroup::OneRow,
     {u"select top 1 * from Pagamenti order by TipologiaPagamento"}},
    {&Tform_DB::TableSpedizioniFiles, &Tform_DB::SourceSpedizioniFiles, u"TableSpedizioniFiles", u"SourceSpedizioniFiles", SharedQueryGroup::OneRow,
     {u"select top 1 * from SpedizioniFiles order by Categoria, Descrizione"}},
    {&Tform_DB::TableFatturaBorderau, &Tform_DB::SourceFatturaBorderau, u"TableFatturaBorderau", u"SourceFatturaBorderau", SharedQueryGroup::OneRow,
     {u"select top 1 * from FatturaBorderau_righe  order by Data"}},
    {&Tform_DB::TableFatturaDettaglio_Righe, &Tform_DB::SourceFatturaDettaglio_Righe, u"TableFatturaDettaglio_Righe", u"SourceFatturaDettaglio_Righe", SharedQueryGroup::OneRow,
     {u"select top 1 * from FatturaDettaglio_Righe order by Descrizione"}},
    {&Tform_DB::TableRimesseTestata, &Tform_DB::SourceRimesseTestata, u"TableRimesseTestata", u"SourceRimesseTestata", SharedQueryGroup::OneRow,
     {u"select top 1 * from Rimesse order by Numero"}},
    {&Tform_DB::TableNotaCreditoRigheFornitori, &Tform_DB::SourceNotaCreditoRigheFornitori, u"TableNotaCreditoRigheFornitori", u"SourceNotaCreditoRigheFornitori", SharedQueryGroup::OneRow,
     {u"select top 1 * from NotaCreditoCaricoRighe order by NumeroRiga"}},
    {&Tform_DB::TableDistinteResiRighe, &Tform_DB::SourceDistinteResiRighe, u"TableDistinteResiRighe", u"SourceDistinteResiRighe", SharedQueryGroup::OneRow,
     {u"SELECT top 1 * FROM DistinteResi_Righe order by id"}},
    {&Tform_DB::TableDistinteResiTestata, &Tform_DB::SourceDistinteResiTestata, u"TableDistinteResiTestata", u"SourceDistinteResiTestata", SharedQueryGroup::OneRow,
     {u"select top 1 * from DistinteResi order by Data Desc"}},
    {&Tform_DB::TableTempBilancio, &Tform_DB::SourceTempBilancio, u"TableTempBilancio", u"SourceTempBilancio", SharedQueryGroup::OneRow,
     {u"select top 1 * from TempBilancio"}},
    {&Tform_DB::TablePersonaleScadenze, &Tform_DB::SourcePersonaleScadenze, u"TablePersonaleScadenze", u"SourcePersonaleScadenze", SharedQueryGroup::OneRow,
     {u"select top 1 * from PersonaleScadenze"}},
    {&Tform_DB::TablePersonaleCosti, &Tform_DB::SourcePersonaleCosti, u"TablePersonaleCosti", u"SourcePersonaleCosti", SharedQueryGroup::OneRow,
     {u"select top 1 * from PersonaleCosti order by Data Desc"}},
    {&Tform_DB::TableCisterneCarico, &Tform_DB::SourceCisterneCarico, u"TableCisterneCarico", u"SourceCisterneCarico", SharedQueryGroup::OneRow,
     {u"select top 1 * from CisterneCarico order by Data Desc"}},
    {&Tform_DB::TablePersonaleStipendi, &Tform_DB::SourcePersonaleStipendi, u"TablePersonaleStipendi", u"SourcePersonaleStipendi", SharedQueryGroup::OneRow,
     {u"select top 1 * from PersonaleStipendi order by Anno desc, Mese desc"}},
    {&Tform_DB::TableContabilitaChiusuraIvaTrimestreRighe, &Tform_DB::SourceContabilitaChiusuraIvaTrimestreRighe, u"TableContabilitaChiusuraIvaTrimestreRighe", u"SourceContabilitaChiusuraIvaTrimestreRighe", SharedQueryGroup::OneRow,
     {u"select top 1 * from ContabilitaChiusuraIvaTrimestreRighe order by Iva_ID"}},
    {&Tform_DB::TableContabilitaChiusuraIvaTrimestreRigheNonSoggetta, &Tform_DB::SourceContabilitaChiusuraIvaTrimestreRigheNonSoggetta, u"TableContabilitaChiusuraIvaTrimestreRigheNonSoggetta", u"SourceContabilitaChiusuraIvaTrimestreRigheNonSoggetta", SharedQueryGroup::OneRow,
     {u"select top 1 * from ContabilitaChiusuraIvaTrimestreRigheNonSoggetta order by Iva_ID"}},
    {&Tform_DB::TableOrdiniClienti, &Tform_DB::SourceOrdiniClienti, u"TableOrdiniClienti", u"SourceOrdiniClienti", SharedQueryGroup::OneRow,
     {u"select top 1 * from OrdiniClienti order by Numero"}},
    {&Tform_DB::TableContabilitaChiusuraIvaMensileRighe, &Tform_DB::SourceContabilitaChiusuraIvaMensileRighe, u"TableContabilitaChiusuraIvaMensileRighe", u"SourceContabilitaChiusuraIvaMensileRighe", SharedQueryGroup::OneRow,
     {u"select top 1 * from ContabilitaChiusuraIvaMensileRighe order by Iva_ID"}},
    {&Tform_DB::TableContabilitaChiusuraIvaMensileRigheNonSoggetta, &Tform_DB::SourceContabilitaChiusuraIvaMensileRigheNonSoggetta, u"TableContabilitaChiusuraIvaMensileRigheNonSoggetta", u"SourceContabilitaChiusuraIvaMensileRigheNonSoggetta", SharedQueryGroup::OneRow,
     {u"select top 1 * from ContabilitaChiusuraIvaMensileRigheNonSoggetta order by Iva_ID"}},
    {&Tform_DB::TableTempAvvisi, &Tform_DB::SourceTempAvvisi, u"TableTempAvvisi", u"SourceTempAvvisi", SharedQueryGroup::OneRow,
     {u"select top 1 * from TempAvvisi"}},
    {&Tform_DB::TableTempAvvisiClienti, &Tform_DB::SourceTempAvvisiClienti, u"TableTempAvvisiClienti", u"SourceTempAvvisiClienti", SharedQueryGroup::OneRow,
     {u"select top 1 * from TempAvvisiClienti"}},
    {&Tform_DB::TableTempGeorganizza, &Tform_DB::SourceTempGeorganizza, u"TableTempGeorganizza", u"SourceTempGeorganizza", SharedQueryGroup::OneRow,
     {u"select top 1 * from TempGeorganizza"}},
    {&Tform_DB::TableScadenzePadroncini, &Tform_DB::SourceScadenzePadroncini, u"TableScadenzePadroncini", u"SourceScadenzePadroncini", SharedQueryGroup::OneRow,
     {u"select top 1 * from PadronciniScadenze order by DataScadenza DESC"}},
    {&Tform_DB::TableFatturaAllegati, &Tform_DB::SourceFatturaAllegati, u"TableFatturaAllegati", u"SourceFatturaAllegati", SharedQueryGroup::OneRow,
     {u"select top 1 * from Fattura_Allegati order by NomeAttachment"}},
    {&Tform_DB::TableZoneCap, &Tform_DB::SourceZoneCap, u"TableZoneCap", u"SourceZoneCap", SharedQueryGroup::OneRow,
     {u"select top 1 * from ZoneCap"}},
    {&Tform_DB::TableTariffe_Filtro, &Tform_DB::SourceTariffe_Filtro, u"TableTariffe_Filtro", u"SourceTariffe_Filtro", SharedQueryGroup::OneRow,
     {u"select top 1 * from tariffe"}},
    {&Tform_DB::TableFatturaStorico, &Tform_DB::SourceFatturaStorico, u"TableFatturaStorico", u"SourceFatturaStorico", SharedQueryGroup::View,
     {u"SELECT \"N° \" & fattura.Num & \" Data: \" &  fattura.Data as Scelta,fattura.Id, fattura.SerieFatturazione", u"FROM fattura", u"WHERE fattura.Storico=True and fattura.Carico=false and FattNota=false "}},
    {&Tform_DB::TableContabilitaCercaConti, &Tform_DB::SourceContabilitaCercaConti, u"TableContabilitaCercaConti", u"SourceContabilitaCercaConti", SharedQueryGroup::View,
     {u"SELECT ContabilitaClassi.Descrizione as Classe, ContabilitaRaggruppamenti.Descrizione as Raggruppamento, ContabilitaConti.Descrizione as Conto, ContabilitaConti.ID  FROM ContabilitaConti LEFT JOIN (ContabilitaRaggruppamenti LEFT JOIN ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = ContabilitaClassi.Id) ON ContabilitaConti.Raggruppamento_ID = ContabilitaRaggruppamenti.Id order by ContabilitaClassi.Descrizione, ContabilitaRaggruppamenti.Descrizione, ContabilitaConti.Descrizione"}},
    {&Tform_DB::TableContabilitaCercaRaggruppamenti, &Tform_DB::SourceContabilitaCercaRaggruppamenti, u"TableContabilitaCercaRaggruppamenti", u"SourceContabilitaCercaRaggruppamenti", SharedQueryGroup::View,
     {u"SELECT ContabilitaClassi.Descrizione AS Classe, ContabilitaRaggruppamenti.Descrizione AS Raggruppamento, ContabilitaRaggruppamenti.Id", u"FROM ContabilitaRaggruppamenti LEFT JOIN ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = ContabilitaClassi.Id", u"ORDER BY ContabilitaRaggruppamenti.Descrizione"}},
    {&Tform_DB::TableCercaFattureScadenze, &Tform_DB::SourceCercaFatturaScadenze, u"TableCercaFattureScadenze", u"SourceCercaFatturaScadenze", SharedQueryGroup::View,
     {u"SELECT top 1 FatturaScadenze.Id, FatturaScadenze.Numero, FatturaScadenze.DataScadenza, FatturaScadenze.Operazione, FatturaScadenze.DataPagamento, FatturaScadenze.Dettagli, Fornitor.Fornitore, Clienti.NominativoVisualizzato as Cliente, ModPagamento.Descrizione AS ModalitaPagamento, FatturaScadenze.Tipo, FatturaScadenze.Importo, FatturaScadenze.Note, FatturaScadenze.Pagato, Bank.Iban, fattura.Data AS DataFattura, fattura.Num AS NumeroFattura, fattura.SerieFatturazione FROM ((((FatturaScadenze LEFT JOIN Fornitor ON FatturaScadenze.Fornitore_id = Fornitor.Id) LEFT JOIN Clienti ON FatturaScadenze.Cliente_id = Clienti.Id) LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID", u"ORDER BY FatturaScadenze.DataScadenza, FatturaScadenze.Numero"}},
    {&Tform_DB::TableCercaSpedizioni, &Tform_DB::SourceCercaSpedizioni, u"TableCercaSpedizioni", u"SourceCercaSpedizioni", SharedQueryGroup::View,
     {u"SELECT top 1 Spedizioni.id AS IdeSpedizioni,Clienti.NominativoVisualizzato as Cliente, Borderau.Codice AS CodiceBordero, Borderau.id AS IdeBordero, Spedizioni.Codice AS CodiceSpedizione, Spedizioni.CodiceBarre AS CodiceBarreSpedizione, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioCap, Spedizioni.DestinatarioIndirizzo, Spedizioni.TipoDestinazione, Spedizioni.TipoConsegna, Spedizioni.TipoPorto, Spedizioni.DataCons_Tassativa, Spedizioni.DisposizioniConsegna, GiorniSettimana.Descrizione as GiornoChiusura,Spedizioni.DestinatarioNominativo,Spedizioni.DescrizioneAnomalie,Spedizioni.DescrizioneGiacenze,Spedizioni.DescrizioneUltimaDistinta,Spedizioni.DescrizioneUltimaDistintaReso,Spedizioni.ImportoContrassegno,Spedizioni.StatoConsegna", u"FROM ((Spedizioni INNER JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id) LEFT JOIN GiorniSettimana ON Spedizioni.GiornoChiusura_id = GiorniSettimana.id", u"order by Spedizioni.DestinatarioProvincia,Spedizioni.DestinatarioComune"}},
    {&Tform_DB::TableBorderauFattura, &Tform_DB::SourceBorderauFattura, u"TableBorderauFattura", u"SourceBorderauFattura", SharedQueryGroup::View,
     {u"SELECT top 1 Borderau.Id, \"Codice \" & [Codice]  & \" Data: \" & [Data] as Scelta,Codice,Data,Cliente_id", u"FROM Borderau", u""}},
    {&Tform_DB::TableRimesseRighe, &Tform_DB::SourceRimesseRighe, u"TableRimesseRighe", u"SourceRimesseRighe", SharedQueryGroup::View,
     {u"SELECT top 1 RimesseRighe.id AS IdeRimessaRiga,Pagamenti.Id as IdePagamento, Borderau.Codice AS CodBorderau, Spedizioni.Codice AS CodSpedizione, Spedizioni.DestinatarioNominativo, Spedizioni.MittenteNominativo, Pagamenti.DataScadenza, Pagamenti.DataIncasso, Pagamenti.TipologiaPagamento, Pagamenti.TipologiaPagamento_codice, Pagamenti.NumeroAssegno, Pagamenti.Banca, Pagamenti.ImportoContrassegno, Pagamenti.ImportoPortoAssegnato, Pagamenti.Note FROM ((RimesseRighe INNER JOIN Pagamenti ON RimesseRighe.Pagamento_id = Pagamenti.id) INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id) INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id"}},
    {&Tform_DB::TableCercaPagamenti, &Tform_DB::SourceCercaPagamenti, u"TableCercaPagamenti", u"SourceCercaPagamenti", SharedQueryGroup::View,
     {u"SELECT top 1 Pagamenti.id AS IdePagamento, Borderau.Codice AS CodBorderau, Spedizioni.Codice AS CodSpedizione, Spedizioni.DestinatarioNominativo, Spedizioni.MittenteNominativo, Pagamenti.DataScadenza, Pagamenti.DataIncasso, Pagamenti.TipologiaPagamento, Pagamenti.TipologiaPagamento_codice, Pagamenti.NumeroAssegno, Pagamenti.Banca, Pagamenti.ImportoContrassegno, Pagamenti.ImportoPortoAssegnato, Pagamenti.Note,Spedizioni.StatoConsegna FROM (Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id) INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id"}},
    {&Tform_DB::TableCercaVeloci, &Tform_DB::SourceCercaVeloci, u"TableCercaVeloci", u"SourceCercaVeloci", SharedQueryGroup::View,
     {u"SELECT top 1 Spedizioni.CodiceBarre, Clienti.NominativoVisualizzato as Cliente, Borderau.Codice AS CodBorderau, Spedizioni.Codice AS CodSpedizione, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.MittenteNominativo, Spedizioni.MittenteComune, Borderau.Data AS DataBorderau, Spedizioni.DataConsegna, Spedizioni.DataAppuntamento, Spedizioni.Reso, Spedizioni.id as IdeSpedizione, Spedizioni.Chiusa,Clienti.Id as IdeCliente, Spedizioni.DescrizioneAnomalie, Spedizioni.DescrizioneGiacenze,Spedizioni.ImportoContrassegno,Spedizioni.DescrizioneUltimaDistinta,Spedizioni.DescrizioneUltimaDistintaReso,Spedizioni.Colli,Spedizioni.StatoConsegna, Spedizioni.Note1, Spedizioni.DestinatarioTelefono, Spedizioni.DestinatarioCellulare", u" FROM (Spedizioni LEFT JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id"}},
    {&Tform_DB::TableCercaPrimaNota, &Tform_DB::SourceCercaPrimaNota, u"TableCercaPrimaNota", u"SourceCercaPrimaNota", SharedQueryGroup::View,
     {u"SELECT TOP 1 finanzia.Data, finanzia.Operazione, Fornitor.Fornitore, Clienti.NominativoVisualizzato as Cliente, finanzia.Entrata, finanzia.Uscita, finanzia.Note, finanzia.ID, ModPagamento.Descrizione AS ModPagamento, finanzia.Tipologia_ID, finanzia.Tipo, Bank.Id AS IdeBanca, Bank.Banca, Bank.Iban, TipologiaPrimaNota.Descrizione as Tipologia, finanzia.Fattura_ID", u"FROM ((((finanzia LEFT JOIN Clienti ON finanzia.Cliente_id = Clienti.Id) LEFT JOIN Fornitor ON finanzia.Fornitore_id = Fornitor.Id) LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON finanzia.Banca_ID = Bank.Id) LEFT JOIN TipologiaPrimaNota ON finanzia.Tipologia_ID = TipologiaPrimaNota.Id", u"WHERE (((finanzia.Storico)=False))", u"ORDER BY finanzia.Data DESC , finanzia.Operazione;"}},
    {&Tform_DB::TableCercaFattureAcquisto, &Tform_DB::SourceCercaFattureAcquisto, u"TableCercaFattureAcquisto", u"SourceCercaFattureAcquisto", SharedQueryGroup::View,
     {u"SELECT top 1 fattura.ID, fattura.DataRegistrazione, fattura.ProgressivoCarico, fattura.Data, fattura.NumeroCarico, fattura.Fornitore", u"FROM fattura ORDER BY fattura.DataRegistrazione DESC,fattura.ProgressivoCarico"}},
    {&Tform_DB::TableCercaMittenti, &Tform_DB::SourceCercaMittenti, u"TableCercaMittenti", u"SourceCercaMittenti", SharedQueryGroup::View,
     {u"SELECT DISTINCT Spedizioni.MittenteCodice, Spedizioni.MittenteNominativo, Spedizioni.MittenteComune, Spedizioni.MittenteProvincia, Spedizioni.MittenteIndirizzo, Spedizioni.MittenteCap, Spedizioni.MittenteTelefono, Spedizioni.MittenteFax, Spedizioni.MittenteCellulare, Spedizioni.MittenteEmail FROM Spedizioni ORDER BY Spedizioni.MittenteNominativo"}},
    {&Tform_DB::TableCercaDestinatari, &Tform_DB::SourceCercaDestinatari, u"TableCercaDestinatari", u"SourceCercaDestinatari", SharedQueryGroup::View,
     {u"SELECT DISTINCT Spedizioni.DestinatarioCodice, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, Spedizioni.DestinatarioTelefono, Spedizioni.DestinatarioFax, Spedizioni.DestinatarioCellulare, Spedizioni.DestinatarioEmail, Spedizioni.DestinatarioComune_id,Spedizioni.GiornoChiusura_id  FROM Spedizioni ORDER BY Spedizioni.DestinatarioNominativo"}},
    {&Tform_DB::TableScadenzeCumulative, &Tform_DB::SourceScadenzeCumulative, u"TableScadenzeCumulative", u"SourceScadenzeCumulative", SharedQueryGroup::View,
     {u"select top 1  FatturaScadenze.*, fattura.Data as DataFattura, fattura.Num as NumeroFattura, fattura.DataRegistrazione as FatturaDataRegistrazione, fattura.ProgressivoCarico as FatturaProgressivoCarico", u"FROM FatturaScadenze INNER JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID", u"WHERE (((FatturaScadenze.Fornitore_id)=0) AND ((FatturaScadenze.Pagato)=False) AND ((fattura.FattNota)=False) AND ((fattura.Carico)=True))", u"ORDER BY FatturaScadenze.DataScadenza;"}},
    {&Tform_DB::TableTempScadenzeCumulative, &Tform_DB::SourceTempScadenzeCumulative, u"TableTempScadenzeCumulative", u"SourceTempScadenzeCumulative", SharedQueryGroup::View,
     {u"select top 1 FatturaScadenze.Importo, FatturaScadenze.Operazione, FatturaScadenze.DataScadenza, TempFatturaScadenzeCumulativo.NomeComputer, TempFatturaScadenzeCumulativo.Scadenza_Id, TempFatturaScadenzeCumulativo.id ", u"FROM TempFatturaScadenzeCumulativo INNER JOIN FatturaScadenze ON TempFatturaScadenzeCumulativo.Scadenza_Id = FatturaScadenze.Id"}},
    {&Tform_DB::TablePA_fatturazioneElettronica, &Tform_DB::SourcePA_fatturazioneElettronica, u"TablePA_fatturazioneElettronica", u"SourcePA_fatturazioneElettronica", SharedQueryGroup::View,
     {u"SELECT top 1 PA_Amministrazioni_FatturaElettronica.DescrizionePA, PA_Amministrazioni_FatturaElettronica.DescrizioneUfficio, PA_Amministrazioni_FatturaElettronica.codice_Amministrazione, PA_Amministrazioni_FatturaElettronica.cod_ou, PA_Amministrazioni_FatturaElettronica.codice_univoco, PA_Amministrazioni_FatturaElettronica.indirizzo, PA_Amministrazioni_FatturaElettronica.cap, PA_Amministrazioni_FatturaElettronica.cf, ", u"Comuni.Comune, Comuni.Provincia, PA_Amministrazioni_FatturaElettronica.tipologia_istat, Comuni.Id as Comune_id", u"FROM PA_Amministrazioni_FatturaElettronica INNER JOIN Comuni ON PA_Amministrazioni_FatturaElettronica.Comune_Id = Comuni.ID"}},
    {&Tform_DB::TableOrdineRitiroFattura, &Tform_DB::SourceOrdineRitiroFattura, u"TableOrdineRitiroFattura", u"SourceOrdineRitiroFattura", SharedQueryGroup::View,
     {u"SELECT top 1 Spedizioni.Id, \"Codice \" & [Codice]  & \" Data: \" & [Data_Bolla_Fattura] as Scelta,Codice,Data_Bolla_Fattura,Cliente_id", u"FROM Spedizioni"}},
};

QStringList linesOf(const CatalogueEntry& entry) {
  QStringList lines;
  for (const char16_t* line : entry.lines)
    if (line != nullptr) lines << QString::fromUtf16(line);
  return lines;
}

const QString kPictureDialogFilter = QStringLiteral("JPEG Images (*.jpg)|*.jpg| Bitmap Images (*.bmp)|*.BMP");

}  // namespace

QString PictureDialog::Execute(const QString& startFolder, const QString& fileName) const {
  forms::FileRequest request;
  request.kind = kind;
  request.title = Title;
  request.filter = Filter;
  request.startFolder = startFolder;
  request.fileName = fileName;
  request.defaultExt = DefaultExt;
  return forms::prompter().file(request);
}

QIcon DocumentIcons::icon(int index) const {
  const int slot = ((index % kCount) + kCount) % kCount;
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::darkGray, 1));
  painter.setBrush(QColor::fromHsv(slot * 360 / kCount, 110, 235));
  painter.drawRoundedRect(QRectF(7.5, 3.5, 25, 33), 3, 3);
  painter.setPen(QPen(Qt::darkGray, 2));
  for (int line = 0; line < 4; ++line) painter.drawLine(12, 12 + line * 6, 28, 12 + line * 6);
  painter.end();
  return QIcon(picture);
}

Tform_DB::Tform_DB(QWidget* parent) : forms::Form(parent), connection_(std::make_unique<archive::Connection>()) {
  setObjectName(QStringLiteral("form_DB"));
  setCaption(QStringLiteral("databases"));
  setPlacement(Placement::Centred);
  resize(1489, 846);

  Connessione = connection_.get();
  Connessione->setObjectName(QStringLiteral("Connessione"));

  shared_.reserve(static_cast<qsizetype>(std::size(kCatalogue)));
  for (const CatalogueEntry& entry : kCatalogue) {
    auto* query = new archive::Query(Connessione, this);
    query->setObjectName(QString::fromUtf16(entry.name));
    query->setSql(linesOf(entry));
    query->setFiltered(true);
    auto* source = new forms::DataSource(query, this);
    source->setObjectName(QString::fromUtf16(entry.sourceName));
    this->*entry.query = query;
    this->*entry.source = source;
    shared_.append({query->objectName(), source->objectName(), entry.group, query->sql(), query, source});
  }

  auto* layout = new QVBoxLayout(this);
  cmdFiltri = new QPushButton(QStringLiteral("Filtri"), this);
  cmdFiltri->setObjectName(QStringLiteral("cmdFiltri"));
  Button2 = new QPushButton(QStringLiteral("crea testo"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  QFont bold = Button2->font();
  bold.setBold(true);
  Button2->setFont(bold);
  Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  layout->addWidget(cmdFiltri);
  layout->addWidget(Button2);
  layout->addWidget(Memo1);
  forms::on(cmdFiltri, &QPushButton::clicked, this, [this] { cmdFiltriClick(); });
  forms::on(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  PrinterLaunch = core::ReportPrinterLaunch::forRunningProgram();
}

Tform_DB::~Tform_DB() {
  // The queries go before the connection they run on.
  for (const SharedQuery& s : shared_) delete s.source;
  for (const SharedQuery& s : shared_) delete s.query;
  shared_.clear();
}

const Tform_DB::SharedQuery* Tform_DB::sharedQuery(const QString& name) const {
  for (const SharedQuery& s : shared_)
    if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

QStringList Tform_DB::DefaultSql(const QString& queryName) {
  for (const CatalogueEntry& entry : kCatalogue)
    if (queryName.compare(QString::fromUtf16(entry.name), Qt::CaseInsensitive) == 0) return linesOf(entry);
  return {};
}

int Tform_DB::SharedQueryCount() { return static_cast<int>(std::size(kCatalogue)); }

void Tform_DB::FormCreate() {
  core::ComputerName = core::ReadComputerName();

  OpenPictureDialog.kind = forms::FileDialogKind::OpenPicture;
  OpenPictureDialog.Title = QStringLiteral("Carica immagine..");
  OpenPictureDialog.DefaultExt = QStringLiteral("JPG");
  OpenPictureDialog.Filter = kPictureDialogFilter;
  OpenPictureDialog.HideReadOnly = true;
  OpenPictureDialog.FileMustExist = true;

  SavePictureDialog.kind = forms::FileDialogKind::SavePicture;
  SavePictureDialog.Title = QStringLiteral("Salva Immagine con nome..");
  SavePictureDialog.DefaultExt = QStringLiteral("JPG");
  SavePictureDialog.Filter = kPictureDialogFilter;
  SavePictureDialog.HideReadOnly = false;
  SavePictureDialog.FileMustExist = false;

  core::ProgramDrive = ProgramDriveOf(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

void Tform_DB::cmdFiltriClick() {
  for (archive::Query* q : {Table2, Table3, Table4, Table5, Table7}) q->setFilter(QString());
  Table9->setFilter(QStringLiteral("Annullato = false"));
  for (archive::Query* q : {TableIva, Table11, Table12}) q->setFilter(QString());
  TablePersonale->setFilter(QStringLiteral("Annullato = false"));
  for (archive::Query* q :
       {Table16, TableVettore, TableNotaCredito, TableModPaga, TableNCRighe, TableFatturaStorico,
        TableFatturaScadenze, TableMovimentiCarico, TableProvince, TableRegioni, TableModelli,
        TableMovimentiCaricoTestata, TableAspetto, TablePorto, TableCategoriaClienti, TableCategorieFornitori,
        TablePersonalizzazioni, TableSerieFatturazione, TableColori, TableVetture, TableVeicoli, TableUnitaMisura,
        TableNazioni, TableVettureSchede, TableVettureScadenze, TableTipoDocumenti, TableContabilitaConti,
        TableContabilitaRaggruppamenti, TableContabilitaClassi})
    q->setFilter(QString());
}

core::ReportInputs Tform_DB::CurrentReportInputs() {
  core::ReportInputs in;
  in.ComputerName = core::ComputerName;
  in.opzioni = core::OpzioniOf(*TableOpzioni);
  in.Table3 = core::CurrentRowOf(*Table3);
  in.Table7 = core::CurrentRowOf(*Table7);
  in.Table9 = core::CurrentRowOf(*Table9);
  in.Table16 = core::CurrentRowOf(*Table16);
  in.TableNotaCredito = core::CurrentRowOf(*TableNotaCredito);
  in.TableGiacenze = core::CurrentRowOf(*TableGiacenze);
  in.TableSpedizioni = core::CurrentRowOf(*TableSpedizioni);
  in.TableBorderau = core::CurrentRowOf(*TableBorderau);
  in.TableDistinteUscita = core::CurrentRowOf(*TableDistinteUscita);
  in.TableDistinteResiTestata = core::CurrentRowOf(*TableDistinteResiTestata);
  in.TableRimesseTestata = core::CurrentRowOf(*TableRimesseTestata);
  in.TableBuoni = core::CurrentRowOf(*TableBuoni);
  in.TableVetture = core::CurrentRowOf(*TableVetture);
  in.TablePersonale = core::CurrentRowOf(*TablePersonale);
  in.TableEsportazioni = core::CurrentRowOf(*TableEsportazioni);
  in.TableSpedizioniPagamenti = core::CurrentRowOf(*TableSpedizioniPagamenti);
  in.frmPrimaNotaStampaBanca = PrintDialogs.frmPrimaNotaStampaBanca;
  in.frmPrimaNotaStampaMese = PrintDialogs.frmPrimaNotaStampaMese;
  in.frmStampaPrimaNotaSituazioneClienti = PrintDialogs.frmStampaPrimaNotaSituazioneClienti;
  in.frmStampaPrimaNotaSituazioneFornitori = PrintDialogs.frmStampaPrimaNotaSituazioneFornitori;
  return in;
}

core::HandoffResult Tform_DB::Button2Click() {
  return core::RunPrintHandoff(*Connessione, core::CurrentPrintRequest(), CurrentReportInputs(), PrinterLaunch);
}

void Tform_DB::UpdateDueDatesBank(int bankId, int documentId) {
  archive::Command command(*Connessione);
  command.setCommandText(QStringLiteral("update FatturaScadenze set Banca_ID = %1 where Fattura_ID = %2")
                             .arg(bankId)
                             .arg(documentId));
  command.execute();
  if (TableFatturaScadenze->active()) TableFatturaScadenze->requery();
}

QString Tform_DB::ConvertiMemo(const QVariant& value) {
  return value.isNull() ? QString() : value.toString().left(100);
}

QString ProgramDriveOf(const QString& programPath) { return programPath.left(3); }
