/*
 * Leads the user from a notice text to its print for chosen customers, in three modal steps that
 * open one another. The text step posts this workstation's TempAvvisi row and opens the filter
 * step; that one builds a query from its boxes, runs it on the pick step's own TableTempClienti
 * and shows the pick step. There the ticked lines become work rows, which must be stored before
 * report 80 is started. The steps share the form_DB queries and the global form objects, so each
 * one has to prepare the next before showing it.
 */
#include "contacts/NoticeWizard.h"

#include "contacts/NoticeTemplates.h"
#include "contacts/Notices.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace contacts {

namespace {

const QString kCaption = QStringLiteral("Avvisi per Clienti");

// A box that holds no date gives an empty string, which NoticeCustomersSql takes as no limit on
// that side.
QString dateOf(const forms::MaskEdit* box) {
  const auto d = box->date();
  return d ? regional::formatDate(*d) : QString();
}

// What every step has: its names, help page and size, and the tool bar with
// "Aiuto" (the help page) and "Indietro" first.
forms::ToolBar stepFrame(forms::Form* step, forms::Builder& ui, const char* name, int help, QSize size,
                         QToolButton*& spdHelp, QToolButton*& spdIndietro) {
  // The caller passes its own two button members by reference, and they are filled here. "Aiuto"
  // is connected here as well, but "Indietro" is left to each step, because the text step has to
  // post before it closes.
  step->setObjectName(QString::fromLatin1(name));
  step->setCaption(kCaption);
  step->setHelpContext(help);
  step->setPlacement(forms::Form::Placement::Centred);
  step->resize(size);
  forms::ToolBar bar = ui.toolBar();
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  forms::on(spdHelp, &QToolButton::clicked, step, [step] { forms::pressF1(step); });
  return bar;
}

// Null becomes -1, the same value that reset puts in the boxes, so a box never touched and a box
// reset both mean no filter.
int keyOf(const forms::DbLookupComboBox* box) {
  const QVariant key = box->keyValue();
  return key.isNull() ? -1 : key.toInt();
}

}  // namespace

// ---- step 3: the pick list and the print ----

