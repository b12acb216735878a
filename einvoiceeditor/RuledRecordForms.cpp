/*
 * Builds the edit forms for an invoice body's child rows and adds the rules that some of them need
 * beyond their declaration. MakeRecordForm picks a class by form name. Each class then overrides
 * checkRules(), which runs the declared required checks and its own tests and returns false to
 * stop the save. Buttons, keys and pickers write straight into the form's current row and set
 * modified by hand, because those values do not come from typing. The forms work on queries held
 * by form_DB, so a filter or current row set in one place is seen by the others. Payment blocks
 * and instalments are tied most closely: an instalment can be added only once its block is stored.
 */
#include "einvoiceeditor/RuledRecordForms.h"

#include "core/AtomicPost.h"
#include "core/RecordOperations.h"
#include "einvoice/FatturaPaCheck.h"
#include "einvoiceeditor/BodyArithmetic.h"
#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/BodyExport.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/PickLists.h"
#include "einvoiceeditor/ProgramState.h"
#include "einvoiceeditor/VatSummary.h"
#include "platform/regional/Regional.h"

#include <QFileInfo>
#include <algorithm>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace quintelo {

namespace {

// Shared by the detail line and the pension fund, which both pair a zero rate with a nature.
const QString kZeroRateNeedsNature = u"Attenzione con Iva a Zero è necessario specificare la natura !"_s;
const QString kWithholdingOnlySi = u"Attenzione il solo valore per la Ritenuta e' di SI altrimenti lasciare vuoto!"_s;

// A rate box read as a number: "0", "0,00" and "0.0" are all zero; a box
// that holds no number is not.
bool showsZero(const QString& text) {
  const std::optional<double> value = regional::parseNumber(text);
  return value.has_value() && *value == 0;
}

// Both bounds are included. Callers pass 1 as the low bound so that an empty optional box passes:
// with 1 to 4, "0306" is caught while "" and "03069" are not.
bool lengthBetween(const QString& text, int low, int high) { return text.size() >= low && text.size() <= high; }

// The name must be one the data module knows, since the result is dereferenced at once.
archive::Query& q(const QString& name) { return *form_DB->query(name)->query; }

}  // namespace

// The form keeps a reference to decl, not a copy, so the declaration must outlive it. The object
// comes from a plain new, so the caller takes charge of its lifetime. A name that matches no case
// gets the base form, which checks only the required fields.
ChildRecordForm* MakeRecordForm(const RecordDecl& decl) {
  const QString& f = decl.form;
  if (f == u"frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee") return new TfrmModifica_PA_Body_DatiBeniServizi_DettaglioLinee(decl);
  if (f == u"frmModifica_PA_Body_DatiPagamento") return new TfrmModifica_PA_Body_DatiPagamento(decl);
  if (f == u"frmModifica_PA_Body_DatiPagamento_Dettaglio") return new TfrmModifica_PA_Body_DatiPagamento_Dettaglio(decl);
  if (f == u"frmModifica_PA_Body_DatiRiepilogo") return new TfrmModifica_PA_Body_DatiRiepilogo(decl);
  if (f == u"frmModifica_PA_Body_DatiRitenuta") return new TfrmModifica_PA_Body_DatiRitenuta(decl);
  if (f == u"frmModifica_PA_Body_CassaPrevidenziale") return new TfrmModifica_PA_Body_CassaPrevidenziale(decl);
  if (f == u"frmModifica_PA_Body_Allegati") return new TfrmModifica_PA_Body_Allegati(decl);
  // This suffix test must stay below the exact names: frmModifica_PA_Body_DatiPagamento_Dettaglio
  // ends the same way and would otherwise become a line reference form, breaking the cast in the
  // payment block's childAdd().
  if (f.endsWith(u"_Dettaglio")) return new LineReferenceForm(decl);
  if (f == u"frmModifica_PA_Body_ScontoMaggiorazione" || f == u"frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee_Sconti")
    return new DiscountForm(decl);
  return new ChildRecordForm(decl);
}

