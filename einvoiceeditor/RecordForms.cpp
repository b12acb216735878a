/*
 * Describes the record forms of an invoice body as data and builds each window from its
 * description. declarations() lists every form with its fields, required entries and child grids;
 * RecordForm() finds one by name and makes its window on first use. The ChildRecordForm
 * constructor turns the description into controls, and its methods check, store and drop the row
 * and manage the child rows. Parent and child forms are tied by names: a grid's query and form
 * name must match those of the declaration that edits its rows. The queries belong to form_DB and
 * are shared, so a form works on whichever row is current there.
 */
#include "einvoiceeditor/RecordForms.h"

#include "core/RecordOperations.h"
#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/BodyExport.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/EditorConventions.h"
#include "einvoiceeditor/ProgramState.h"
#include "einvoiceeditor/RuledRecordForms.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <deque>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace quintelo {

namespace {

// The basis of the other two helpers. A maxLength of 0 means no limit on what is typed: the form's
// constructor sets one only above zero.
FieldDecl text(const QString& field, const QString& label, const QString& help, int maxLength = 0) {
  FieldDecl f;
  f.field = field;
  f.label = label;
  f.help = help;
  f.maxLength = maxLength;
  return f;
}

// list names the query that supplies the choices, key the column matched with the field, and shown
// the column the user reads. The defaults fit the code tables; the bank list passes Id and Banca
// instead.
FieldDecl pick(const QString& field, const QString& label, const QString& help, const QString& list,
               const QString& key = u"Codice"_s, const QString& shown = u"Descrizione"_s) {
  FieldDecl f = text(field, label, help);
  f.control = FieldControl::Lookup;
  f.list = list;
  f.listKey = key;
  f.listShown = shown;
  return f;
}

// Takes the field by value and hands it back, so it can wrap a call to text() inside a list of
// fields. The name is also the key under which button() later finds the button.
FieldDecl withButton(FieldDecl f, const QString& name, const QString& caption, const QString& hint) {
  f.button = name;
  f.buttonCaption = caption;
  f.buttonHint = hint;
  return f;
}

// The fields a form shows in one column; a form of more shows them in two.
constexpr size_t kFieldsInOneColumn = 16;

const QString kReferenceMissing = u"Attenzione manca il Riferimanto linea"_s;

// A linked document of one kind and its line-reference form.
void addLinkedDocument(std::vector<RecordDecl>& out, const QString& kind, const QString& caption,
                       const QString& referenceCaption, bool deliveryNote) {
  // Everything else is derived from kind. DatiDDT gives the table PA_FE_Body_DatiDDT, the query
  // TablePA_FE_Body_DatiDDT, the child table PA_FE_Body_DatiDDT_Riferimenti and the form
  // frmModifica_PA_Body_DatiDDT. A new kind therefore needs tables and queries named in this
  // pattern.
  const QString table = u"PA_FE_Body_"_s + kind;
  const QString references = table + u"_Riferimenti"_s;
  RecordDecl document;
  document.form = u"frmModifica_PA_Body_"_s + kind;
  document.caption = caption;
  document.query = u"Table"_s + table;
  document.helpContext = deliveryNote ? 900 : 700;
  document.newRowChanged = !deliveryNote;
  // A name here sends the cancelling of a new row through DeleteBlockRow; left empty, the base
  // class drops the row. See dropNewRecord.
  document.blockDelete = document.query;
  if (deliveryNote) {
    document.fields = {text(u"NumeroDDT"_s, u"Numero"_s, u"2.1.8.1"_s), text(u"DataDDT"_s, u"Data"_s, u"2.1.8.2"_s)};
    document.required = {{u"NumeroDDT"_s, u"Attenzione manca il numero del DDT"_s},
                         {u"DataDDT"_s, u"Attenzione manca la data"_s}};
  } else {
    document.fields = {text(u"IdDocumento"_s, u"IdDocumento"_s, u"2.1.2.2"_s),
                       text(u"Data"_s, u"Data"_s, u"2.1.2.3"_s),
                       text(u"NumItem"_s, u"Num Item"_s, u"2.1.2.4"_s),
                       text(u"CodiceCUP"_s, u"CodiceCUP"_s, u"2.1.2.6"_s),
                       text(u"CodiceCIG"_s, u"CodiceCIG"_s, u"2.1.2.7"_s),
                       text(u"CodiceCommessaConvenzione"_s, u"CodiceCommessaConvenzione"_s, u"2.1.2.5"_s)};
    document.required = {{u"IdDocumento"_s, u"Attenzione manca l'IdDocumento"_s}};
  }
  ChildGridDecl grid;
  grid.caption = u"Numeri Linea"_s;
  grid.grid = u"DBGrid1"_s;
  grid.query = u"Table"_s + references;
  grid.table = references;
  // The column of the child table that points to the parent row, such as PA_FE_Body_DatiDDT_Id.
  // loadChildRows selects by it and childAdd fills it in.
  grid.parentKey = table + u"_Id"_s;
  grid.order = u"RiferimentoNumeroLinea"_s;
  grid.columns = {{u"RiferimentoNumeroLinea"_s, 180, u"Riferimento Numero Linea"_s}};
  grid.form = document.form + u"_Dettaglio"_s;
  grid.deleteQuestion = u"Sei sicuro di voler eliminare il Record ?"_s;
  grid.deleteButton = u"SpeedButton15"_s;
  grid.addButton = u"SpeedButton14"_s;
  grid.editButton = u"SpeedButton16"_s;
  grid.help = deliveryNote ? u"2.1.8.3"_s : u"2.1.2.1"_s;
  document.children = {grid};
  out.push_back(document);

  RecordDecl reference;
  // Form name and query are taken from the grid, so that RecordForm(c.form) finds this declaration
  // and the form opens on the row that is current in the grid.
  reference.form = grid.form;
  reference.caption = referenceCaption;
  reference.query = grid.query;
  reference.fields = {withButton(text(u"RiferimentoNumeroLinea"_s, u"Riferim. Numero Linea"_s, u"2.1.2.1"_s),
                                 u"SpeedButton1"_s, u"Cerca"_s, u"Cerca"_s)};
  reference.required = {{u"RiferimentoNumeroLinea"_s, kReferenceMissing}};
  out.push_back(reference);
}

// Runs once, through RecordDeclarations. The order of the entries has no meaning to the user, but
// instances() repeats it, and RecordForm relies on the same position in both.
std::vector<RecordDecl> declarations() {
  std::vector<RecordDecl> out;

  RecordDecl attachments;
  attachments.form = u"frmModifica_PA_Body_Allegati"_s;
  attachments.newRowChanged = false;
  attachments.caption = u"Allegati"_s;
  attachments.query = u"TablePA_FE_Body_Allegati"_s;
  attachments.helpContext = 1600;
  attachments.fields = {text(u"NomeAttachment"_s, u"Nome allegato"_s, u"2.5.1"_s, 60),
                        text(u"AlgoritmoCompressione"_s, u"Algoritmo compressione"_s, u"2.5.2"_s, 10),
                        text(u"FormatoAttachment"_s, u"Formato"_s, u"2.5.3"_s, 10),
                        text(u"DescrizioneAttachment"_s, u"Descrizione"_s, u"2.5.4"_s, 100),
                        withButton(text(u"PercorsoCompleto"_s, u"Percorso"_s, u"2.5.5"_s), u"Cerca"_s, u"Cerca"_s,
                                   u"Cerca"_s)};
  attachments.required = {{u"NomeAttachment"_s, u"Attenzione manca il nome dell'allegato"_s},
                          {u"PercorsoCompleto"_s, u"Attenzione manca il Percorso dell'allegato"_s}};
  out.push_back(attachments);

  RecordDecl fund;
  fund.form = u"frmModifica_PA_Body_CassaPrevidenziale"_s;
  fund.caption = u"Cassa Previdenziale"_s;
  fund.query = u"TablePA_FE_Body_DatiCassaPrevidenziale"_s;
  fund.helpContext = 400;
  fund.fields = {pick(u"TipoCassa"_s, u"Tipo Cassa"_s, u"2.1.1.7.1"_s, u"TablePA_TipoCassa"_s),
                 text(u"AlCassa"_s, u"Aliquota"_s, u"2.1.1.7.2"_s, 6),
                 text(u"ImportoContributoCassa"_s, u"Importo Contributo Cassa"_s, u"2.1.1.7.3"_s, 15),
                 text(u"ImponibileCassa"_s, u"Imponibile"_s, u"2.1.1.7.4"_s, 15),
                 text(u"AliquotaIva"_s, u"Aliquota Iva"_s, u"2.1.1.7.5"_s, 6),
                 text(u"Ritenuta"_s, u"Ritenuta"_s, u"2.1.1.7.6"_s, 2),
                 text(u"RiferimentoAmministrazione"_s, u"Riferimento Amministrazione"_s, u"2.1.1.7.8"_s, 20),
                 pick(u"Natura"_s, u"Natura"_s, u"2.1.1.7.7"_s, u"TablePA_Natura"_s)};
  // The order here is the order of checking: requiredFilled stops at the first empty field, so the
  // user gets one message at a time. The names must be among the fields above, since both the
  // check and the maroon label look up the control by name.
  fund.required = {{u"TipoCassa"_s, u"Attenzione manca il Tipo di Cassa"_s},
                   {u"AlCassa"_s, u"Attenzione manca l'Aliquota della cassa"_s},
                   {u"ImportoContributoCassa"_s, u"Attenzione manca l'Importo del Contributo della cassa"_s},
                   {u"AliquotaIva"_s, u"Attenzione manca l'Aliquota Iva"_s}};
  out.push_back(fund);

  RecordDecl reasons;
  reasons.form = u"frmModifica_PA_Body_Causali"_s;
  reasons.caption = u"Causale"_s;
  reasons.query = u"TablePA_FE_Body_Causale"_s;
  reasons.helpContext = 600;
  reasons.fields = {text(u"Descrizione"_s, u"Causale"_s, u"2.1.1.11"_s, 200)};
  reasons.required = {{u"Descrizione"_s, u"Attenzione manca la Descrizione"_s}};
  out.push_back(reasons);

  // Used as a prefix for the query, the child tables and the key column, so these stay in step.
  // lineKey below becomes PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id.
  const QString line = u"PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s;
  RecordDecl lines;
  lines.form = u"frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee"_s;
  lines.newRowChanged = false;
  lines.caption = u"Linee fattura"_s;
  lines.query = u"Table"_s + line;
  lines.helpContext = 1200;
  lines.blockDelete = lines.query;
  FieldDecl description = text(u"Descrizione"_s, u"Descrizione"_s, u"2.2.1.4"_s, 1000);
  // text() gives a single-line box by default, so the control is changed before the field goes
  // into the list.
  description.control = FieldControl::Memo;
  lines.fields = {text(u"NumeroLinea"_s, u"Num. Linea"_s, u"2.2.1.1"_s, 4),
                  pick(u"TipoCessionePrestazione"_s, u"Tipo Cessione - Prestazione"_s, u"2.2.1.2"_s,
                       u"TablePA_TipoCessionePrestazione"_s),
                  description,
                  text(u"Quantita"_s, u"Quantità"_s, u"2.2.1.5"_s, 21),
                  text(u"UnitaMisura"_s, u"U. misura"_s, u"2.2.1.6"_s, 10),
                  text(u"PrezzoUnitario"_s, u"Prezzo Unitario"_s, u"2.2.1.9"_s, 21),
                  text(u"DataInizioPeriodo"_s, u"Data Inizio"_s, u"2.2.1.7"_s),
                  text(u"DataFinePeriodo"_s, u"Data Fine"_s, u"2.2.1.8"_s),
                  text(u"PrezzoTotale"_s, u"Prezzo totale"_s, u"2.2.1.11"_s, 21),
                  text(u"AliquotaIva"_s, u"Aliquota Iva"_s, u"2.2.1.12"_s, 6),
                  text(u"Ritenuta"_s, u"Ritenuta"_s, u"2.2.1.13"_s, 2),
                  text(u"RiferimentoAmministrazione"_s, u"Rif. Amministraz."_s, u"2.2.1.15"_s, 20),
                  pick(u"Natura"_s, u"Natura"_s, u"2.2.1.14"_s, u"TablePA_Natura"_s)};
  lines.required = {{u"NumeroLinea"_s, u"Attenzione manca il Numero Linea"_s},
                    {u"Descrizione"_s, u"Attenzione manca la Descrizione"_s},
                    {u"PrezzoUnitario"_s, u"Attenzione manca il Prezzo Unitario"_s},
                    {u"PrezzoTotale"_s, u"Attenzione manca il Prezzo Totale"_s},
                    {u"AliquotaIva"_s, u"Attenzione manca l'Aliquota Iva"_s}};
  // The three child grids go on tabs of one page control instead of group boxes one under the
  // other.
  lines.childTabs = true;
  const QString lineKey = line + u"_Id"_s;
  // The values are given by position, and most are strings, so two of them swapped would still
  // compile. After the delete question come the button names in the order delete, add, open, then
  // the title sorting switch and the help number.
  ChildGridDecl codes{u"Codici articoli"_s, u"DBGrid12"_s, u"Table"_s + line + u"_Codici"_s, line + u"_Codici"_s,
                      lineKey, u"CodiceTipo"_s,
                      {{u"CodiceTipo"_s, 160, u"Codice Tipo"_s}, {u"CodiceValore"_s, 260, u"Codice Valore"_s}},
                      u"frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Codici"_s,
                      u"Sei sicuro di voler eliminare il Codice articolo ?"_s, u"SpeedButton48"_s,
                      u"SpeedButton49"_s, u"SpeedButton50"_s, true, {}};
  ChildGridDecl discounts{u"   Sconti - Maggiorazioni   "_s, u"DBGrid1"_s, u"Table"_s + line + u"_Sconto"_s,
                          line + u"_Sconto"_s, lineKey, u"Id"_s,
                          {{u"Tipo"_s, 100, {}}, {u"Percentuale"_s, 100, {}}, {u"Importo"_s, 120, {}}},
                          u"frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Sconti"_s,
                          u"Sei sicuro di voler eliminare lo Sconto ?"_s, u"SpeedButton3"_s, u"SpeedButton2"_s,
                          u"SpeedButton1"_s, true, {}};
  ChildGridDecl other{u"   Altri dati Gestionali   "_s, u"DBGrid2"_s, u"Table"_s + line + u"_Altro"_s,
                      line + u"_Altro"_s, lineKey, u"TipoDato"_s,
                      {{u"TipoDato"_s, 120, u"Tipo Dato"_s},
                       {u"RiferimentoTesto"_s, 200, u"Riferimento Testo"_s},
                       {u"RiferimentoNumero"_s, 120, u"Riferimento Numero"_s},
                       {u"RiferimentoData"_s, 120, u"Riferimento Data"_s}},
                      u"frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Altro"_s,
                      u"Sei sicuro di voler eliminare il Record ?"_s, u"SpeedButton15"_s, u"SpeedButton14"_s,
                      u"SpeedButton5"_s, true, {}};
  lines.children = {codes, discounts, other};
  out.push_back(lines);

  RecordDecl lineOther;
  // Form and query are copied from the grid declared above, as for the codes and discounts below,
  // which keeps childAdd and childEdit pointed at the right form.
  lineOther.form = other.form;
  lineOther.caption = u"Linee - Altri dati"_s;
  lineOther.query = other.query;
  lineOther.fields = {text(u"TipoDato"_s, u"Tipo"_s, u"2.2.1.16.1"_s, 10),
                      text(u"RiferimentoTesto"_s, u"Rif. Testo"_s, u"2.2.1.16.2"_s, 60),
                      text(u"RiferimentoNumero"_s, u"Rif. Numero"_s, u"2.2.1.16.3"_s, 21),
                      text(u"RiferimentoData"_s, u"Rif. Data"_s, u"2.2.1.16.4"_s)};
  lineOther.required = {{u"TipoDato"_s, u"Attenzione manca il tipo"_s}};
  out.push_back(lineOther);

  RecordDecl lineCodes;
  lineCodes.form = codes.form;
  lineCodes.caption = u"Linee - Codici articoli"_s;
  lineCodes.query = codes.query;
  lineCodes.fields = {text(u"CodiceTipo"_s, u"Codice Tipo"_s, u"2.2.1.3.1"_s, 35),
                      text(u"CodiceValore"_s, u"Codice Valore"_s, u"2.2.1.3.2"_s, 35)};
  lineCodes.required = {{u"CodiceTipo"_s, u"Attenzione manca il Codice tipo"_s},
                        {u"CodiceValore"_s, u"Attenzione manca il Codice valore"_s}};
  out.push_back(lineCodes);

  RecordDecl lineDiscounts;
  lineDiscounts.form = discounts.form;
  lineDiscounts.caption = u"Sconti - Maggiorazioni"_s;
  lineDiscounts.query = discounts.query;
  lineDiscounts.fields = {pick(u"Tipo"_s, u"Tipo"_s, u"2.2.1.10.1"_s, u"TablePa_TipoScontoMaggiorazione"_s),
                          text(u"Percentuale"_s, u"Percentuale"_s, u"2.2.1.10.2"_s, 6),
                          text(u"Importo"_s, u"Importo"_s, u"2.2.1.10.3"_s, 21)};
  lineDiscounts.required = {{u"Tipo"_s, u"Attenzione manca il Tipo"_s}};
  out.push_back(lineDiscounts);

  // The last argument is true for the delivery note alone: it selects a different set of fields,
  // required entries and help numbers.
  addLinkedDocument(out, u"DatiContratto"_s, u"Dati Contratto"_s, u"Contratto - Riferimento numero linea"_s, false);
  addLinkedDocument(out, u"DatiConvenzione"_s, u"Convenzione"_s, u"Convenzione Riferimento Numero Linea"_s, false);
  addLinkedDocument(out, u"DatiDDT"_s, u"DDT"_s, u"DDT - Riferimento Linea"_s, true);
  addLinkedDocument(out, u"DatiFattureCollegate"_s, u"Dati Fatture collegate"_s,
                    u"Fatture Collegate - Riferimento Numero Linea"_s, false);
  addLinkedDocument(out, u"DatiOrdineAcquisto"_s, u"Ordini Acquisto"_s, u"Ordine di acquisto - Dettagli"_s, false);
  addLinkedDocument(out, u"DatiRicezione"_s, u"Ricezione"_s, u"Ricezione - Riferimento Numero Linea"_s, false);

  RecordDecl payment;
  payment.form = u"frmModifica_PA_Body_DatiPagamento"_s;
  payment.newRowChanged = false;
  payment.caption = u"Dati pagamento"_s;
  payment.query = u"TablePA_FE_Body_DatiPagamento"_s;
  payment.helpContext = 1400;
  payment.blockDelete = payment.query;
  payment.fields = {pick(u"CondizioniPagamento"_s, u"Condizioni Pagamento"_s, u"2.4.1"_s,
                         u"TablePA_CondizioniPagamenti"_s)};
  payment.required = {{u"CondizioniPagamento"_s, u"Attenzione manca la condizione di pagamento"_s}};
  // The caption, grid name, query, child table, parent key and sort column come first, as in the
  // grids of the invoice lines. Here the help number at the end is filled, so the bar also gets a
  // "?" button.
  ChildGridDecl instalments{u"Dettaglio pagamento"_s, u"DBGrid1"_s, u"TablePA_FE_Body_DatiPagamento_Dettaglio"_s,
                            u"PA_FE_Body_DatiPagamento_Dettaglio"_s, u"PA_FE_Body_DatiPagamento_Id"_s,
                            u"DataScadenzaPagamento"_s,
                            {{u"Beneficiario"_s, 200, {}},
                             {u"ModalitaPagamento"_s, 110, u"Mod. Pagamento"_s},
                             {u"DataScadenzaPagamento"_s, 100, u"Data Scadenza"_s},
                             {u"ImportoPagamento"_s, 100, u"Importo"_s},
                             {u"Iban"_s, 230, {}}},
                            u"frmModifica_PA_Body_DatiPagamento_Dettaglio"_s,
                            u"Sei sicuro di voler eliminare il Record ?"_s, u"SpeedButton15"_s, u"SpeedButton14"_s,
                            u"SpeedButton16"_s, true, u"2.4.2"_s};
  payment.children = {instalments};
  out.push_back(payment);

  RecordDecl instalment;
  instalment.form = instalments.form;
  instalment.caption = u"Dettagli Pagamento"_s;
  instalment.query = instalments.query;
  instalment.helpContext = 1500;
  // The bank is matched by its Id and shown by its name, unlike the code lists. With 21 fields
  // this is the one form above kFieldsInOneColumn, so it is laid out in two columns.
  instalment.fields = {pick(u"Banca_ID"_s, u"Istituto Finanziario"_s, u"2.4.2.12"_s, u"TableBanche"_s, u"Id"_s,
                            u"Banca"_s),
                       text(u"Beneficiario"_s, u"Beneficiario"_s, u"2.4.2.1"_s, 200),
                       pick(u"ModalitaPagamento"_s, u"Mod. Pagamento"_s, u"2.4.2.2"_s, u"TablePA_ModalitaPagamento"_s),
                       text(u"DataRiferimentoTerminiPagamento"_s, u"Data rif. termini pagam."_s, u"2.4.2.3"_s),
                       text(u"DataScadenzaPagamento"_s, u"Data scadenza"_s, u"2.4.2.5"_s),
                       text(u"GiorniTerminiPagamento"_s, u"Giorni Termini Pagamento"_s, u"2.4.2.4"_s, 3),
                       text(u"ImportoPagamento"_s, u"Importo"_s, u"2.4.2.6"_s, 15),
                       text(u"CodUfficioPostale"_s, u"Cod. Ufficio Postale"_s, u"2.4.2.7"_s, 20),
                       text(u"CognomeQuietanzante"_s, u"Cognome Quietanzante"_s, u"2.4.2.8"_s, 60),
                       text(u"NomeQuietanzante"_s, u"Nome"_s, u"2.4.2.9"_s, 60),
                       text(u"CFQuietanzante"_s, u"Cod.Fisc. Quietanzante"_s, u"2.4.2.10"_s, 16),
                       text(u"TitoloQuietanzante"_s, u"Titolo"_s, u"2.4.2.11"_s, 10),
                       text(u"Iban"_s, u"Iban"_s, u"2.4.2.13"_s, 34),
                       text(u"Abi"_s, u"Abi"_s, u"2.4.2.14"_s, 5),
                       text(u"Cab"_s, u"Cab"_s, u"2.4.2.15"_s, 5),
                       text(u"Bic"_s, u"Bic"_s, u"2.4.2.16"_s, 11),
                       text(u"ScontoPagamentoAnticipato"_s, u"Sconto Pagamento Anticipato"_s, u"2.4.2.17"_s, 15),
                       text(u"DataLimitePagamentoAnticipato"_s, u"Data Limite Pagamento Anticipato"_s,
                            u"2.4.2.18"_s),
                       text(u"PenalitaPagamentiRitardati"_s, u"Penalità Pagamenti Ritardati"_s, u"2.4.2.19"_s, 15),
                       text(u"DataDecorrenzaPenale"_s, u"Data Decorrenza Penale"_s, u"2.4.2.20"_s),
                       text(u"CodicePagamento"_s, u"Codice Pagamento"_s, u"2.4.2.21"_s, 60)};
  instalment.required = {{u"ModalitaPagamento"_s, u"Attenzione manca la modalità di pagamento"_s},
                         {u"ImportoPagamento"_s, u"Attenzione manca l'importo !"_s}};
  out.push_back(instalment);

  RecordDecl summary;
  summary.form = u"frmModifica_PA_Body_DatiRiepilogo"_s;
  summary.newRowChanged = false;
  summary.caption = u"Dati riepilogo"_s;
  summary.query = u"TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s;
  summary.helpContext = 1300;
  summary.fields = {text(u"AliquotaIva"_s, u"Aliquota Iva"_s, u"2.2.2.1"_s, 6),
                    text(u"SpeseAccessorie"_s, u"Spese Accessorie"_s, u"2.2.2.3"_s, 21),
                    text(u"ImponibileImporto"_s, u"Imponibile"_s, u"2.2.2.5"_s, 15),
                    text(u"Arrotondamento"_s, u"Arrotondamento"_s, u"2.2.2.4"_s, 6),
                    withButton(text(u"Imposta"_s, u"Imposta"_s, u"2.2.2.6"_s, 15), u"Button1"_s, u"calcola"_s,
                               u"Calcola l'imposta"_s),
                    pick(u"EsigibilitaIva"_s, u"Esigibilita Iva"_s, u"2.2.2.7"_s, u"TablePA_EsigibilitaIva"_s),
                    text(u"RiferimentoNormativo"_s, u"Riferimento Normativo"_s, u"2.2.2.8"_s, 100),
                    pick(u"Natura"_s, u"Natura"_s, u"2.2.2.2"_s, u"TablePA_Natura"_s)};
  summary.required = {{u"AliquotaIva"_s, u"Attenzione manca l'aliquota iva"_s},
                      {u"ImponibileImporto"_s, u"Attenzione manca l'imponibile"_s},
                      {u"Imposta"_s, u"Attenzione manca l'imposta"_s}};
  out.push_back(summary);

  RecordDecl withholding;
  withholding.form = u"frmModifica_PA_Body_DatiRitenuta"_s;
  withholding.caption = u"Dati Ritenuta"_s;
  withholding.query = u"TablePA_FE_Body_DatiRitenuta"_s;
  withholding.fields = {pick(u"TipoRitenuta"_s, u"Tipo"_s, u"2.1.1.5.1"_s, u"TablePA_TipoRitenute"_s),
                        text(u"ImportoRitenuta"_s, u"Importo"_s, u"2.1.1.5.2"_s, 15),
                        text(u"AliquotaRitenuta"_s, u"Aliquota"_s, u"2.1.1.5.3"_s, 6),
                        withButton(text(u"CausalePagamento"_s, u"Causale"_s, u"2.1.1.5.4"_s, 2), u"CercaCausale"_s,
                                   u"Cerca"_s, u"Cerca"_s)};
  withholding.required = {{u"TipoRitenuta"_s, u"Attenzione manca il Tipo di ritenuta"_s},
                          {u"ImportoRitenuta"_s, u"Attenzione manca l'importo della ritenuta"_s},
                          {u"AliquotaRitenuta"_s, u"Attenzione manca l'aliquota della ritenuta"_s},
                          {u"CausalePagamento"_s, u"Attenzione manca la causale della ritenuta"_s}};
  out.push_back(withholding);

  RecordDecl phases;
  phases.form = u"frmModifica_PA_Body_DatiSAL"_s;
  phases.newRowChanged = false;
  phases.caption = u"Dati SAL"_s;
  phases.query = u"TablePA_FE_Body_DatiSAL"_s;
  phases.helpContext = 800;
  phases.fields = {text(u"RiferimentoFase"_s, u"Riferimento Fase"_s, u"2.1.7.1"_s, 3)};
  phases.required = {{u"RiferimentoFase"_s, u"Attenzione manca il Riferimanto fase"_s}};
  out.push_back(phases);

  RecordDecl discount;
  discount.form = u"frmModifica_PA_Body_ScontoMaggiorazione"_s;
  discount.caption = u"Sconto Maggiorazione"_s;
  discount.query = u"TablePA_FE_Body_ScontoMaggiorazione"_s;
  discount.helpContext = 500;
  discount.fields = {pick(u"Tipo"_s, u"Tipo"_s, u"2.1.1.8.1"_s, u"TablePa_TipoScontoMaggiorazione"_s),
                     text(u"Percentuale"_s, u"Percentuale"_s, u"2.1.1.8.2"_s, 6),
                     text(u"Importo"_s, u"Importo"_s, u"2.1.1.8.3"_s, 15)};
  discount.required = {{u"Tipo"_s, u"Attenzione manca il Tipo"_s}};
  out.push_back(discount);
  return out;
}

// The instances of the record forms, each made on first use and destroyed
// with the program's other forms.
class DeclaredForm final : public forms::GlobalForm {
 public:
  // Keeps a reference, so the declaration must outlive this object. It does, being an element of
  // the static vector that RecordDeclarations returns.
  explicit DeclaredForm(const RecordDecl& decl) : decl_(decl) {}
  ChildRecordForm* get() {
    if (form_ == nullptr) {
      // adopt has to come first, because the next line already works through form_. The cast at
      // the end relies on MakeRecordForm giving a ChildRecordForm.
      adopt(MakeRecordForm(decl_));
      form_->ensureCreated();
    }
    return static_cast<ChildRecordForm*>(form_);
  }
  forms::Form* instance() override { return get(); }

