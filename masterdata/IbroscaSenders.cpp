#include "masterdata/IbroscaSenders.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kSenderField = u"Mittente"_s;
const QString kGroupField = u"Gruppo"_s;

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
  const std::optional<double> n = regional::parseNumber(text);
  if (!n || *n != std::floor(*n) || std::abs(*n) > 1000) return 0;
  return static_cast<int>(*n);
}

}  // namespace

QString IbroscaGroupDescription(int group) {
  switch (group) {
    case 1: return u"a peso: 5,00 \u20ac ogni 100 kg"_s;
    case 2: return u"a peso: 3,00 \u20ac ogni 100 kg"_s;
    case 3: return u"a bancale: 21,00 \u20ac fino a 5, 17,00 \u20ac fino a 12, 15,00 \u20ac oltre"_s;
    default: return {};
  }
}

// ---- sender record ----

TfrmIbroscaMittente::TfrmIbroscaMittente() : MasterRecordForm(form_DB->TableIbroscaSenderGroups) {
  setObjectName("frmIbroscaMittente");
  setCaption("Mittente Ibrosca");
  resize(560, 230);
  forms::Builder ui(this, form_DB->SourceIbroscaSenderGroups);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit1 = ui.edit("DBEdit1", "Mittente (come nel tracciato)", kSenderField);
  DBEdit2 = ui.edit("DBEdit2", "Gruppo (1, 2 o 3)", kGroupField);
  lblTariffa = ui.label("lblTariffa", "");
  ui.stretch();

  // The name is compared character for character: a blank is part of it.
  DBEdit1->setToolTip(u"Il nome del mittente esattamente come nel file: maiuscole, punti e spazi compresi"_s);
  DBEdit2->setDecimalKey(false);

  setRequired({{DBEdit1, u"Attenzione manca il Mittente"_s}, {DBEdit2, u"Attenzione manca il Gruppo"_s}});
  watch({DBEdit1, DBEdit2});
  forms::on(DBEdit2, &QLineEdit::textChanged, this, [this] { showGroup(); });
}

void TfrmIbroscaMittente::FormShow() {
  showGroup();
  DBEdit1->setFocus();
}

void TfrmIbroscaMittente::showGroup() {
  const QString text = IbroscaGroupDescription(typedGroup(DBEdit2->text()));
  lblTariffa->setText(text.isEmpty() ? QString() : u"Tariffa "_s + text);
}

bool TfrmIbroscaMittente::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  // The box, not the field: a text that is no whole number leaves the
  // field with what was typed before it ("2" of "2,5").
  if (IbroscaGroupDescription(typedGroup(DBEdit2->text())).isEmpty())
    return failCheck(DBEdit2, u"Attenzione il Gruppo deve essere 1, 2 o 3"_s);
  archive::Query& q = query();
  // The import searches the weight groups first: a name in two groups
  // would be priced by one of them without a word.
  const QString name = q.fieldByName(kSenderField).asString();
  const QVariant id = q.fieldByName(keyField()).value();
  archive::Query others(form_DB->Connessione);
  others.setSql(u"SELECT Id, Mittente FROM IbroscaSenderGroups"_s);
  others.open();
  for (others.first(); !others.eof(); others.next())
    if (others.fieldByName(kSenderField).asString() == name && others.fieldByName(keyField()).value() != id)
      return failCheck(DBEdit1, u"Attenzione il Mittente \u00e8 gi\u00e0 in elenco"_s);
  return true;
}

// ---- sender list ----

TfrmGrigliaIbroscaMittenti::TfrmGrigliaIbroscaMittenti() : MasterListForm(senderListSetup()) {
  setObjectName("frmGrigliaIbroscaMittenti");
  setCaption("Mittenti Ibrosca");
  resize(720, 520);

  forms::Builder ui(this);
  declareToolBar(ui);
  Edit1 = ui.group("GroupBox1", "Cerca").lineEdit("Edit1", "Ricerca Per Mittente");
  setFilterBoxes({{Edit1, "Mittente"}});
  declareGrid(ui, "DBGrid1", {{"Mittente", 420}, {"Gruppo", 80}});
  QStringList groups;
  for (int g = 1; g <= 3; ++g) groups << u"Gruppo %1: %2"_s.arg(g).arg(IbroscaGroupDescription(g));
  groups << u"Un mittente in nessun gruppo \u00e8 importato senza competenze, con un avviso in nota."_s;
  lblGruppi = ui.label("lblGruppi", groups.join(u'\n'));
}

MasterRecordForm& TfrmGrigliaIbroscaMittenti::recordForm() { return *frmIbroscaMittente; }
