/*
 * Maintains the senders that the Ibrosca import prices by: a record window edits one sender with
 * its group and rate, and a list window filters the senders and shows what each group charges.
 * Both work on the same shared query and source of form_DB, so the data module must exist before
 * either window is made. In the record window, each change of the group or rate text refreshes the
 * charge shown, and a group typed by the user also adjusts the rate field. Before a save,
 * checkRecord tests what the boxes hold and beforePost removes a rate that does not belong to the
 * group. An archive without the rate column is still served, at the groups' fixed rates.
 */
#include "masterdata/IbroscaSenders.h"

#include "core/DataModule.h"
#include "core/IbroscaRates.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kSenderField = u"Mittente"_s;
const QString kGroupField = u"Gruppo"_s;
const QString kRateField = QString::fromUtf16(core::kIbroscaRateField);

ListSetup senderListSetup() {
  ListSetup s;
  s.query = form_DB->TableIbroscaSenderGroups;
  s.source = form_DB->SourceIbroscaSenderGroups;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il Mittente ?"_s;
  s.gridKey = u"frmGrigliaIbroscaMittenti"_s;
  return s;
}

// The group typed in the box, read as the system reads numbers; 0 for no
// whole number.
int typedGroup(const QString& text) {
  // The bound of 1000 keeps the cast to int within range. "2" gives 2, while "2,5", "abc" and an
  // empty box give 0, which the callers treat as no group.
  const std::optional<double> n = regional::parseNumber(text);
  if (!n || *n != std::floor(*n) || std::abs(*n) > 1000) return 0;
  return static_cast<int>(*n);
}

QString perWeight(double rate) {
  return regional::formatNumber(rate, 2) + u" \u20ac ogni 100 kg di peso tassabile"_s;
}

}  // namespace

// The rate quoted for a weight group is the one core holds for the group, not the rate of a
// particular sender.
QString IbroscaGroupDescription(int group) {
  if (core::IsIbroscaWeightGroup(group))
    return u"a peso, alla Tariffa ogni 100 kg del mittente (%1 \u20ac se non indicata)"_s.arg(
        regional::formatNumber(core::IbroscaGroupRate(group), 2));
  if (core::IsIbroscaPalletGroup(group)) return u"a bancale, "_s + core::IbroscaPalletBandsText();
  return {};
}

// ---- sender record ----

TfrmIbroscaMittente::TfrmIbroscaMittente() : MasterRecordForm(form_DB->TableIbroscaSenderGroups) {
  setObjectName("frmIbroscaMittente");
  setCaption("Mittente Ibrosca");
  resize(620, 280);
  forms::Builder ui(this, form_DB->SourceIbroscaSenderGroups);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit1 = ui.edit("DBEdit1", "Mittente (come nel tracciato)", kSenderField);
  DBEdit2 = ui.edit("DBEdit2", "Gruppo (1, 2 o 3)", kGroupField);
  DBEdit3 = ui.edit("DBEdit3", "Tariffa ogni 100 kg (\u20ac)", kRateField);
  lblTariffa = ui.label("lblTariffa", "");
  lblArchivio = ui.label("lblArchivio",
                         u"Questo archivio non ha ancora la colonna Tariffa: i mittenti a peso sono addebitati "_s
                         u"%1 \u20ac (gruppo 1) o %2 \u20ac (gruppo 2) ogni 100 kg. La aggiunge un "_s
                         u"\"SQLAggio.sql\" con ALTER TABLE IbroscaSenderGroups ADD COLUMN Tariffa DOUBLE;"_s.arg(
                             regional::formatNumber(core::IbroscaGroupRate(1), 2),
                             regional::formatNumber(core::IbroscaGroupRate(2), 2)));
  lblArchivio->setWordWrap(true);
  ui.stretch();

  // The name is compared character for character: a blank is part of it.
  DBEdit1->setToolTip(u"Il nome del mittente esattamente come nel file: maiuscole, punti e spazi compresi"_s);
  DBEdit2->setDecimalKey(false);
  DBEdit3->setDecimalKey(true);
  DBEdit3->setToolTip(u"L'importo addebitato ogni 100 kg di peso tassabile a un mittente a peso (gruppo 1 o 2)"_s);

  // The rate is not listed here because it is needed only for a weight group on an archive that
  // has the column; checkRecord tests that case.
  setRequired({{DBEdit1, u"Attenzione manca il Mittente"_s}, {DBEdit2, u"Attenzione manca il Gruppo"_s}});
  watch({DBEdit1, DBEdit2, DBEdit3});
  forms::on(DBEdit2, &QLineEdit::textChanged, this, [this] { showGroup(); });
  forms::on(DBEdit3, &QLineEdit::textChanged, this, [this] { showGroup(); });
  // textChanged also fires when the program fills the box, so the charge shown follows a change of
  // record. textEdited fires for the user's typing alone, so filling the box from a record never
  // rewrites that record's rate.
  forms::on(DBEdit2, &QLineEdit::textEdited, this, [this] { groupEdited(); });
}

void TfrmIbroscaMittente::FormShow() {
  lblArchivio->setVisible(!hasRateColumn());
  showGroup();
  DBEdit1->setFocus();
}

// Asked of the query's own columns each time. Everything that reads or writes the rate field
// depends on this test, since fieldByName is only used for it where the column exists.
bool TfrmIbroscaMittente::hasRateColumn() const { return query().findField(kRateField).isValid(); }