TfrmAvvisiClienti_Griglia::TfrmAvvisiClienti_Griglia() : TableTempClienti(std::make_unique<archive::Query>()) {
  forms::Builder ui(this);
  auto bar = stepFrame(this, ui, "frmAvvisiClienti_Griglia", 11200, {860, 560}, spdHelp, spdIndietro);
  btnStampa = bar.button(QStringLiteral("btnStampa"), QStringLiteral("Stampa"));
  CheckListBox1 = ui.add<forms::CheckListBox>(QStringLiteral("CheckListBox1"), QString());
  PopupMenu1 = forms::popupMenu(this, QStringLiteral("PopupMenu1"),
                                {{QStringLiteral("SelezionaTutti1"), QStringLiteral("Seleziona tutti")},
                                 {QStringLiteral("NessunaSelezione1"), QStringLiteral("Nessuna selezione")}});
  forms::setPopupMenu(CheckListBox1, PopupMenu1);
  forms::on(forms::menuItem(PopupMenu1, QStringLiteral("SelezionaTutti1")), &QAction::triggered, this,
            [this] { SelezionaTutti1Click(); });
  forms::on(forms::menuItem(PopupMenu1, QStringLiteral("NessunaSelezione1")), &QAction::triggered, this,
            [this] { NessunaSelezione1Click(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(btnStampa, &QToolButton::clicked, this, [this] { btnStampaClick(); });
}

TfrmAvvisiClienti_Griglia::~TfrmAvvisiClienti_Griglia() = default;

void TfrmAvvisiClienti_Griglia::fillFromQuery() {
  CheckListBox1->clear();
  archive::Query& q = *TableTempClienti;
  // A customer without a display name gets no line, so it can be neither ticked nor printed. The
  // Id travels inside the line itself: "Rossi" with Id 12 is added as "   Rossi|12", and
  // btnStampaClick reads the 12 back from there.
  for (q.first(); !q.eof(); q.next()) {
    const QString name = q.fieldByName(QStringLiteral("NominativoVisualizzato")).asString();
    if (!name.isEmpty()) CheckListBox1->addItem(NoticePickLine(name, q.fieldByName(QStringLiteral("Id")).asInteger()));
  }
}

void TfrmAvvisiClienti_Griglia::SelezionaTutti1Click() { CheckListBox1->checkAll(true); }
void TfrmAvvisiClienti_Griglia::NessunaSelezione1Click() { CheckListBox1->checkAll(false); }

void TfrmAvvisiClienti_Griglia::btnStampaClick() {
  QList<int> ids;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->checked(i)) ids << IdOfNoticePickLine(CheckListBox1->item(i));
  // Stored before the report is started, since these are the rows it prints. With nothing ticked
  // the list is empty: the workstation's earlier rows are removed and the report is still started.
  // If storing throws, the report is not reached.
  StoreNoticeCustomers(*form_DB->Connessione, core::ComputerName, ids);
  core::ReportNumber = 80;
  form_DB->Button2Click();
}

// ---- step 2: the filters ----

TfrmAvvisiClienti_Filtri::TfrmAvvisiClienti_Filtri() {
  forms::Builder ui(this);
  auto bar = stepFrame(this, ui, "frmAvvisiClienti_Filtri", 11100, {620, 420}, spdHelp, spdIndietro);
  btnContinua = bar.button(QStringLiteral("btnContinua"), QStringLiteral("Continua"));
  auto g = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Filtri:"));
  DBLookupComboBox1 = g.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Mod. di pagamento"),
                               form_DB->SourceModPaga, QStringLiteral("Id"), QStringLiteral("Descrizione"));
  DBLookupComboBox3 = g.lookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Categoria"),
                               form_DB->SourceCategoriaClienti, QStringLiteral("ID"), QStringLiteral("Descrizione"));
  DBLookupComboBox4 = g.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Comune residenza"), form_DB->Source8,
                               QStringLiteral("ID"), QStringLiteral("Comune"));
  DBLookupComboBox2 = g.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Provincia"),
                               form_DB->SourceProvince, QStringLiteral("CODPROV"), QStringLiteral("PROVINCIA"));
  Edit4 = g.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Note"));
  CheckBox1 = g.checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Pubblica Amministrazione"));
  CheckBox2 = g.checkBox(QStringLiteral("CheckBox2"), QStringLiteral("Pagamento effettuato"));
  auto dates = g.row();
  maskDa = dates.dateEdit(QStringLiteral("maskDa"), QStringLiteral("Da data scadenza"));
  maskA = dates.dateEdit(QStringLiteral("maskA"), QStringLiteral("Alla data scadenza"));
  ui.stretch();
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(btnContinua, &QToolButton::clicked, this, [this] { btnContinuaClick(); });
}

void TfrmAvvisiClienti_Filtri::reset() {
  // Sets -1 and not null; keyOf passes it on unchanged and the statement ignores keys that are not
  // above zero.
  for (forms::DbLookupComboBox* box : {DBLookupComboBox1, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox2})
    box->setKeyValue(-1);
  maskDa->clear();
  maskA->clear();
  Edit4->clear();
  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
}

NoticeFilters TfrmAvvisiClienti_Filtri::filters() const {
  NoticeFilters f;
  f.paymentId = keyOf(DBLookupComboBox1);
  f.categoryId = keyOf(DBLookupComboBox3);
  f.townId = keyOf(DBLookupComboBox4);
  // The shown text and not the key CODPROV, because the statement compares it with the text in
  // Clienti.Provincia.
  f.province = DBLookupComboBox2->text();
  f.note = Edit4->text();
  f.publicAdministration = CheckBox1->isChecked();
  f.paid = CheckBox2->isChecked();
  f.fromDate = dateOf(maskDa);
  f.toDate = dateOf(maskA);
  return f;
}

void TfrmAvvisiClienti_Filtri::btnContinuaClick() {
  TfrmAvvisiClienti_Griglia& pick = *frmAvvisiClienti_Griglia;
  archive::Query& q = *pick.TableTempClienti;
  // The pick step's query is used again at every "Continua", so it is closed before it gets the
  // connection and the new statement.
  q.close();
  q.setConnection(form_DB->Connessione);
  q.setSql(NoticeCustomersSql(filters()));
  q.open();
  pick.fillFromQuery();
  // Must follow fillFromQuery, which rebuilds the lines without ticking them. Ticks from an
  // earlier visit are therefore lost: each visit starts with every customer chosen.
  pick.SelezionaTutti1Click();
  pick.showModal();
}