 private:
  const RecordDecl& decl_;
};

std::deque<DeclaredForm>& instances() {
  // One entry per declaration, in the same order. A deque lets the entries be built in place and
  // leaves those already made at their addresses, while a growing vector would have to move them.
  // No window is made here; that waits for get().
  static std::deque<DeclaredForm> all = [] {
    std::deque<DeclaredForm> made;
    for (const RecordDecl& decl : RecordDeclarations()) made.emplace_back(decl);
    return made;
  }();
  return all;
}

}  // namespace

const std::vector<RecordDecl>& RecordDeclarations() {
  // Built on the first call and not changed afterwards, so references to its elements stay valid
  // while the program runs.
  static const std::vector<RecordDecl> all = declarations();
  return all;
}

// Looks through the list from the start. An unknown name is an error in the program's own names,
// so it throws instead of giving back an empty declaration.
const RecordDecl& RecordDeclaration(const QString& form) {
  for (const RecordDecl& decl : RecordDeclarations())
    if (decl.form == form) return decl;
  throw std::invalid_argument("record form not declared: " + form.toStdString());
}

ChildRecordForm& RecordForm(const QString& form) {
  const auto& all = RecordDeclarations();
  // Position i means the same form in both lists. Only the matching entry is asked for its window,
  // so opening one record form does not build the others.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].form == form) return *instances()[i].get();
  throw std::invalid_argument("record form not declared: " + form.toStdString());
}

