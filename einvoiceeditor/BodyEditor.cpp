/*
 * Builds and runs the window that edits one invoice body. The constructor lays out the bound boxes
 * from short field descriptions and the child grids from BodyBlockDeclarations, and files them in
 * controls_ by name; the pick handlers, checkRecord and shown find them there. A pick of customer,
 * carrier or town copies values into the body's own fields. A new body gets a proposed
 * progressive, which storeRecord replaces at the save by one really drawn. Adding a block row
 * first stores a new body through storedForRows, since child rows need its Id.
 */
#include "einvoiceeditor/BodyEditor.h"

#include "core/AtomicPost.h"
#include "core/RecordOperations.h"
#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/BodyExport.h"
#include "einvoiceeditor/BodyList.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/EditorConventions.h"
#include "einvoiceeditor/FirmProgressive.h"
#include "einvoiceeditor/PickLists.h"
#include "einvoiceeditor/ProgramState.h"
#include "platform/archive/Archive.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

using namespace Qt::StringLiterals;

namespace quintelo {

namespace {

constexpr int kHelpContext = 200;

// The kind decides which widget declare makes and which members of BodyField count: list, key and
// shown serve Lookup alone, maxLength Edit alone.
enum class Kind { Edit, Lookup, Check };

// One box of a page, described with literals so that the pages below read as tables. Empty help
// means no help button, and a maxLength of 0 leaves the length unset.
struct BodyField {
  const char16_t* name;
  const char16_t* label;
  const char16_t* field;
  const char16_t* help = u"";
  Kind kind = Kind::Edit;
  const char16_t* list = u"";
  const char16_t* key = u"Codice";
  const char16_t* shown = u"Descrizione";
  int maxLength = 0;
};

BodyField lookup(const char16_t* name, const char16_t* label, const char16_t* field, const char16_t* help,
                 const char16_t* list, const char16_t* key = u"Codice", const char16_t* shown = u"Descrizione") {
  return {name, label, field, help, Kind::Lookup, list, key, shown};
}

BodyField check(const char16_t* name, const char16_t* label, const char16_t* field) {
  return {name, label, field, u"", Kind::Check};
}

// The three empty texts only fill the lookup members, so that maxLength can be reached in the
// positional list.
BodyField edit(const char16_t* name, const char16_t* label, const char16_t* field, const char16_t* help,
               int maxLength = 0) {
  return {name, label, field, help, Kind::Edit, u"", u"", u"", maxLength};
}

// The page names, in order.
const char16_t* const kPages[] = {u"Dati Generali", u"Dettaglio Linee", u"Dati Riepilogo",     u"Dati pagamento",
                                  u"DDT",           u"Trasporto",       u"Ordini - Convenzioni", u"Altro",
                                  u"SAL",           u"Allegati"};
// These are positions in kPages, and the page numbers in BodyBlockDeclarations count the same way:
// 6 there is Ordini - Convenzioni. A page put in or moved shifts both, along with the pages
// checkRecord turns to.
constexpr int kGeneral = 0, kLines = 1, kSummary = 2, kTransport = 5, kOther = 7;

const QString kProgressiveField = QStringLiteral("DatiTrasmissione_ProgressivoInvio");

}  // namespace

// The order matters here: the pages come first, then the boxes, then the blocks, and the fill
// rules last, because those look up boxes by name that declare must already have filed.
TfrmModifica_PA_Body::TfrmModifica_PA_Body() : MasterRecordForm(form_DB->TablePA_Body, u"id"_s) {
  setObjectName("frmModifica_PA_Body");
  setCaption("Corpo della fattura");
  setHelpContext(kHelpContext);
  resize(1289, 709);

  forms::DataSource* body = form_DB->SourcePA_FE_Body;
  forms::Builder ui(this, body);
  auto bar = ui.toolBar();
  spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  spdHelp = bar.button("spdHelp", "Aiuto", "Guida in linea del programma");
  spdSalva = bar.button("spdSalva", "Salva", "Sava le modifiche effettuate");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdFatturaElettronica = bar.button("spdFatturaElettronica", "Esporta xml", "Fattura Elettronica");
  spdAnnulla->hide();
  spdSalva->hide();
  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { spdHelpClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(spdFatturaElettronica, &QToolButton::clicked, this, [this] { spdFatturaElettronicaClick(); });

  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  std::vector<forms::Builder> page;
  // Builders are kept by position, so page[0] is TabSheet1 and page[9] is TabSheet10.
  for (int i = 0; i < static_cast<int>(std::size(kPages)); ++i)
    page.push_back(pages.page(u"TabSheet%1"_s.arg(i + 1), QString::fromUtf16(kPages[i])));

  // Declares the fields, one row each, into a builder.
  const auto declare = [this](forms::Builder& into, std::initializer_list<BodyField> fields) {
    // The row object lives only for one turn of the loop, so whatever belongs beside a box, such
    // as its search or help button, has to be added here before the row is closed by stretch.
    for (const BodyField& f : fields) {
      auto row = into.row();
      const QString name = QString::fromUtf16(f.name);
      QWidget* w = nullptr;
      switch (f.kind) {
        case Kind::Edit: {
          forms::DbEdit* e = row.edit(name, QString::fromUtf16(f.label), QString::fromUtf16(f.field));
          if (f.maxLength > 0) e->setMaxLength(f.maxLength);
          BoundByTheFile(e, QString::fromUtf16(f.field), QString::fromUtf16(f.label));
          watch({e});
          w = e;
          break;
        }
        case Kind::Lookup: {
          // A lookup is not watched here, unlike the other two kinds: the fill rules at the end of
          // the constructor do that, some with a list of further fields. The list's query is found
          // by name in the data module.
          forms::DbLookupComboBox* l =
              row.lookup(name, QString::fromUtf16(f.label), QString::fromUtf16(f.field),
                         form_DB->query(QString::fromUtf16(f.list))->source, QString::fromUtf16(f.key),
                         QString::fromUtf16(f.shown));
          l->setDropDownRows(15);
          w = l;
          break;
        }
        case Kind::Check: {
          forms::DbCheckBox* c = row.check(name, QString::fromUtf16(f.label), QString::fromUtf16(f.field));
          watch({c});
          w = c;
          break;
        }
      }
      // Names must be unique across all pages, since a second box of the same name would replace
      // the first in the map and the checks would read the wrong one.
      controls_[name] = w;
      if (name == u"DBLookupComboBox2")
        forms::on(row.sideButton("SpeedButton95", "Cerca", "Cerca"), &QToolButton::clicked, this,
                  [this] { SpeedButton95Click(); });
      if (f.help[0] != u'\0') FieldHelpButton(row, name, QString::fromUtf16(f.help));
      row.stretch();
    }
  };

  // ---- Dati Generali ----
  {
    auto top = page[kGeneral].row();
    auto left = top.group("GroupBox1", "Documento");
    declare(left, {lookup(u"DBLookupComboBox5", u"Tipo Documento", u"DatiGenerali_TipoDocumento", u"2.1.1.1",
                          u"TablePA_TipoDocumento"),
                   lookup(u"DBLookupComboBox6", u"Divisa", u"DatiGenerali_Divisa", u"2.1.1.2", u"TablePA_Divise"),
                   edit(u"DBEdit8", u"Data", u"DatiGenerali_Data", u"2.1.1.3"),
                   edit(u"DBEdit9", u"Numero", u"DatiGenerali_Numero", u"2.1.1.4", 20),
                   edit(u"DBEdit4", u"Totale Documento", u"ImportoTotaleDocumento", u"2.1.1.9", 15),
                   edit(u"DBEdit5", u"Arrotondamento", u"Arrotondamento", u"2.1.1.10", 15),
                   edit(u"DBEdit6", u"Progressivo Invio", u"DatiTrasmissione_ProgressivoInvio", u"1.1.2", 10)});
    auto right = top.group("GroupBox2", "Cliente");
    declare(right, {lookup(u"DBLookupComboBox2", u"Cliente", u"CessionarioCommittente_ID", u"1.4",
                           u"TablePA_CessionarioCommittente", u"ID", u"NominativoVisualizzato"),
                    edit(u"DBEdit11", u"Art.73", u"Art73", u"2.1.1.12", 2),
                    check(u"DBCheckBox8", u"Esportato", u"Esportato")});
    auto stamp = right.group("GroupBox3", "Dati Bollo");
    declare(stamp, {check(u"DBCheckBox4", u"Includi", u"DatiGenerali_DatiBollo"),
                    edit(u"DBEdit3", u"Virtuale", u"DatiGenerali_DatiBollo_BolloVirtuale", u"2.1.1.6.1", 2),
                    edit(u"DBEdit2", u"Importo", u"DatiGenerali_DatiBollo_ImportoBollo", u"2.1.1.6.2", 15)});
    right.stretch();
    // This works only after declare has filed DBEdit11, because control gives null for a name it
    // does not know.
    control(u"DBEdit11"_s)->setToolTip(u"L'unico valore possibile è SI"_s);
  }

  // ---- Trasporto ----
  {
    // The Includi boxes are fields of the body themselves. checkRecord reads them to decide
    // whether the boxes of a group must be filled, so an unticked group may stay empty.
    declare(page[kTransport], {check(u"DBCheckBox3", u"Includi", u"DatiTrasporto")});
    auto columns = page[kTransport].row();
    auto carrier = columns.group("GroupBox4", "Vettore");
    declare(carrier, {check(u"DBCheckBox2", u"Includi", u"DatiAnagraficiVettore"),
                      lookup(u"DBLookupComboBox4", u"Vettore", u"Vettore_ID", u"2.1.9.1", u"TableVettori", u"Id",
                             u"Nominativo"),
                      lookup(u"DBLookupComboBox3", u"Nazione", u"Vettore_IdPaese", u"2.1.9.1.1.1", u"TableNazioni",
                             u"SIGLA", u"DENOMINAZ"),
                      edit(u"DBEdit16", u"P.Iva", u"Vettore_IdCodice", u"2.1.9.1.1.2", 28),
                      edit(u"DBEdit15", u"Codice Fiscale", u"Vettore_CodiceFiscale", u"2.1.9.1.2", 16),
                      edit(u"DBEdit14", u"Rag. Sociale", u"Vettore_Denominazione", u"2.1.9.1.3.1", 80),
                      edit(u"DBEdit10", u"Cognome", u"Vettore_Cognome", u"2.1.9.1.3.3", 60),
                      edit(u"DBEdit12", u"Nome", u"Vettore_Nome", u"2.1.9.1.3.2", 60),
                      edit(u"DBEdit17", u"Titolo", u"Vettore_Titolo", u"2.1.9.1.3.4", 10),
                      edit(u"DBEdit18", u"Cod. Eori", u"Vettore_CodEORI", u"2.1.9.1.3.5", 17),
                      edit(u"DBEdit1", u"N° Lic. guida", u"Vettore_NumeroLicenzaGuida", u"2.1.9.1.4", 20)});
    carrier.stretch();
    auto transport = columns.group("GroupBox5", "Trasporto");
    declare(transport, {edit(u"DBEdit24", u"Mezzo", u"MezzoTrasporto", u"2.1.9.2", 80),
                        edit(u"DBEdit23", u"Causale", u"CausaleTrasporto", u"2.1.9.3", 100),
                        edit(u"DBEdit20", u"Descrizione", u"Descrizione", u"2.1.9.5", 100),
                        edit(u"DBEdit22", u"Numero Colli", u"NumeroColli", u"2.1.9.4", 4),
                        edit(u"DBEdit25", u"U. Misura Peso", u"UnitaMisuraPeso", u"2.1.9.6", 10),
                        edit(u"DBEdit21", u"Peso Lordo", u"PesoLordo", u"2.1.9.7", 7),
                        edit(u"DBEdit27", u"Netto", u"PesoNetto", u"2.1.9.8", 7),
                        edit(u"DBEdit26", u"Data ora ritiro", u"DataOraRitiro", u"2.1.9.9"),
                        edit(u"DBEdit28", u"Data inizio trasp.", u"DataInizioTrasporto", u"2.1.9.10"),
                        lookup(u"DBLookupComboBox7", u"Tipo resa", u"TipoResa", u"2.1.9.11", u"TablePA_TipoResa",
                               u"Codice", u"Codice"),
                        edit(u"DBEdit31", u"Data ora cons.", u"DataOraConsegna", u"2.1.9.13")});
    transport.stretch();
    auto delivery = columns.group("GroupBox6", "Indirizzo Resa");
    declare(delivery, {check(u"DBCheckBox5", u"Includi", u"IndirizzoResa"),
                       edit(u"DBEdit19", u"Indirizzo", u"Resa_Indirizzo", u"2.1.9.12.1", 60),
                       edit(u"DBEdit29", u"N° Civico", u"Resa_NumeroCivico", u"2.1.9.12.2", 8),
                       lookup(u"DBLookupComboBox9", u"Comune", u"Resa_Comune_ID", u"2.1.9.12.4", u"TableComuni",
                              u"Id", u"Comune"),
                       edit(u"DBEdit30", u"CAP", u"Resa_CAP", u"2.1.9.12.3", 5),
                       lookup(u"DBLookupComboBox10", u"Provincia", u"Resa_Provincia", u"2.1.9.12.5",
                              u"TableProvince", u"PROVINCIA", u"CAPOLUOGO"),
                       lookup(u"DBLookupComboBox8", u"Nazione", u"Resa_Nazione", u"2.1.9.12.6", u"TableNazioni",
                              u"SIGLA", u"DENOMINAZ")});
    delivery.stretch();
    page[kTransport].stretch();
  }

  // ---- Altro ----
  {
    auto columns = page[kOther].row();
    auto main = columns.group("GroupBox7", "Fattura principale");
    declare(main, {check(u"DBCheckBox6", u"Includi", u"FatturaPrincipale"),
                   edit(u"DBEdit35", u"Numero", u"NumeroFatturaPrincipale", u"2.1.11.1", 20),
                   edit(u"DBEdit36", u"Data", u"DataFatturaPrincipale", u"2.1.11.2")});
    main.stretch();
    auto vehicles = columns.group("GroupBox8", "Dati Veicoli");
    declare(vehicles, {check(u"DBCheckBox7", u"Includi", u"DatiVeicoli"),
                       edit(u"DBEdit32", u"Data immatric.", u"DatiVeicoli_Data", u"2.3.1"),
                       edit(u"DBEdit33", u"totale percorso", u"DatiVeicoli_TotalePercorso", u"2.3.2", 15)});
    vehicles.stretch();
    page[kOther].stretch();
  }

  // ---- the blocks ----
  std::map<int, forms::Builder> blockRows;
  for (const BlockDecl& b : BodyBlockDeclarations()) {
    // Blocks of one page share a single row and stand side by side in the order of the
    // declarations; the first block of a page makes the row. On the first page that row comes
    // below the document and customer groups.
    auto found = blockRows.find(b.page);
    if (found == blockRows.end()) found = blockRows.emplace(b.page, page[b.page].row()).first;
    forms::Builder& holder = found->second;
    auto group = holder.group(u"Group"_s + b.grid, b.label);
    // The parts come back as remove, add, open, in the same order as the delete, add and edit
    // names passed in. Each pair has one type, so a change of order would connect a button to the
    // wrong operation without an error.
    auto [buttons, remove, add, open, grid] = DeclareBlock(group, b.grid, form_DB->query(b.query)->source, b.columns,
                                                           b.deleteButton, b.addButton, b.editButton);
    // Only the summary page has the button that rebuilds the summary, and it holds one block, so
    // Button1 is set once.
    if (b.page == kSummary) {
      Button1 = buttons.button("Button1", "Crea automaticamente");
      forms::on(Button1, &QPushButton::clicked, this, [] { CreateVatSummary(); });
    }
    buttons.stretch();
    controls_[b.grid] = grid;
    // The handlers run long after this loop, so they keep their own copy of the name.
    const QString query = b.query;
    forms::on(remove, &QToolButton::clicked, this, [query] { DeleteBlockRow(query); });
    // Only the add needs a stored body, because the new row takes the body's Id. Edit and delete
    // act on rows that already have their parent.
    forms::on(add, &QToolButton::clicked, this, [this, query] {
      if (storedForRows()) AddBlockRow(query);
    });
    forms::on(open, &QToolButton::clicked, this, [query] { EditBlockRow(query); });
    forms::on(grid, &forms::DbGrid::dblClick, this, [query] { EditBlockRow(query); });
    if (b.titleSort)
      forms::on(grid, &forms::DbGrid::titleClick, this, [query, grid](int column) {
        const QString field = grid->column(column).fieldName;
        // A long text has no order.
        if (field == u"Descrizione" && query == u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee") return;
        SortBlock(query, field);
      });
  }

  // ---- fill rules ----
  auto* customer = qobject_cast<forms::DbLookupComboBox*>(control(u"DBLookupComboBox2"_s));
  // The picks of customer, carrier and town each have a handler that copies further values from
  // the picked row into the body.
  watchLookup(customer, {u"CessionarioCommittente"_s, u"DatiTrasmissione_FormatoTrasmissione"_s});
  forms::on(customer, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  auto* carrier = qobject_cast<forms::DbLookupComboBox*>(control(u"DBLookupComboBox4"_s));
  watchLookup(carrier);
  forms::on(carrier, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox4Click(); });
  auto* town = qobject_cast<forms::DbLookupComboBox*>(control(u"DBLookupComboBox9"_s));
  watchLookup(town, {u"Resa_Comune"_s});
  forms::on(town, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox9Click(); });
  // The six remaining lookups have no values to copy but are watched all the same. A lookup added
  // to a page must be added here too, since declare leaves it unwatched.
  for (const char16_t* name : {u"DBLookupComboBox5", u"DBLookupComboBox6", u"DBLookupComboBox3",
                               u"DBLookupComboBox7", u"DBLookupComboBox8", u"DBLookupComboBox10"})
    watchLookup(qobject_cast<forms::DbLookupComboBox*>(control(QString::fromUtf16(name))));

  // These are the six boxes that checkRecord refuses to leave empty whatever else is ticked; the
  // two lists have to agree.
  MarkRequired(this, {control(u"DBLookupComboBox5"_s), control(u"DBLookupComboBox6"_s), control(u"DBEdit6"_s),
                      control(u"DBLookupComboBox2"_s), control(u"DBEdit8"_s), control(u"DBEdit9"_s)});
  ApplyEditorKeyboard(this);
}

// Gives null for an unknown name. The grids of the blocks are filed here as well, under their grid
// name.
QWidget* TfrmModifica_PA_Body::control(const QString& name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

// Reads the text in the box and not the field behind it, so the checks judge what the user has in
// front of them.
QString TfrmModifica_PA_Body::shown(const QString& name) const { return BoxText(control(name)); }

// The handler is set on the shared query at each activation, so the grid of the detail lines shows
// the long description through ConvertiMemo.
void TfrmModifica_PA_Body::FormActivate() {
  form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee->setDisplayTextHandler(u"Descrizione"_s,
                                                                                 &Tform_DB::ConvertiMemo);
}

// Copies from the current row of the customers query, which must already stand on the picked
// customer; a row without a display name copies nothing. The format set here reaches beyond this
// window: new summary rows and the rewritten summary read it to choose between S and I.
void TfrmModifica_PA_Body::DBLookupComboBox2Click() {
  archive::Query& customers = *form_DB->TablePA_CessionarioCommittente;
  if (customers.fieldByName(u"NominativoVisualizzato"_s).isNull()) return;
  archive::Query& body = query();
  body.edit();
  body.fieldByName(u"CessionarioCommittente"_s).setValue(customers.fieldByName(u"NominativoDocumenti"_s).value());
  body.fieldByName(u"DatiTrasmissione_FormatoTrasmissione"_s)
      .setAsString(customers.fieldByName(u"PubblicaAmministrazione"_s).asBoolean() ? u"FPA12"_s : u"FPR12"_s);
  modified = true;
}

// CustomerPicked is shared program state that tells whether the modal list was left with a choice.
// It is cleared before the list opens, so that an old pick does not count, and again afterwards.
// If it is still false on return, the body is not even put into edit.
void TfrmModifica_PA_Body::SpeedButton95Click() {
  CustomerPicked = false;
  frmGriglia_CessionarioCommittente->Button1Click();
  form_DB->TablePA_CessionarioCommittente->setFilter(QString());
  frmGriglia_CessionarioCommittente->showModal();
  if (CustomerPicked) {
    archive::Query& body = query();
    body.edit();
    body.fieldByName(u"CessionarioCommittente_ID"_s)
        .setValue(form_DB->TablePA_CessionarioCommittente->fieldByName(u"ID"_s).value());
    // Setting the field in code is not a click on the box, so the copy of name and format is
    // called directly while the customers query still stands on the picked row.
    DBLookupComboBox2Click();
  }
  CustomerPicked = false;
  frmGriglia_CessionarioCommittente->Button1Click();
}

// The body keeps its own copy of the carrier's data, so a later change to the carrier's row does
// not alter this invoice. A row without an ID copies nothing.
void TfrmModifica_PA_Body::DBLookupComboBox4Click() {
  archive::Query& staff = *form_DB->TableVettori;
  if (staff.fieldByName(u"ID"_s).isNull()) return;
  archive::Query& body = query();
  body.edit();
  // Each pair is source field, then target field. All nine are copied without a condition, so
  // nothing typed for an earlier carrier survives a new pick.
  const std::pair<const char16_t*, const char16_t*> copies[] = {
      {u"IdPaese", u"Vettore_IdPaese"}, {u"Iva", u"Vettore_IdCodice"},          {u"CodFisc", u"Vettore_CodiceFiscale"},
      {u"Personale", u"Vettore_Denominazione"}, {u"Nome", u"Vettore_Nome"}, {u"Cognome", u"Vettore_Cognome"},
      {u"Titolo", u"Vettore_Titolo"},   {u"CodEORI", u"Vettore_CodEORI"},
      {u"NumeroLicenzaGuida", u"Vettore_NumeroLicenzaGuida"}};
  for (const auto& [from, to] : copies)
    body.fieldByName(QString::fromUtf16(to)).setAsString(staff.fieldByName(QString::fromUtf16(from)).asString());
  modified = true;
}

void TfrmModifica_PA_Body::DBLookupComboBox9Click() {
  archive::Query& towns = *form_DB->TableComuni;
  if (towns.fieldByName(u"ID"_s).isNull()) return;
  archive::Query& body = query();
  body.edit();
  body.fieldByName(u"Resa_Comune"_s).setAsString(towns.fieldByName(u"Comune"_s).asString());
  body.fieldByName(u"Resa_CAP"_s).setAsString(towns.fieldByName(u"CAP"_s).asString());
  body.fieldByName(u"Resa_Provincia"_s).setAsString(towns.fieldByName(u"Provincia"_s).asString());
  // The town holds only the key of its country, so the two-letter code comes from the countries
  // table. When no code is found the body gets IT.
  const QVariant country =
      form_DB->TableNazioni->lookup(u"Id"_s, {towns.fieldByName(u"Nazione_ID"_s).value()}, u"SIGLA"_s);
  body.fieldByName(u"Resa_Nazione"_s).setAsString(country.isNull() ? u"IT"_s : country.toString());
  modified = true;
}

// Turns to the page before the check is reported, so that the box in question is in view. An empty
// name is for a fault that belongs to no single box and passes null on.
bool TfrmModifica_PA_Body::fail(int pageIndex, const QString& controlName, const QString& message) {
  PageControl1->setCurrentIndex(pageIndex);
  return failCheck(controlName.isEmpty() ? nullptr : control(controlName), message);
}

// The checks run in the order of the pages and the first one that fails ends the save, so the user
// sees one message at a time. Plain faults come first, then the questions about empty grids, then
// the one about an exported body.
bool TfrmModifica_PA_Body::checkRecord() {
  // Two sources are used on purpose below: empty and length look at the text of the box, ticked at
  // the field of the record.
  const auto empty = [this](const char16_t* name) { return shown(QString::fromUtf16(name)).isEmpty(); };
  const auto length = [this](const char16_t* name) { return shown(QString::fromUtf16(name)).size(); };
  const auto ticked = [this](const char16_t* field) { return query().fieldByName(QString::fromUtf16(field)).asBoolean(); };

  if (empty(u"DBLookupComboBox5")) return fail(kGeneral, u"DBLookupComboBox5"_s, u"Attenzione manca il tipo di documento"_s);
  if (empty(u"DBLookupComboBox6")) return fail(kGeneral, u"DBLookupComboBox6"_s, u"Attenzione manca la Divisa"_s);
  if (empty(u"DBEdit6")) return fail(kGeneral, u"DBEdit6"_s, u"Attenzione manca il progressivo di invio"_s);
  if (empty(u"DBLookupComboBox2"))
    return fail(kGeneral, u"DBLookupComboBox2"_s, u"Attenzione manca il Cessionario Committente"_s);
  if (empty(u"DBEdit8")) return fail(kGeneral, u"DBEdit8"_s, u"Attenzione manca la Data"_s);
  if (empty(u"DBEdit9")) return fail(kGeneral, u"DBEdit9"_s, u"Attenzione manca il numero di Documento"_s);
  // The box may stay empty. A text is raised to capitals before the comparison, so si passes as
  // well as SI.
  if (!empty(u"DBEdit11") && shown(u"DBEdit11"_s).toUpper() != u"SI")
    return fail(kGeneral, u"DBEdit11"_s,
                u"Attenzione il solo valore per l'Art.73 e' di SI altrimenti lasciare vuoto!"_s);
  // With the stamp duty ticked, only the exact text SI passes; an empty box is refused too.
  if (ticked(u"DatiGenerali_DatiBollo") && shown(u"DBEdit3"_s) != u"SI")
    return fail(kGeneral, u"DBEdit3"_s, u"Attenzione Il Bollo Virtuale deve essere impostato a SI"_s);
  // The carrier's boxes are checked only when both the transport and the carrier are ticked.
  if (ticked(u"DatiTrasporto") && ticked(u"DatiAnagraficiVettore")) {
    if (empty(u"DBLookupComboBox3"))
      return fail(kTransport, u"DBLookupComboBox3"_s, u"Attenzione manca la Nazionalità del vettore"_s);
    if (empty(u"DBEdit16"))
      return fail(kTransport, u"DBEdit16"_s, u"Attenzione manca l'identificativo fiscale del vettore"_s);
    if (empty(u"DBEdit14") && empty(u"DBEdit10") && empty(u"DBEdit12"))
      return fail(kTransport, {}, u"Attenzione manca la Ragione sociale oppure Nome e Cognome del Vettore"_s);
    // An empty code passes, as do 11 characters or more; 1 to 10 are refused. The upper end, 16,
    // is set on the box itself.
    if (length(u"DBEdit15") >= 1 && length(u"DBEdit15") <= 10)
      return fail(kTransport, u"DBEdit15"_s, u"Attenzione il Codice fiscale deve essere di almeno 11 caratteri"_s);
    if (length(u"DBEdit17") == 1)
      return fail(kTransport, u"DBEdit17"_s, u"Attenzione il Titolo deve essere di almeno 2 caratteri"_s);
    // Together with the limit of 17 on the box this leaves an EORI code either empty or 13 to 17
    // characters long.
    if (length(u"DBEdit18") >= 1 && length(u"DBEdit18") <= 12)
      return fail(kTransport, u"DBEdit18"_s, u"Attenzione il codice EORI deve essere di almeno 13 caratteri"_s);
  }
  if (ticked(u"IndirizzoResa")) {
    if (empty(u"DBEdit19")) return fail(kTransport, u"DBEdit19"_s, u"Attenzione manca l'indirizzo della Resa"_s);
    if (empty(u"DBEdit30")) return fail(kTransport, u"DBEdit30"_s, u"Attenzione manca il CAP della Resa"_s);
    if (empty(u"DBLookupComboBox9"))
      return fail(kTransport, u"DBLookupComboBox9"_s, u"Attenzione manca il Comune della Resa"_s);
    if (empty(u"DBLookupComboBox8"))
      return fail(kTransport, u"DBLookupComboBox8"_s, u"Attenzione manca la Nazionalità del comune di Resa"_s);
  }
  if (ticked(u"FatturaPrincipale")) {
    if (empty(u"DBEdit35")) return fail(kOther, u"DBEdit35"_s, u"Attenzione manca il numero di fattura principale"_s);
    if (empty(u"DBEdit36")) return fail(kOther, u"DBEdit36"_s, u"Attenzione manca la data di fattura principale"_s);
  }
  if (ticked(u"DatiVeicoli")) {
    if (empty(u"DBEdit32"))
      return fail(kOther, u"DBEdit32"_s, u"Attenzione manca la data di immatricolazione veicolo"_s);
    if (empty(u"DBEdit33")) return fail(kOther, u"DBEdit33"_s, u"Attenzione manca il totale percorso dal veicolo"_s);
  }
  // An empty page the user chooses not to go on without: the save stops
  // there. A save that stores a new body for a block's row asks nothing:
  // the rows are about to come.
  const auto goesOnWithout = [this](const archive::Query& rows, const QString& question, int page) {
    // The order decides whether a question appears at all: none when the body is being stored for
    // a new block row, none when the grid has rows, and otherwise the user's answer counts.
    if (forRows_ || !rows.isEmpty() || forms::askYesNo(question, u"Messaggio di avviso"_s)) return true;
    // There is no further message on this path, as the user has just answered one; it marks the
    // save as failed and opens the empty page itself.
    saveFailed = true;
    PageControl1->setCurrentIndex(page);
    return false;
  };
  // A no to the question about the lines ends the save at once, and the one about the summary is
  // then not asked.
  if (!goesOnWithout(*form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee,
                     u"Attenzione Non sono presenti Linee di dettaglio ! Non si potrà creare il file di "
                     u"esportazione senza nessuna linea! Si vuole proseguire lo stesso ?"_s,
                     kLines) ||
      !goesOnWithout(*form_DB->TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo,
                     u"Attenzione Non sono presenti i dati di riepilogo ! Non si potrà creare il file di "
                     u"esportazione senza nessuna linea di riepilogo! Si vuole proseguire lo stesso ?"_s,
                     kSummary))
    return false;
  // This question comes last, so it is put only for a body that has passed everything else, and a
  // save without changes does not ask it.
  if (modified && !ConfirmChangeOfExportedBody()) {
    saveFailed = true;
    return false;
  }
  return true;
}

// The number shown is only a forecast: it is remembered in proposed_ so that storeRecord can tell
// it from one the user typed. Clearing drawn_ keeps a number drawn for an earlier body out of this
// one.
void TfrmModifica_PA_Body::proposeProgressive(archive::Query& body) {
  proposed_ = QString::number(NextFirmProgressive());
  drawn_.clear();
  body.fieldByName(kProgressiveField).setAsString(proposed_);
}

bool TfrmModifica_PA_Body::storedForRows() {
  // checkRecord sees the flag while storedNew runs and skips the questions about empty grids. The
  // rollback restores the old value on every way out, an exception included, so a later ordinary
  // save asks them again.
  const QScopedValueRollback<bool> forRows(forRows_, true);
  return storedNew();
}

// A body that is already stored takes the ordinary path. For a new one the progressive is settled
// inside the post: with 12 proposed and 12 meanwhile used by another document, the draw gives 13,
// which goes into the field and is told to the user afterwards. If the user typed 40, it equals
// neither remembered number, so nothing is drawn and 40 stays.
bool TfrmModifica_PA_Body::storeRecord() {
  if (!unstoredNew()) return MasterRecordForm::storeRecord();
  archive::Query& body = query();
  bool drew = false;
  const bool stored = core::PostNewRecordWith(body, keyField(), [&] {
    // Reset on each run, so that after a repeated run the flag tells only what the last one did.
    drew = false;
    // After a refused save the field may already hold the drawn number and no longer the proposed
    // one, which is why the text is compared with both.
    const QString shown = body.fieldByName(kProgressiveField).asString();
    // A progressive the user typed is the body's own.
    if (proposed_.isEmpty() || (shown != proposed_ && shown != drawn_)) return;
    // Drawn once: a save refused after the draw keeps it for the next try.
    if (drawn_.isEmpty()) drawn_ = QString::number(TakeFirmProgressive());
    body.fieldByName(kProgressiveField).setAsString(drawn_);
    drew = true;
  });
  // A refused post returns with proposed_ and drawn_ intact, which lets the next try recognise and
  // reuse the number.
  if (!stored) return false;
  // Both are emptied once the body is stored; the local copies serve the message below.
  const QString proposed = std::exchange(proposed_, QString());
  const QString drawn = std::exchange(drawn_, QString());
  // No message when the draw gave the very number proposed, or when the user's own number was
  // kept.
  if (drew && drawn != proposed)
    forms::showMessage(u"Attenzione il progressivo di invio %1 è stato preso da un altro documento: la fattura prende "
                       u"il progressivo %2"_s.arg(proposed, drawn),
                       u"Messaggio di avviso"_s);
  return true;
}

// The list of bodies is read again so that it includes the one just stored.
void TfrmModifica_PA_Body::newRowStored() { Form1->btnRequeryClick(); }

void TfrmModifica_PA_Body::dropNewRecord() {
  // Unposted changes are given up first, so that the delete that follows meets a query in browse
  // state. The list then removes the body without asking.
  archive::Query& q = query();
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  Form1->deleteUnasked();
}

void TfrmModifica_PA_Body::spdFatturaElettronicaClick() { ExportBody(*this); }

}  // namespace quintelo