void TfrmIbroscaMittente::showGroup() {
  const int group = typedGroup(DBEdit2->text());
  const bool byWeight = core::IsIbroscaWeightGroup(group);
  // The box opens only where a rate can be stored and is used: a weight group on an archive with
  // the column.
  DBEdit3->setEnabled(byWeight && hasRateColumn());
  QString charged;
  if (byWeight && !hasRateColumn()) {
    charged = perWeight(core::IbroscaGroupRate(group));
  } else if (byWeight) {
    // An empty, unreadable, zero or negative rate is announced as still to be given, in line with
    // what checkRecord refuses.
    const std::optional<double> rate = regional::parseNumber(DBEdit3->text());
    charged = rate && *rate > 0 ? perWeight(*rate) : u"a peso, alla Tariffa ogni 100 kg da indicare"_s;
  } else if (core::IsIbroscaPalletGroup(group)) {
    charged = u"a bancale, "_s + core::IbroscaPalletBandsText();
  }
  lblTariffa->setText(charged.isEmpty() ? QString() : u"Addebito: "_s + charged);
}

// Only an empty rate is filled: typing 1 in a new record offers group 1's rate, and changing 1 to
// 2 afterwards keeps the amount already there. A text that is no group, such as the box emptied
// between two digits, changes nothing.
void TfrmIbroscaMittente::groupEdited() {
  if (!hasRateColumn()) return;
  const int group = typedGroup(DBEdit2->text());
  archive::Field rate = query().fieldByName(kRateField);
  if (core::IsIbroscaWeightGroup(group) && DBEdit3->text().trimmed().isEmpty())
    rate.setAsFloat(core::IbroscaGroupRate(group));
  else if (core::IsIbroscaPalletGroup(group) && !rate.isNull())
    rate.clear();
}

bool TfrmIbroscaMittente::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  // The box, not the field: a text that is no group ("2,5", "abc") leaves
  // the field with the value it had before the typing.
  const int group = typedGroup(DBEdit2->text());
  if (!core::IsIbroscaGroup(group)) return failCheck(DBEdit2, u"Attenzione il Gruppo deve essere 1, 2 o 3"_s);
  // Without the column there is nowhere to keep a rate, so a weight sender passes with its group
  // alone.
  if (core::IsIbroscaWeightGroup(group) && hasRateColumn()) {
    if (DBEdit3->text().trimmed().isEmpty()) return failCheck(DBEdit3, u"Attenzione manca la Tariffa ogni 100 kg"_s);
    const std::optional<double> rate = regional::parseNumber(DBEdit3->text());
    if (!rate || *rate <= 0)
      return failCheck(DBEdit3, u"Attenzione la Tariffa ogni 100 kg deve essere un importo maggiore di zero"_s);
  }
  archive::Query& q = query();
  // The import searches the weight list first: a name in two lists would
  // be priced by one of them without a word.
  const QString name = q.fieldByName(kSenderField).asString();
  const QVariant id = q.fieldByName(keyField()).value();
  // A separate query walks the table, so the shared one stays on the record being edited. The
  // names are compared here rather than in the SQL, which keeps case and blanks significant; the
  // key comparison stops the record from matching itself.
  archive::Query others(form_DB->Connessione);
  others.setSql(u"SELECT Id, Mittente FROM IbroscaSenderGroups"_s);
  others.open();
  for (others.first(); !others.eof(); others.next())
    if (others.fieldByName(kSenderField).asString() == name && others.fieldByName(keyField()).value() != id)
      return failCheck(DBEdit1, u"Attenzione il Mittente \u00e8 gi\u00e0 in elenco"_s);
  return true;
}

// Repeats at the save what groupEdited does during typing, so a pallet sender is stored with a
// null rate however its group came into the box.
void TfrmIbroscaMittente::beforePost(archive::Query& q) {
  if (hasRateColumn() && !core::IsIbroscaWeightGroup(typedGroup(DBEdit2->text()))) q.fieldByName(kRateField).clear();
}

// ---- sender list ----

TfrmGrigliaIbroscaMittenti::TfrmGrigliaIbroscaMittenti() : MasterListForm(senderListSetup()) {
  setObjectName("frmGrigliaIbroscaMittenti");
  setCaption("Mittenti Ibrosca");
  resize(760, 520);

  forms::Builder ui(this);
  declareToolBar(ui);
  Edit1 = ui.group("GroupBox1", "Cerca").lineEdit("Edit1", "Ricerca Per Mittente");
  setFilterBoxes({{Edit1, "Mittente"}});
  declareGrid(ui, "DBGrid1", {{"Mittente", 400}, {"Gruppo", 80}, {"Tariffa", 120}});
  // The rate per 100 kg shown as the amount it is.
  form_DB->TableIbroscaSenderGroups->setDisplayTextHandler(kRateField, [](const QVariant& v) {
    // A null rate stays blank, so a pallet sender is not shown as charged 0,00. The handler
    // captures nothing of this window, as it is set on the shared query, which other windows use
    // too.
    return v.isNull() ? QString() : regional::formatNumber(v.toDouble(), 2);
  });
  QStringList groups;
  for (int g = 1; g <= 3; ++g) groups << u"Gruppo %1: %2"_s.arg(g).arg(IbroscaGroupDescription(g));
  groups << u"Un mittente in nessun gruppo \u00e8 importato senza competenze, con un avviso in nota; "_s
            u"il ricalcolo della spedizione lo segnala."_s;
  lblGruppi = ui.label("lblGruppi", groups.join(u'\n'));
}

MasterRecordForm& TfrmGrigliaIbroscaMittenti::recordForm() { return *frmIbroscaMittente; }