// ---- detail line ----

TfrmModifica_PA_Body_DatiBeniServizi_DettaglioLinee::TfrmModifica_PA_Body_DatiBeniServizi_DettaglioLinee(
    const RecordDecl& decl)
    : ChildRecordForm(decl) {
  edit(u"Ritenuta"_s)->setToolTip(u"L'unico valore possibile è SI"_s);
  // F2 works from every edit box of the form. Fields shown by another kind of control give no
  // DbEdit and are skipped.
  for (const FieldDecl& f : decl.fields)
    if (forms::DbEdit* e = edit(f.field))
      forms::onKeyDown(e, [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F2) return false;
        ComputeTotal();
        return true;
      });
}

// Reads the stored field values, not the text on screen. With a quantity or price of zero or less
// it leaves quietly, and a total already in the row stays as it was.
void TfrmModifica_PA_Body_DatiBeniServizi_DettaglioLinee::ComputeTotal() {
  archive::Query& line = query();
  const double quantity = line.fieldByName(u"Quantita"_s).asFloat();
  const double price = line.fieldByName(u"PrezzoUnitario"_s).asFloat();
  if (quantity <= 0 || price <= 0) return;
  // In the order entered, as the file holds them, whatever the grid's sort.
  archive::Query& discounts = q(u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto"_s);
  std::vector<std::pair<int, einvoice::PaAdjustment>> entered;
  for (int row = 0; row < discounts.recordCount(); ++row) {
    const auto number = [&](const QString& field) -> std::optional<double> {
      const QVariant v = discounts.valueAt(row, discounts.fieldIndex(field));
      if (v.isNull()) return std::nullopt;
      return v.toDouble();
    };
    entered.push_back({discounts.valueAt(row, discounts.fieldIndex(u"Id"_s)).toInt(),
                       {discounts.valueAt(row, discounts.fieldIndex(u"Tipo"_s)).toString(), number(u"Percentuale"_s),
                        number(u"Importo"_s)}});
  }
  // The Id gives the order of entry: rows that the grid shows as 12, 9, 10 reach LineTotal as 9,
  // 10, 12. It serves only as the sort key and is dropped afterwards.
  std::sort(entered.begin(), entered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<einvoice::PaAdjustment> adjustments;
  for (const auto& [id, a] : entered) adjustments.push_back(a);
  line.edit();
  line.fieldByName(u"PrezzoTotale"_s).setAsFloat(einvoice::LineTotal(quantity, price, adjustments));
  modified = true;
}

// Rate and nature must agree. "0,00" without a nature is refused; "22" with a nature leads to a
// question, and on yes the nature is cleared and the checks go on with the withholding. A rate box
// that holds no number counts as not zero.
bool TfrmModifica_PA_Body_DatiBeniServizi_DettaglioLinee::checkRules() {
  if (!requiredFilled()) return false;
  const bool zero = showsZero(shown(u"AliquotaIva"_s));
  const bool nature = !shown(u"Natura"_s).isEmpty();
  if (zero && !nature) return failCheck(control(u"Natura"_s), kZeroRateNeedsNature);
  if (!zero && nature) {
    if (!forms::askYesNo(u"con aliquota IVA diversa da zero non deve essere presente il campo Natura ! Provvedo a "
                         u"azzerare il valore ?"_s,
                         u"Messaggio di avviso"_s)) {
      // This refusal comes from a question, not from failCheck(), so the failed flag and the focus
      // are set here.
      saveFailed = true;
      control(u"Natura"_s)->setFocus();
      return false;
    }
    query().edit();
    query().fieldByName(u"Natura"_s).clear();
  }
  const QString withholding = shown(u"Ritenuta"_s);
  // Empty is accepted, and so is "si" in any mix of case.
  if (!withholding.isEmpty() && withholding.toUpper() != u"SI")
    return failCheck(control(u"Ritenuta"_s), kWithholdingOnlySi);
  return true;
}

// The line is posted inside the callback so that it is stored as part of the same operation as the
// summary change. A refused post throws Abort to leave that operation at once instead of returning
// as if the line had been stored; the catch turns it into a plain false. Other exceptions pass
// through to the caller.
bool TfrmModifica_PA_Body_DatiBeniServizi_DettaglioLinee::storeRecord() {
  archive::Query& line = query();
  bool saved = false;
  try {
    ChangeLinesWithSummary(*line.connection(), line.fieldByName(u"PA_FE_Body_Id"_s).asInteger(), [&] {
      saved = core::PostRecordWith(line, u"Id"_s, {});
      if (!saved) throw forms::Abort();  // told already
    });
  } catch (const forms::Abort&) {
    return false;
  }
  return saved;
}

// ---- payment block and instalment ----

TfrmModifica_PA_Body_DatiPagamento::TfrmModifica_PA_Body_DatiPagamento(const RecordDecl& decl)
    : ChildRecordForm(decl) {}

// A block needs at least one instalment. When there is none, the block is stored, the user is told
// and a new instalment is opened, yet the result is still false: this save ends here, and the
// block has to be saved again once the instalment exists.
bool TfrmModifica_PA_Body_DatiPagamento::checkRules() {
  if (!requiredFilled()) return false;
  if (q(u"TablePA_FE_Body_DatiPagamento_Dettaglio"_s).recordCount() > 0) return true;
  // A new block is stored by this save, so that the detail it lacks can
  // hang from it.
  if (!storeNewAsItStands()) return false;
  // No single control is at fault, so none is passed. The result is ignored because the instalment
  // must still be opened.
  failCheck(nullptr, u"Attenzione manca il dettaglio di pagamento. Il file non può essere completo se mancano "
                     u"queste informazioni !"_s);
  childAdd(0);
  return false;
}

// The order matters: first the consent to change an exported body, then the storing of the block,
// which provides the key for the instalment, and only then the new row. A refusal at either of the
// first two steps leaves no instalment behind.
void TfrmModifica_PA_Body_DatiPagamento::childAdd(int index) {
  if (!ConfirmChangeOfExportedBody()) return;
  // An instalment hangs from a stored block.
  if (!storeNewAsItStands()) return;
  archive::Query& instalments = q(u"TablePA_FE_Body_DatiPagamento_Dettaglio"_s);
  // Summed before the append, so the new row is not counted: instalments of 300 and 200 give 500
  // as the part already covered.
  double earlier = 0;
  for (int row = 0; row < instalments.recordCount(); ++row)
    earlier += instalments.valueAt(row, instalments.fieldIndex(u"ImportoPagamento"_s)).toDouble();
  std::vector<SummaryAmounts> summary;
  archive::Query& rows = q(u"TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s);
  for (int row = 0; row < rows.recordCount(); ++row)
    summary.push_back({rows.valueAt(row, rows.fieldIndex(u"EsigibilitaIva"_s)).toString(),
                       rows.valueAt(row, rows.fieldIndex(u"ImponibileImporto"_s)).toDouble(),
                       rows.valueAt(row, rows.fieldIndex(u"Imposta"_s)).toDouble()});
  archive::Query& body = *form_DB->TablePA_Body;
  const double proposed = ProposedInstalment(summary, body.fieldByName(u"DatiGenerali_DatiBollo"_s).asBoolean(),
                                             body.fieldByName(u"DatiGenerali_DatiBollo_ImportoBollo"_s).asFloat(),
                                             body.fieldByName(u"ImportoTotaleDocumento"_s).asFloat(), earlier);
  // Separates a proposal of 0 from having nothing to propose. If the body has a document total or
  // a summary row, 0 is written as the amount; with neither, the amount is left unset.
  const bool anyTotal = proposed > 0 || !body.fieldByName(u"ImportoTotaleDocumento"_s).isNull() || !summary.empty();

  instalments.setFilter(QString());
  instalments.append();
  instalments.fieldByName(u"PA_FE_Body_Id"_s).setAsInteger(bodyId());
  // The key of the block, which is sure to exist only after storeNewAsItStands() above.
  instalments.fieldByName(u"PA_FE_Body_DatiPagamento_Id"_s).setAsInteger(recordKey());
  // With no options row, or no bank set in it, the instalment starts without a bank.
  const QVariant bank = form_DB->TableOpzioni->isEmpty() ? QVariant()
                                                         : form_DB->TableOpzioni->fieldByName(u"Bank_ID"_s).value();
  if (!bank.isNull()) instalments.fieldByName(u"Banca_ID"_s).setValue(bank);
  if (anyTotal) instalments.fieldByName(u"ImportoPagamento"_s).setAsFloat(proposed);
  // The cast is unchecked. It holds as long as the child grid's declaration names the instalment
  // form, for which MakeRecordForm creates this class.
  auto& form = static_cast<TfrmModifica_PA_Body_DatiPagamento_Dettaglio&>(
      RecordForm(declaration().children.at(static_cast<size_t>(index)).form));
  // The bank was set from code, so the lookup's click, which normally copies its name and Iban,
  // has not happened.
  form.FillBank();
  ShowForNewRow(form);
}

TfrmModifica_PA_Body_DatiPagamento_Dettaglio::TfrmModifica_PA_Body_DatiPagamento_Dettaglio(const RecordDecl& decl)
    : ChildRecordForm(decl) {
  forms::DbLookupComboBox* bank = lookup(u"Banca_ID"_s);
  watchLookup(bank, {u"IstitutoFinanziario"_s, u"Iban"_s});
  forms::on(bank, &forms::DbLookupComboBox::click, this, [this] { FillBank(); });
  // Returning true marks the key as handled, which keeps typed spaces out of the Iban.
  forms::onKeyDown(edit(u"Iban"_s), [](int key, Qt::KeyboardModifiers) { return key == Qt::Key_Space; });
}

// Copies the name and Iban of the chosen bank over whatever the instalment holds. With no bank
// chosen, or one not found in the table, both fields stay as they are. The values come back in the
// order of the field list, "Banca;Iban".
void TfrmModifica_PA_Body_DatiPagamento_Dettaglio::FillBank() {
  archive::Query& instalment = query();
  const int id = instalment.fieldByName(u"Banca_ID"_s).asInteger();
  if (id <= 0) return;
  const QVariant found = form_DB->TableBanche->lookup(u"Id"_s, {id}, u"Banca;Iban"_s);
  if (found.isNull()) return;
  const QVariantList values = found.toList();
  instalment.edit();
  instalment.fieldByName(u"IstitutoFinanziario"_s).setValue(values.value(0));
  instalment.fieldByName(u"Iban"_s).setValue(values.value(1));
  modified = true;
}

// Past the required fields, each box tested here may be empty, and only a filled one has to pass.
// The first failure ends the checks, so the user sees one message at a time. For the codes only
// the minimum length is tested: a CFQuietanzante of 11 characters is refused, one of 16 passes.
bool TfrmModifica_PA_Body_DatiPagamento_Dettaglio::checkRules() {
  if (!requiredFilled()) return false;
  if (lengthBetween(shown(u"CFQuietanzante"_s), 1, 15))
    return failCheck(control(u"CFQuietanzante"_s),
                     u"Attenzione il codice fiscale del Quietanzante deve essere di almeno 16 caratteri"_s);
  const QString iban = shown(u"Iban"_s);
  if (!iban.isEmpty() && !einvoice::IsValidIban(iban))
    return failCheck(control(u"Iban"_s), u"Attenzione il codice Iban non è valido: la lunghezza o le cifre di "
                                         u"controllo non corrispondono a quelle del suo paese"_s);
  if (lengthBetween(shown(u"Abi"_s), 1, 4))
    return failCheck(control(u"Abi"_s), u"Attenzione il codice Abi deve essere di almeno 5 caratteri"_s);
  if (lengthBetween(shown(u"Cab"_s), 1, 4))
    return failCheck(control(u"Cab"_s), u"Attenzione il codice Cab deve essere di almeno 5 caratteri"_s);
  if (lengthBetween(shown(u"Bic"_s), 1, 7))
    return failCheck(control(u"Bic"_s), u"Attenzione il codice Bic deve essere di almeno 8 caratteri"_s);
  return true;
}

// ---- VAT summary ----

TfrmModifica_PA_Body_DatiRiepilogo::TfrmModifica_PA_Body_DatiRiepilogo(const RecordDecl& decl)
    : ChildRecordForm(decl) {
  forms::on(button(u"Button1"_s), &QToolButton::clicked, this, [this] { Button1Click(); });
}

void TfrmModifica_PA_Body_DatiRiepilogo::Button1Click() {
  // Tests the text shown, so a rate of "0" still goes on to the calculation while an empty box
  // does not.
  if (shown(u"AliquotaIva"_s).isEmpty() || shown(u"ImponibileImporto"_s).isEmpty()) return;
  archive::Query& row = query();
  const double rate = row.fieldByName(u"AliquotaIva"_s).asFloat();
  const double taxable = row.fieldByName(u"ImponibileImporto"_s).asFloat();
  row.edit();
  row.fieldByName(u"Imposta"_s).setAsFloat(SummaryTax(rate, taxable));
  modified = true;
}

// ---- withholding ----

TfrmModifica_PA_Body_DatiRitenuta::TfrmModifica_PA_Body_DatiRitenuta(const RecordDecl& decl)
    : ChildRecordForm(decl) {
  forms::on(button(u"CercaCausale"_s), &QToolButton::clicked, this, [this] { CercaCausaleClick(); });
}

void TfrmModifica_PA_Body_DatiRitenuta::CercaCausaleClick() {
  // Reset before each opening; otherwise a choice made earlier would make a picker closed without
  // choosing look like a new choice.
  ReasonPicked = false;
  frmGrigliaRitenute_CausalePagamento->showModal();
  if (!ReasonPicked) return;
  archive::Query& row = query();
  row.edit();
  // The picker leaves the chosen code as the current row of the shared table, and it is read from
  // there.
  row.fieldByName(u"CausalePagamento"_s)
      .setAsString(form_DB->TablePa_Ritenute_CausalePagamento->fieldByName(u"Codice"_s).asString());
  modified = true;
}

bool TfrmModifica_PA_Body_DatiRitenuta::checkRules() {
  if (!requiredFilled()) return false;
  archive::Query& codes = *form_DB->TablePa_Ritenute_CausalePagamento;
  // The picker uses this same table, and a filter left on it could hide a valid code from the
  // lookup.
  codes.setFilter(QString());
  // Spaces around the code and its case do not matter for the check: " a " is looked up as "A".
  const QString code = shown(u"CausalePagamento"_s).trimmed().toUpper();
  if (codes.lookup(u"Codice"_s, {code}, u"Codice"_s).isNull())
    return failCheck(control(u"CausalePagamento"_s),
                     u"Attenzione il codice inserito per la Causale relativa alle ritenute non è conforme ai codici "
                     u"da poter utilizzare!"_s);
  return true;
}

// ---- pension fund ----

bool TfrmModifica_PA_Body_CassaPrevidenziale::checkRules() {
  // The required list is checked in two parts, with the nature corrected in between. The numbers
  // are positions in the declaration's list, so adding or moving an entry there shifts the split.
  if (!requiredFilled(0, 2)) return false;
  archive::Query& row = query();
  // A rate above zero drops the nature without asking, unlike the detail line: 22 with a nature
  // filled in simply loses the nature.
  if (row.fieldByName(u"AliquotaIva"_s).asFloat() > 0 && !row.fieldByName(u"Natura"_s).isNull()) {
    row.edit();
    row.fieldByName(u"Natura"_s).clear();
  }
  if (!requiredFilled(2)) return false;
  const QString withholding = shown(u"Ritenuta"_s);
  if (!withholding.isEmpty() && withholding.toUpper() != u"SI")
    return failCheck(control(u"Ritenuta"_s), kWithholdingOnlySi);
  // The reverse case cannot be corrected from code, since only the user knows which nature
  // applies.
  if (showsZero(shown(u"AliquotaIva"_s)) && shown(u"Natura"_s).isEmpty())
    return failCheck(control(u"Natura"_s), kZeroRateNeedsNature);
  return true;
}

// ---- attachment ----

TfrmModifica_PA_Body_Allegati::TfrmModifica_PA_Body_Allegati(const RecordDecl& decl) : ChildRecordForm(decl) {
  forms::on(button(u"Cerca"_s), &QToolButton::clicked, this, [this] { CercaClick(); });
}

void TfrmModifica_PA_Body_Allegati::CercaClick() {
  const QString path = forms::openFileDialog(QString());
  // An empty path means the dialog was cancelled, and the row is left untouched.
  if (path.isEmpty()) return;
  archive::Query& row = query();
  row.edit();
  row.fieldByName(u"PercorsoCompleto"_s).setAsString(path);
  modified = true;
}

bool TfrmModifica_PA_Body_Allegati::checkRules() {
  if (!requiredFilled()) return false;
  // A folder fails this test just as a missing file does. It runs at save time, so a file moved
  // since it was picked is caught too.
  if (!QFileInfo(shown(u"PercorsoCompleto"_s)).isFile())
    return failCheck(control(u"PercorsoCompleto"_s),
                     u"Attenzione il File non risulta esistere nel percorso definito !"_s);
  return true;
}

// ---- line references ----

// ---- discount or surcharge ----

DiscountForm::DiscountForm(const RecordDecl& decl) : ChildRecordForm(decl) {}

// The percentage is optional, and a row without one passes once its required fields are filled.
// RateProblem returns an empty text for an acceptable rate; otherwise its text completes the
// message, worded as a discount for "SC" and as a surcharge for any other type.
bool DiscountForm::checkRules() {
  if (!requiredFilled()) return false;
  const archive::Field percentage = query().fieldByName(u"Percentuale"_s);
  if (percentage.isNull()) return true;
  if (const QString problem = einvoice::RateProblem(percentage.asFloat()); !problem.isEmpty())
    return failCheck(control(u"Percentuale"_s), (query().fieldByName(u"Tipo"_s).asString() == u"SC"
                                                     ? u"Attenzione la Percentuale dello sconto: "_s
                                                     : u"Attenzione la Percentuale della maggiorazione: "_s) +
                                                    problem);
  return true;
}

LineReferenceForm::LineReferenceForm(const RecordDecl& decl) : ChildRecordForm(decl) {
  forms::on(button(u"SpeedButton1"_s), &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

// Only lines of the current body are offered, and the chosen one is then the current row of
// TableCercaLinee. Its number and its Id are written together, so that both fields refer to the
// same line; changing one alone would split them.
void LineReferenceForm::SpeedButton1Click() {
  if (!PickBodyLine(bodyId())) return;
  archive::Query& lines = *form_DB->TableCercaLinee;
  archive::Query& row = query();
  row.edit();
  row.fieldByName(u"RiferimentoNumeroLinea"_s).setAsInteger(lines.fieldByName(u"NumeroLinea"_s).asInteger());
  row.fieldByName(u"PA_FatturaElettronica_DatiBeniServizi_Id"_s).setAsInteger(lines.fieldByName(u"Id"_s).asInteger());
  modified = true;
}

}  // namespace quintelo