// Passes on the declaration's newRowChanged, so a caller need not know which forms set it to
// false.
void ShowForNewRow(ChildRecordForm& form) { form.showForInsert(form.declaration().newRowChanged); }

// ---- the base ----

ChildRecordForm::ChildRecordForm(const RecordDecl& decl)
    : MasterRecordForm(form_DB->query(decl.query)->query, u"Id"_s), decl_(decl) {
  // The object name is the name by which the form was declared, so a form and its declaration can
  // be matched either way.
  setObjectName(decl.form);
  setCaption(decl.caption);
  // A helpContext of 0 means the form has none: no context is set, and declareToolBar is told so.
  // The test of spdHelp covers a tool bar built without that button.
  if (decl.helpContext > 0) setHelpContext(decl.helpContext);
  forms::DataSource* source = form_DB->query(decl.query)->source;
  forms::Builder ui(this, source);
  declareToolBar(ui, decl.helpContext > 0);
  if (spdHelp) spdHelp->setToolTip(u"Guida in linea del programma"_s);

  // The fields one under the other, those of a long form in two columns
  // side by side, the first half on the left: each form shows whole with
  // every field on the smallest screen.
  std::vector<forms::Builder> columns;
  // The vector stays empty for a form of 16 fields or fewer, and an empty vector is what the row
  // placement and the final width below take as "one column".
  if (decl.fields.size() > kFieldsInOneColumn) {
    auto sides = ui.row();
    for (int i = 0; i < 2; ++i) {
      auto* column = new QVBoxLayout;
      sides.layout()->addLayout(column, 1);
      columns.emplace_back(this, column, source);
    }
  }
  // Rounded up, so that the left column gets the odd field. For 21 fields it is 11: indexes 1 to
  // 11 give (index - 1) / 11 = 0, the left column, and 12 to 21 give 1, the right one.
  const size_t perColumn = (decl.fields.size() + 1) / 2;
  // One count runs across all kinds of control and becomes part of the name. The invoice line form
  // starts DBEdit1, DBLookupComboBox2, DBMemo3, DBEdit4, so inserting a field renames the controls
  // after it.
  int index = 1;
  for (const FieldDecl& f : decl.fields) {
    auto row = columns.empty() ? ui.row() : columns[static_cast<size_t>(index - 1) / perColumn].row();
    QWidget* control = nullptr;
    switch (f.control) {
      case FieldControl::Edit: {
        const QString name = u"DBEdit%1"_s.arg(index);
        forms::DbEdit* e = row.edit(name, f.label, f.field);
        if (f.maxLength > 0) e->setMaxLength(f.maxLength);
        // The field name selects the limits, and the label is what a refusal calls the box. Fields
        // with no number type pass through unchanged.
        BoundByTheFile(e, f.field, f.label);
        control = e;
        break;
      }
      case FieldControl::Memo: {
        const QString name = u"DBMemo%1"_s.arg(index);
        forms::DbMemo* m = row.memo(name, f.label, f.field);
        m->setMinimumHeight(70);
        m->setMaximumHeight(110);
        control = m;
        break;
      }
      case FieldControl::Lookup: {
        const QString name = u"DBLookupComboBox%1"_s.arg(index);
        // Two sources meet in a lookup: the form's own source holds the field being edited, and
        // the list's source supplies the rows to choose from.
        const auto* list = form_DB->query(f.list);
        forms::DbLookupComboBox* l = row.lookup(name, f.label, f.field, list->source, f.listKey, f.listShown);
        l->setDropDownRows(15);
        control = l;
        watchLookup(l);
        break;
      }
    }
    ++index;
    // Keyed by field name, which must be unique within a form: a second field of the same name
    // would replace the first, and checks would no longer reach it.
    controls_[f.field] = control;
    // The field's own button is made before the "?" button, and both come after the control,
    // because a side button stands beside what was made just before it.
    if (!f.button.isEmpty()) buttons_[f.button] = row.sideButton(f.button, f.buttonCaption, f.buttonHint);
    if (!f.help.isEmpty()) FieldHelpButton(row, control->objectName(), f.help);
    // Lookups were already handed to watchLookup in their own case, so each control is watched
    // once and by the call that suits its kind.
    if (f.control != FieldControl::Lookup) watch({control});
  }
  // Done after the loop, when the controls and their labels exist. A required name with no control
  // on the form is passed over.
  for (const auto& [field, message] : decl.required) {
    (void)message;
    if (QWidget* c = control(field)) MarkRequired(this, c);
  }

  if (!decl.children.empty()) {
    // Without tabs the Pages object is only a placeholder and is not used. PageControl1 then stays
    // null, which loadChildren tests before going back to the first tab.
    forms::Pages pages = decl.childTabs ? ui.pages("PageControl1") : forms::Pages(nullptr);
    if (decl.childTabs) PageControl1 = pages.widget();
    for (size_t i = 0; i < decl.children.size(); ++i) {
      const ChildGridDecl& c = decl.children[i];
      forms::Builder block = decl.childTabs ? pages.page(u"TabSheet%1"_s.arg(i + 1), c.caption)
                                            : ui.group(u"GroupBox%1"_s.arg(i + 1), c.caption);
      // The names are bound by position to the members of BlockControls: bar, remove, add, open,
      // grid. Reordering that struct would silently swap the three buttons here.
      auto [bar, remove, add, open, grid] = DeclareBlock(block, c.grid, form_DB->query(c.query)->source, c.columns,
                                                         c.deleteButton, c.addButton, c.editButton);
      if (!c.help.isEmpty()) FieldHelpButton(bar, c.grid, c.help);
      bar.stretch();
      grid->setMinimumHeight(120);
      // Grids are added in the order of decl.children, so one index serves for both; childSort
      // depends on it.
      grids_.push_back(grid);
      // Copied into each handler, so that every grid's buttons keep their own index after the loop
      // has moved on.
      const int n = static_cast<int>(i);
      forms::on(remove, &QToolButton::clicked, this, [this, n] { childDelete(n); });
      forms::on(add, &QToolButton::clicked, this, [this, n] { childAdd(n); });
      forms::on(open, &QToolButton::clicked, this, [this, n] { childEdit(n); });
      forms::on(grid, &forms::DbGrid::dblClick, this, [this, n] { childEdit(n); });
      if (c.titleSort)
        forms::on(grid, &forms::DbGrid::titleClick, this, [this, n](int column) { childSort(n, column); });
    }
  }
  ui.stretch();
  // Has to come after the last control is made, since it changes only the controls it finds in the
  // window at that moment.
  ApplyEditorKeyboard(this);
  // As wide as its boxes ask (a code list's longest description whole), as
  // tall as its rows but for the grids, which take what is left.
  const int width = !decl.children.empty() ? 880 : columns.empty() ? 620 : 960;
  // The fixed width is a minimum: 880 with child grids, 620 for one column and 960 for two, and a
  // larger size hint wins. The height is the hint itself, or 720 when there are grids.
  resize(qMax(width, sizeHint().width()), decl.children.empty() ? sizeHint().height() : 720);
}