// ---- step 1: the text ----

TfrmAvvisiClienti_Campi::TfrmAvvisiClienti_Campi() {
  forms::Builder ui(this);
  auto bar = stepFrame(this, ui, "frmAvvisiClienti_Campi", 11000, {680, 480}, spdHelp, spdIndietro);
  btnContinua = bar.button(QStringLiteral("btnContinua"), QStringLiteral("Continua"));
  spdSalva = bar.button(QStringLiteral("spdSalva"), QStringLiteral("Salva"));
  spdSalva->hide();
  auto pick = ui.row();
  DBLookupComboBox1 = pick.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Importa da un avviso già predisposto"),
                                  form_DB->SourceAvvisi, QStringLiteral("Id"), QStringLiteral("Descrizione"));
  SpeedButton6 = pick.add<QToolButton>(QStringLiteral("SpeedButton6"), QString());
  SpeedButton6->setText(QStringLiteral("+"));
  SpeedButton6->setToolTip(QStringLiteral("Aggiunge un avviso"));
  SpeedButton6->setFocusPolicy(Qt::NoFocus);
  DBMemo1 = ui.memo(QStringLiteral("DBMemo1"), QStringLiteral("Testo"), form_DB->SourceTempAvvisi, QStringLiteral("Testo"));
  // Records typing that is not yet posted; spdIndietroClick posts only when this is set.
  forms::on(DBMemo1, &forms::DbMemo::userChanged, this, [this] { modified = true; });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(btnContinua, &QToolButton::clicked, this, [this] { btnContinuaClick(); });
}

void TfrmAvvisiClienti_Campi::DBLookupComboBox1Click() {
  archive::Query& templates = *form_DB->TableAvvisi;
  if (templates.isEmpty()) return;
  // The question comes only when there is a text to lose. Blanks alone count as a text here,
  // whereas btnContinuaClick trims them and calls the text missing.
  if (!DBMemo1->text().isEmpty() &&
      !forms::askYesNo(QStringLiteral("Sei sicuro di voler importare il tipo di avviso ?"),
                       QStringLiteral("Messaggio di avviso")))
    return;
  archive::Query& notice = *form_DB->TableTempAvvisi;
  // The row must be in edit state before the field is set. The text is read from the current row
  // of TableAvvisi and not through the lookup's key, so this relies on the choice having moved
  // that query to the same template.
  notice.edit();
  notice.fieldByName(QStringLiteral("Testo")).setValue(templates.fieldByName(QStringLiteral("Testo")).value());
  // An import counts as a change like typing, so that going back posts it.
  modified = true;
}

// Goes straight to the insert of the template list, without showing the list first.
void TfrmAvvisiClienti_Campi::SpeedButton6Click() { frmGrigliaAvvisi->spdInserisciClick(); }

void TfrmAvvisiClienti_Campi::spdIndietroClick() {
  // Going back keeps what was typed, even an empty text; only "Continua" insists on one.
  if (modified) core::PostRecord(*form_DB->TableTempAvvisi, QStringLiteral("Id"));
  modified = false;
  close();
}

void TfrmAvvisiClienti_Campi::btnContinuaClick() {
  if (DBMemo1->text().trimmed().isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione manca il testo"), QStringLiteral("Messaggio di Errore"));
    DBMemo1->setFocus();
    return;
  }
  // Posts even when nothing was changed. When it fails the step stays open with modified still
  // set, so the text can be posted later by either button.
  if (!core::PostRecord(*form_DB->TableTempAvvisi, QStringLiteral("Id"))) return;
  modified = false;
  // Each pass from the text step starts with empty filters. Coming back from the pick step to the
  // filters keeps them, since that path does not run through here.
  frmAvvisiClienti_Filtri->reset();
  frmAvvisiClienti_Filtri->showModal();
}

}  // namespace contacts