// Gives null for a field the form does not have, so a caller that is not sure of the name must
// test the result.
QWidget* ChildRecordForm::control(const QString& field) const {
  const auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : it->second;
}

// Null also when the field exists but is shown by another kind of control, such as a memo or a
// lookup.
forms::DbEdit* ChildRecordForm::edit(const QString& field) const { return qobject_cast<forms::DbEdit*>(control(field)); }

forms::DbLookupComboBox* ChildRecordForm::lookup(const QString& field) const {
  return qobject_cast<forms::DbLookupComboBox*>(control(field));
}

QToolButton* ChildRecordForm::button(const QString& name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

// Takes the text from the control on the form, not from the query's field.
QString ChildRecordForm::shown(const QString& field) const { return BoxText(control(field)); }

// Reads the current row of the body query, so it is right only while that query stays on the body
// being edited.
int ChildRecordForm::bodyId() { return form_DB->TablePA_Body->fieldByName(u"Id"_s).asInteger(); }

// Checks the required entries from first up to but not including last; a negative last means up to
// the end. With the three entries of the summary form, (0, 2) checks AliquotaIva and
// ImponibileImporto and leaves out Imposta. The range is not checked against the list, so the
// caller must keep within it.
bool ChildRecordForm::requiredFilled(int first, int last) {
  const int end = last < 0 ? static_cast<int>(decl_.required.size()) : last;
  for (int i = first; i < end; ++i) {
    const auto& [field, message] = decl_.required[static_cast<size_t>(i)];
    // Returns at the first empty box, handing its control to failCheck along with the message;
    // later entries are not looked at.
    if (shown(field).isEmpty()) return failCheck(control(field), message);
  }
  return true;
}

bool ChildRecordForm::checkRules() { return requiredFilled(); }

bool ChildRecordForm::checkRecord() {
  // The rules come first, so the user is not asked about an exported body for a record that could
  // not be saved anyway.
  if (!checkRules()) return false;
  // The question is skipped when nothing was changed, and also while spdAnnulla is not hidden.
  // isHidden tells whether the button itself was hidden, whatever the state of its window.
  // Refusing the question marks the save as failed.
  if (!modified || !spdAnnulla->isHidden() || ConfirmChangeOfExportedBody()) return true;
  saveFailed = true;
  return false;
}

bool ChildRecordForm::storeRecord() { return core::PostRecord(query(), u"Id"_s); }

// A new row may already be stored by the time it is cancelled, because childAdd stores it before
// adding rows beneath it. Forms with a blockDelete name therefore delete the row through
// DeleteBlockRow, and the others leave it to the base class.
void ChildRecordForm::dropNewRecord() {
  if (decl_.blockDelete.isEmpty()) {
    MasterRecordForm::dropNewRecord();
    return;
  }
  archive::Query& q = query();
  // A pending insert or edit is given up before the delete, so that the delete starts from a query
  // in browse state.
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  // Suppresses the delete question for this one call. The rollback restores the previous value,
  // not simply false, also when the delete throws.
  const QScopedValueRollback<bool> silent(SilentDelete, true);
  DeleteBlockRow(decl_.blockDelete);
}

// Has to run for the row about to be shown, before the form is shown: the window is kept and used
// again, and its grids would otherwise still list the children of an earlier row.
void ChildRecordForm::loadChildren() {
  loadChildRows();
  if (PageControl1) PageControl1->setCurrentIndex(0);
}

void ChildRecordForm::loadChildRows() {
  // The key of the row current in the form's query, so that query must already stand on the wanted
  // row.
  const int parent = query().fieldByName(u"Id"_s).asInteger();
  for (const ChildGridDecl& c : decl_.children) {
    archive::Query& q = *form_DB->query(c.query)->query;
    // An old filter would hide rows of the new parent, so it is emptied before the query is loaded
    // again. For a delivery note with Id 7 the text becomes: select * from
    // PA_FE_Body_DatiDDT_Riferimenti where PA_FE_Body_DatiDDT_Id = 7 order by
    // RiferimentoNumeroLinea.
    q.setFilter(QString());
    q.close();
    q.setSql(u"select * from "_s + c.table + u" where "_s + c.parentKey + u" = "_s + QString::number(parent) +
             u" order by "_s + c.order);
    q.open();
  }
}

void ChildRecordForm::childEdit(int index) {
  const ChildGridDecl& c = decl_.children.at(static_cast<size_t>(index));
  // An empty grid has no current row to edit, so the button and the double click do nothing.
  if (form_DB->query(c.query)->query->recordCount() < 1) return;
  ChildRecordForm& child = RecordForm(c.form);
  // The child form uses the same query as the grid and so opens on the selected row. Its own child
  // grids are filled first; for a form without children this does nothing.
  child.loadChildren();
  child.showForEdit();
}

void ChildRecordForm::childAdd(int index) {
  const ChildGridDecl& c = decl_.children.at(static_cast<size_t>(index));
  // Asked before anything is written, so a refusal leaves both the parent and the child query as
  // they were.
  if (!ConfirmChangeOfExportedBody()) return;
  // A child row hangs from a stored row.
  if (!storeNewAsItStands()) return;
  archive::Query& q = *form_DB->query(c.query)->query;
  q.setFilter(QString());
  q.append();
  // The new row carries two keys: the body it belongs to and its direct parent. The parent's key
  // is read after storeNewAsItStands, when a new parent has been stored. Without it loadChildRows
  // would not find the row again.
  q.fieldByName(u"PA_FE_Body_Id"_s).setAsInteger(bodyId());
  q.fieldByName(c.parentKey).setAsInteger(recordKey());
  ChildRecordForm& child = RecordForm(c.form);
  child.loadChildren();
  ShowForNewRow(child);
}

void ChildRecordForm::childDelete(int index) {
  const ChildGridDecl& c = decl_.children.at(static_cast<size_t>(index));
  archive::Query& q = *form_DB->query(c.query)->query;
  // Tested before the questions, so that an empty grid does not ask about deleting nothing.
  if (q.recordCount() < 1) return;
  // The second question is reached only after a yes to the first, and a no to either leaves the
  // row in place.
  if (!forms::askYesNo(c.deleteQuestion, u"Messaggio di avviso"_s) || !ConfirmChangeOfExportedBody()) return;
  core::DeleteRecord(q, u"Id"_s);
}

void ChildRecordForm::childSort(int index, int column) {
  // The grid and the query are taken by the same index, and the clicked position is turned into a
  // field name through the grid's columns. at() throws on an index outside the list.
  forms::applyTitleClickSort(*form_DB->query(decl_.children.at(static_cast<size_t>(index)).query)->query,
                             grids_.at(static_cast<size_t>(index))->column(column).fieldName);
}

}  // namespace quintelo
