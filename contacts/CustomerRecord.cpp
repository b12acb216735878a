/*
 * Shows one customer of Table7 over nine tabs and sends the events of its buttons, lookups and
 * grids to their handlers. The constructor builds the toolbar and the pages first and calls
 * wireHandlers last, because that needs the controls to exist. The helpers edit, check and lookup
 * bind a control to a field of Source7 and file it in boxes_ under the field's name. The four
 * document tabs are left to the DocumentPages hooks. An event filter on the name and tax-code
 * boxes covers what their signals do not.
 */
#include "contacts/CustomerRecord.h"

#include "contacts/CustomerDocumentPages.h"

#include "contacts/CustomerRules.h"
#include "contacts/PartyForms.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// The base form works on Table7 itself, the query of the customer list, so the record edits the
// row on which the list stands and not a copy of it.
TfrmClientiDett::TfrmClientiDett() : MasterRecordForm(form_DB->Table7) {
  setObjectName(QStringLiteral("frmClientiDett"));
  setCaption(QStringLiteral("Clienti"));
  setHelpContext(2700);
  resize(1000, 680);

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdAnnulla = bar.button(QStringLiteral("spdAnnulla"), QStringLiteral("Annulla"),
                          QStringLiteral("Torna indietro senza salvare"));
  spdSalva = bar.button(QStringLiteral("spdSalva"), QStringLiteral("Salva"),
                        QStringLiteral("Sava le modifiche effettuate"));
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  spdVerificaMese = bar.button(QStringLiteral("spdVerificaMese"), QStringLiteral("Verifica mese"));
  spdCercaPa = bar.button(QStringLiteral("spdCercaPa"), QStringLiteral("Cerca P.A."));
  spdStampa = bar.button(QStringLiteral("spdStampa"), QStringLiteral("Stampa"), QStringLiteral("Stampa Privacy"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  // The two buttons start hidden but do exist, so wireHandlers can connect them like the others.
  spdAnnulla->hide();
  spdSalva->hide();

  // The order of the page calls below fixes the index of each tab. The constants handed to
  // declareDocuments, such as kPageBordero, must agree with it, and so must kPageGenerale, which
  // the customer list uses to select the first tab. Moving a tab means changing its constant too.
  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();
  declareGenerale(pages.page(QStringLiteral("TabSheet1"), QStringLiteral("Generale")));
  declareDatiEconomici(pages.page(QStringLiteral("TabSheet2"), QStringLiteral("Dati Economici")));
  declareDocuments(pages.page(QStringLiteral("TabSheet3"), QStringLiteral("Borderò")), contacts::kPageBordero);
  declareTariffe(pages.page(QStringLiteral("TabSheet4"), QStringLiteral("Tariffe")));
  declareCausali(pages.page(QStringLiteral("TabSheet5"), QStringLiteral("Causali Giacenze")));
  declareDocuments(pages.page(QStringLiteral("TabSheet6"), QStringLiteral("Ordini di Ritiro")),
                   contacts::kPageOrdiniRitiro);
  declareDocuments(pages.page(QStringLiteral("TabSheet7"), QStringLiteral("Rimesse")), contacts::kPageRimesse);
  declareDocuments(pages.page(QStringLiteral("TabSheet8"), QStringLiteral("Dist. Resi")), contacts::kPageDistinteResi);
  declareFatturazione(pages.page(QStringLiteral("TabSheet9"), QStringLiteral("Fatturazione elettronica")));
  // This must stay last. It connects controls that the declare functions have just made, and
  // QTabWidget already emits currentChanged when its first tab is added: connected earlier,
  // PageControl1Change would run on a half-built form.
  wireHandlers();
}

// Binds a text box to a field of the customer row and watches it for changes. Filing it in boxes_
// lets code that knows only the field's name reach the control, which matters for the many boxes
// that have no member of their own.
forms::DbEdit* TfrmClientiDett::edit(forms::Builder& ui, const QString& name, const QString& label,
                                     const QString& field) {
  forms::DbEdit* box = ui.edit(name, label, form_DB->Source7, field);
  boxes_.insert(field, box);
  watch({box});
  return box;
}

forms::DbCheckBox* TfrmClientiDett::check(forms::Builder& ui, const QString& name, const QString& caption,
                                          const QString& field) {
  forms::DbCheckBox* box = ui.check(name, caption, form_DB->Source7, field);
  boxes_.insert(field, box);
  watch({box});
  return box;
}

// Unlike edit and check, this does not watch the control. wireHandlers calls watchLookup for every
// lookup of the form instead, because some of them must name further fields to be cleared with
// their own. A lookup added to a page therefore needs a line there as well.
forms::DbLookupComboBox* TfrmClientiDett::lookup(forms::Builder& ui, const QString& name, const QString& label,
                                                 const QString& field, forms::DataSource* list,
                                                 const QString& keyField, const QString& listField) {
  forms::DbLookupComboBox* box = ui.lookup(name, label, form_DB->Source7, field, list, keyField, listField);
  boxes_.insert(field, box);
  return box;
}

void TfrmClientiDett::declareGenerale(forms::Builder page) {
  const QString k = QStringLiteral("SIGLA");
  // Kept in a member because wireHandlers follows what is typed here in order to set nameChanged.
  DBEdit1 = edit(page, QStringLiteral("DBEdit1"), QStringLiteral("Ragione soci."), QStringLiteral("Cliente"));
  auto person = page.row();
  edit(person, QStringLiteral("DBEdit2"), QStringLiteral("Titolo"), QStringLiteral("Titolo"));
  edit(person, QStringLiteral("DBEdit3"), QStringLiteral("Cognome"), QStringLiteral("Cognome"));
  edit(person, QStringLiteral("DBEdit4"), QStringLiteral("Nome"), QStringLiteral("Nome"));
  auto identity = page.row();
  // This box and the next are kept in members because eventFilter compares against them and runs
  // their exit handlers when the user leaves them.
  DBEdit11 = edit(identity, QStringLiteral("DBEdit11"), QStringLiteral("Codice Fiscale"), QStringLiteral("CodFiscale"));
  DBEdit9 = edit(identity, QStringLiteral("DBEdit9"), QStringLiteral("Partita iva"), QStringLiteral("Iva"));
  edit(identity, QStringLiteral("DBEdit5"), QStringLiteral("Cod. Eori"), QStringLiteral("CodEORI"));
  auto kind = page.row();
  // The row stores the SIGLA of the nation in IdPaese, while the box shows its DENOMINAZ.
  DBLookupComboBox5 = lookup(kind, QStringLiteral("DBLookupComboBox5"), QStringLiteral("Nazione"),
                             QStringLiteral("IdPaese"), form_DB->SourceNazioni, k, QStringLiteral("DENOMINAZ"));
  DBLookupComboBox4 = lookup(kind, QStringLiteral("DBLookupComboBox4"), QStringLiteral("Categoria"),
                             QStringLiteral("Categoria_ID"), form_DB->SourceCategoriaClienti, QStringLiteral("ID"),
                             QStringLiteral("Descrizione"));
  SpeedButton5 = kind.sideButton(QStringLiteral("SpeedButton5"), u"…", QStringLiteral("Apre la categoria"));
  SpeedButton3 = kind.sideButton(QStringLiteral("SpeedButton3"), u"…", QStringLiteral("Nuova categoria"));
  auto colour = page.row();
  // The colour box is given no data source or field, unlike its neighbours. A choice reaches the
  // form only through ColorBox1Click, which wireHandlers connects.
  ColorBox1 = colour.colorBox(QStringLiteral("ColorBox1"), QStringLiteral("Colore visualizzazione"));
  check(colour, QStringLiteral("DBCheckBox1"), QStringLiteral("Annullato"), QStringLiteral("Annullato"));
  check(colour, QStringLiteral("DBCheckBox2"), QStringLiteral("Consenso Privacy"), QStringLiteral("PrivacyFirmata"));
  auto phones = page.row();
  edit(phones, QStringLiteral("DBEdit6"), QStringLiteral("Telefono"), QStringLiteral("Telefono"));
  edit(phones, QStringLiteral("DBEdit7"), QStringLiteral("2° Telefono"), QStringLiteral("Telefono2"));
  edit(phones, QStringLiteral("DBEdit8"), QStringLiteral("Fax"), QStringLiteral("Fax"));
  auto mobile = page.row();
  edit(mobile, QStringLiteral("DBEdit10"), QStringLiteral("Cellulare"), QStringLiteral("Cellulare"));
  edit(mobile, QStringLiteral("DBEdit12"), QStringLiteral("Email"), QStringLiteral("EMail"));
  auto web = page.row();
  edit(web, QStringLiteral("DBEdit13"), QStringLiteral("Internet"), QStringLiteral("Internet"));
  edit(web, QStringLiteral("DBEdit14"), QStringLiteral("Skype"), QStringLiteral("Skype"));
  edit(web, QStringLiteral("DBEdit15"), QStringLiteral("Contatto"), QStringLiteral("Contatto"));
  edit(page, QStringLiteral("DBEdit16"), QStringLiteral("Note"), QStringLiteral("Note"));
  // The memo is made directly by the builder and not by the edit helper. It therefore has to be
  // watched by hand below, and it is not entered in boxes_, so a search there by field name does
  // not find DestinazioneMerce.
  forms::DbMemo* goods = page.memo(QStringLiteral("DBMemo1"), QStringLiteral("Destinazione merce"), form_DB->Source7,
                                   QStringLiteral("DestinazioneMerce"));
  goods->setMaximumHeight(70);
  watch({goods});
  auto money = page.row();
  forms::DbEdit* balance =
      edit(money, QStringLiteral("DBEdit28"), QStringLiteral("Saldo iniziale"), QStringLiteral("SaldoInizioAnno"));
  balance->setDecimalKey(false);
  // The row stores the Id of the payment method; the description is only what the list shows, so
  // rewording a method does not touch the customers that use it.
  DBLookupComboBox2 = lookup(money, QStringLiteral("DBLookupComboBox2"), QStringLiteral("Modal. Pagam."),
                             QStringLiteral("Pagamento_ID"), form_DB->SourceModPaga, QStringLiteral("Id"),
                             QStringLiteral("Descrizione"));
  DBLookupComboBox2->setDropDownRows(15);
  SpeedButton8 = money.sideButton(QStringLiteral("SpeedButton8"), u"…", QStringLiteral("Apre la modalità di pagamento"));
  SpeedButton9 = money.sideButton(QStringLiteral("SpeedButton9"), u"…", QStringLiteral("Nuova modalità di pagamento"));
  btnAssegnoFornitori = page.button(QStringLiteral("btnAssegnoFornitori"), QStringLiteral("Paga fatture"));
  page.stretch();
}

// None of these controls gets a member of its own; they can be reached through boxes_ by field
// name, for example "Iban" or "Sconto". Renaming a field here therefore changes the key under
// which its box is found.
void TfrmClientiDett::declareDatiEconomici(forms::Builder page) {
  edit(page, QStringLiteral("DBEdit17"), QStringLiteral("Iban"), QStringLiteral("Iban"));
  auto bank = page.row();
  edit(bank, QStringLiteral("DBEdit18"), QStringLiteral("Banca"), QStringLiteral("DescBanca"));
  // The discount the customer's shipments are priced with: a share of the price.
  edit(bank, QStringLiteral("DBEdit19"), QStringLiteral("Sconto"), QStringLiteral("Sconto"))
      ->setBounds(0, 100, QStringLiteral("Sconto"));
  auto shipping = page.group(QStringLiteral("GroupBox1"), QStringLiteral("Competenze Spedizioni"));
  // Rows added from the customer list start with 0 in this field, set by fillNewRow.
  edit(shipping, QStringLiteral("DBEdit20"), QStringLiteral("Rapporto Peso / Volume"), QStringLiteral("Peso_Volume"));
  edit(shipping, QStringLiteral("DBEdit21"), QStringLiteral("Arrotondamento chili"),
       QStringLiteral("Arrotondamento_chili"));
  edit(shipping, QStringLiteral("DBEdit22"), QStringLiteral("Spese telefoniche €"), QStringLiteral("SpeseTelefoniche"));
  edit(shipping, QStringLiteral("DBEdit23"), QStringLiteral("% consegna al piano"),
       QStringLiteral("Percentuale_ConsegnaPiano"));
  edit(shipping, QStringLiteral("DBEdit24"), QStringLiteral("% Non Stop"), QStringLiteral("PercentualeNonStop"));
  auto remittances = page.group(QStringLiteral("GroupBox2"), QStringLiteral("Rimesse"));
  edit(remittances, QStringLiteral("DBEdit25"), QStringLiteral("Minimo Provvigione"),
       QStringLiteral("MinimoProvvigione"));
  edit(remittances, QStringLiteral("DBEdit26"), QStringLiteral("Massimo Provvigione"),
       QStringLiteral("MassimoProvvigione"));
  edit(remittances, QStringLiteral("DBEdit27"), QStringLiteral("Provvigioni x Contanti o Assegni"),
       QStringLiteral("Provvigioni_Contanti_assegni"));
  check(remittances, QStringLiteral("DBCheckBox3"), QStringLiteral("valore Fisso"),
        QStringLiteral("ContantiAssegniValoreFisso"));
  auto storage = page.group(QStringLiteral("GroupBox3"), QStringLiteral("Giacenze"));
  edit(storage, QStringLiteral("DBEdit29"), QStringLiteral("Giorni di Franchigia"), QStringLiteral("GiorniFranchigia"))
      ->setDecimalKey(false);
  edit(storage, QStringLiteral("DBEdit30"), QStringLiteral("Dossier Giacenza"), QStringLiteral("DossierGiacenza"));
  page.stretch();
}

void TfrmClientiDett::declareFatturazione(forms::Builder page) {
  // Column names shared by several lookups of this page. Nations are stored by SIGLA and shown by
  // DENOMINAZ. Towns use Comune for both, so the customer row holds the name of the town as text.
  const QString code = QStringLiteral("SIGLA");
  const QString nation = QStringLiteral("DENOMINAZ");
  const QString town = QStringLiteral("Comune");
  auto pa = page.row();
  // The member is called DBCheckBoxPA but the object name of the control is DBCheckBox4; a search
  // by object name has to use the latter.
  DBCheckBoxPA = check(pa, QStringLiteral("DBCheckBox4"), QStringLiteral("Pubblica Amministrazione"),
                       QStringLiteral("PubblicaAmministrazione"));
  edit(pa, QStringLiteral("DBEdit31"), QStringLiteral("Codice Univoco Pubblica Amm."),
       QStringLiteral("CodiceUnivocoUfficio"));
  check(pa, QStringLiteral("DBCheckBox5"), QStringLiteral("Scissione pagamenti"), QStringLiteral("ScissionePagamenti"));
  auto sdi = page.row();
  // The field behind "Codice sdi" is plain Codice, the same column of Table7 that the customer
  // list shows in its grid.
  edit(sdi, QStringLiteral("DBEdit32"), QStringLiteral("Codice sdi"), QStringLiteral("Codice"));
  edit(sdi, QStringLiteral("DBEdit33"), QStringLiteral("Pec"), QStringLiteral("Pec"));

  auto seat = page.group(QStringLiteral("GroupBox4"), QStringLiteral("Sede"));
  auto street = seat.row();
  edit(street, QStringLiteral("DBEdit34"), QStringLiteral("Indirizzo"), QStringLiteral("Via"));
  edit(street, QStringLiteral("DBEdit35"), QStringLiteral("N°"), QStringLiteral("Numero"));
  auto place = seat.row();
  // The town of the seat and that of the establishment further down take their lists from the same
  // Source8. The postcode and the province beside this box have fields of their own in the row, so
  // they have to be kept in step with the town; wireHandlers names them for clearing.
  DBLookupComboBox1 = lookup(place, QStringLiteral("DBLookupComboBox1"), QStringLiteral("Città"),
                             QStringLiteral("Citta"), form_DB->Source8, town, town);
  DBLookupComboBox1->setDropDownRows(15);
  SpeedButton4 = place.sideButton(QStringLiteral("SpeedButton4"), u"…", QStringLiteral("Apre il comune"));
  SpeedButton2 = place.sideButton(QStringLiteral("SpeedButton2"), u"…", QStringLiteral("Nuovo comune"));
  edit(place, QStringLiteral("DBEdit36"), QStringLiteral("Cap"), QStringLiteral("Cap"));
  SpeedButton6 = place.sideButton(QStringLiteral("SpeedButton6"), u"…", QStringLiteral("Cerca il cap"));
  auto province = seat.row();
  edit(province, QStringLiteral("DBEdit37"), QStringLiteral("Provincia"), QStringLiteral("Provincia"));
  DBLookupComboBox3 = lookup(province, QStringLiteral("DBLookupComboBox3"), QStringLiteral("Nazione"),
                             QStringLiteral("Sede_Nazione"), form_DB->SourceNazioni, code, nation);

  // This group and the next follow one pattern: an "Includi" box stored in a flag of its own,
  // followed by fields whose names begin with the name of that flag. They are separate from the
  // fields of the seat above, so a change of the seat's address does not reach them.
  auto establishment = page.group(QStringLiteral("GroupBox5"), QStringLiteral("Stabile  organizzazione"));
  auto soStreet = establishment.row();
  check(soStreet, QStringLiteral("DBCheckBox6"), QStringLiteral("Includi"), QStringLiteral("StabileOrganizzazione"));
  edit(soStreet, QStringLiteral("DBEdit38"), QStringLiteral("Indirizzo"),
       QStringLiteral("StabileOrganizzazione_Indirizzo"));
  edit(soStreet, QStringLiteral("DBEdit39"), QStringLiteral("N°"), QStringLiteral("StabileOrganizzazione_NumeroCivico"));
  auto soPlace = establishment.row();
  DBLookupComboBox9 = lookup(soPlace, QStringLiteral("DBLookupComboBox9"), QStringLiteral("Comune"),
                             QStringLiteral("StabileOrganizzazione_Comune"), form_DB->Source8, town, town);
  edit(soPlace, QStringLiteral("DBEdit40"), QStringLiteral("Cap"), QStringLiteral("StabileOrganizzazione_CAP"));
  // The row stores PROVINCIA while the box shows CAPOLUOGO, so the text on screen is not the value
  // in the field.
  DBLookupComboBox10 = lookup(soPlace, QStringLiteral("DBLookupComboBox10"), QStringLiteral("Provincia"),
                              QStringLiteral("StabileOrganizzazione_Provincia"), form_DB->SourceProvince,
                              QStringLiteral("PROVINCIA"), QStringLiteral("CAPOLUOGO"));
  DBLookupComboBox8 = lookup(soPlace, QStringLiteral("DBLookupComboBox8"), QStringLiteral("Nazione"),
                             QStringLiteral("StabileOrganizzazione_Nazione"), form_DB->SourceNazioni, code, nation);

  auto representative = page.group(QStringLiteral("GroupBox6"), QStringLiteral("Rappresentante fiscale"));
  auto rfCode = representative.row();
  check(rfCode, QStringLiteral("DBCheckBox7"), QStringLiteral("Includi"), QStringLiteral("RappresentanteFiscale"));
  DBLookupComboBox11 = lookup(rfCode, QStringLiteral("DBLookupComboBox11"), QStringLiteral("Nazione"),
                              QStringLiteral("RappresentanteFiscale_Nazione"), form_DB->SourceNazioni, code, nation);
  edit(rfCode, QStringLiteral("DBEdit41"), QStringLiteral("P.Iva"), QStringLiteral("RappresentanteFiscale_IdCodice"));
  auto rfName = representative.row();
  edit(rfName, QStringLiteral("DBEdit42"), QStringLiteral("Rag. Sociale"),
       QStringLiteral("RappresentanteFiscale_Denominazione"));
  edit(rfName, QStringLiteral("DBEdit43"), QStringLiteral("Nome"), QStringLiteral("RappresentanteFiscale_Nome"));
  edit(rfName, QStringLiteral("DBEdit44"), QStringLiteral("Cognome"), QStringLiteral("RappresentanteFiscale_Cognome"));
  page.stretch();
}

// Called from the constructor, so the hook receives a record that is still being built. For the
// "Borderò" tab only the first two pages have been declared; the controls of later tabs, DBGrid2
// among them, do not exist yet. The hook takes over the whole layout of its page, including any
// closing stretch, since that is added here only when no hook is set.
void TfrmClientiDett::declareDocuments(forms::Builder page, int index) {
  if (contacts::DocumentPages.declare)
    contacts::DocumentPages.declare(*this, index, page);
  else
    page.stretch();
}

void TfrmClientiDett::declareTariffe(forms::Builder page) {
  auto bar = page.toolBar(QStringLiteral("ToolBar2"));
  spdEliminaDett = bar.button(QStringLiteral("spdEliminaDett"), QStringLiteral("Elimina"));
  spdInserisciDett = bar.button(QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"));
  spdAvantiDett = bar.button(QStringLiteral("spdAvantiDett"), QStringLiteral("Modifica"));
  // Headings and fields differ in this grid: the column headed "Città" shows the field Provincia,
  // and "Tariffa Prov." shows ProvinciaTariffa. Go by the field name when changing a column.
  DBGrid2 = page.grid(QStringLiteral("DBGrid2"), form_DB->SourceTariffe,
                      {{QStringLiteral("Provincia"), 140, QStringLiteral("Città")},
                       {QStringLiteral("DaChili"), 60, QStringLiteral("Da")},
                       {QStringLiteral("AChili"), 60, QStringLiteral("A")},
                       {QStringLiteral("Tariffa"), 70},
                       {QStringLiteral("ProvinciaTariffa"), 90, QStringLiteral("Tariffa Prov.")},
                       {QStringLiteral("Tipologia"), 80},
                       {QStringLiteral("Euro_Giacenza_Giorno"), 90, QStringLiteral("Giacenza GG")},
                       {QStringLiteral("Cap"), 60}});
  core::GridLayoutMenuOptions menu;
  menu.menuName = QStringLiteral("PopupMenu2");
  // The grid gets a layout key of its own, built from the form and grid names, and passes the
  // computer name with it. The key must differ from that of DBGrid1 because both grids use the
  // same table, TableGriglie.
  PopupMenu2 = core::AttachGridLayoutMenu(*DBGrid2, QStringLiteral("frmClientiDett_DBGrid2"), *form_DB->TableGriglie,
                                          core::ComputerName, menu);
}

// Built like the tariff page, with the same three captions, but the buttons bear the plain names
// SpeedButton10 to SpeedButton12. The layout menu takes its default options here, so unlike
// PopupMenu2 it is given no menu name.
void TfrmClientiDett::declareCausali(forms::Builder page) {
  auto bar = page.toolBar(QStringLiteral("ToolBar3"));
  SpeedButton10 = bar.button(QStringLiteral("SpeedButton10"), QStringLiteral("Elimina"));
  SpeedButton11 = bar.button(QStringLiteral("SpeedButton11"), QStringLiteral("Aggiungi"));
  SpeedButton12 = bar.button(QStringLiteral("SpeedButton12"), QStringLiteral("Modifica"));
  DBGrid1 = page.grid(QStringLiteral("DBGrid1"), form_DB->SourceCausaliGiacenze,
                      {{QStringLiteral("Codice"), 120}, {QStringLiteral("Descrizione"), 400}});
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmClientiDett_DBGrid1"), *form_DB->TableGriglie,
                                          core::ComputerName);
}

void TfrmClientiDett::wireHandlers() {
  // Takes the handler as a pointer to a member function, so that a button needs one line below.
  // The pointer is captured by value because the parameter is gone by the time the button is
  // clicked.
  const auto button = [this](QToolButton* b, void (TfrmClientiDett::*handler)()) {
    forms::on(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  button(spdAnnulla, &TfrmClientiDett::spdAnnullaClick);
  button(spdSalva, &TfrmClientiDett::spdSalvaClick);
  button(spdHelp, &TfrmClientiDett::spdHelpClick);
  button(spdVerificaMese, &TfrmClientiDett::spdVerificaMeseClick);
  button(spdCercaPa, &TfrmClientiDett::spdCercaPaClick);
  button(spdStampa, &TfrmClientiDett::spdStampaClick);
  button(spdIndietro, &TfrmClientiDett::spdIndietroClick);
  button(SpeedButton5, &TfrmClientiDett::SpeedButton5Click);
  button(SpeedButton3, &TfrmClientiDett::SpeedButton3Click);
  button(SpeedButton8, &TfrmClientiDett::SpeedButton8Click);
  button(SpeedButton9, &TfrmClientiDett::SpeedButton9Click);
  button(SpeedButton4, &TfrmClientiDett::SpeedButton4Click);
  button(SpeedButton2, &TfrmClientiDett::SpeedButton2Click);
  button(SpeedButton6, &TfrmClientiDett::SpeedButton6Click);
  button(spdEliminaDett, &TfrmClientiDett::spdEliminaDettClick);
  button(spdInserisciDett, &TfrmClientiDett::spdInserisciDettClick);
  button(spdAvantiDett, &TfrmClientiDett::spdAvantiDettClick);
  button(SpeedButton10, &TfrmClientiDett::SpeedButton10Click);
  button(SpeedButton11, &TfrmClientiDett::SpeedButton11Click);
  button(SpeedButton12, &TfrmClientiDett::SpeedButton12Click);
  forms::on(btnAssegnoFornitori, &QPushButton::clicked, this, [this] { btnAssegnoFornitoriClick(); });
  // currentChanged also fires when code selects a page, as the customer list does in showRecord,
  // so the handler cannot assume that the user clicked a tab.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { PageControl1Change(page); });
  // activated is emitted only for a choice made by the user, so a colour selected from code does
  // not run the handler.
  forms::on(ColorBox1, &QComboBox::activated, this, [this] { ColorBox1Click(); });
  // A double click on a tariff does the same as the "Modifica" button of its page. DBGrid1 below
  // is wired to SpeedButton12Click in the same way.
  forms::on(DBGrid2, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid2, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid2TitleClick(column); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { SpeedButton12Click(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });

  // Lookups: a choice is a change; Backspace or Delete clears the box's
  // field and the fields copied with it.
  watchLookup(DBLookupComboBox1, {QStringLiteral("Cap"), QStringLiteral("Provincia"), QStringLiteral("Comune_id")});
  // ColoreCategoria goes with the category. The customer list passes that field to
  // CustomerRowColour, so a value left behind would still take part in colouring the row.
  watchLookup(DBLookupComboBox4, {QStringLiteral("ColoreCategoria")});
  // These lookups are watched without further fields, so clearing one of them empties only its own
  // field.
  for (forms::DbLookupComboBox* box : {DBLookupComboBox2, DBLookupComboBox5, DBLookupComboBox3, DBLookupComboBox9,
                                       DBLookupComboBox10, DBLookupComboBox8, DBLookupComboBox11})
    watchLookup(box);
  // These handlers come on top of watchLookup and do not replace it: that call covers the changed
  // flag and the clearing keys, while the handler is there for the choice itself.
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(DBLookupComboBox9, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox9Click(); });
  forms::on(DBLookupComboBox4, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox4Click(); });
  // The establishment's and the representative's lookups keep Enter and
  // the arrows for their lists.
  for (QWidget* box : {DBLookupComboBox9, DBLookupComboBox10, DBLookupComboBox8, DBLookupComboBox11})
    forms::setKeyNavigation(box, false);

  // A name typed (or pasted) in the company-name box: names to compose.
  connect(DBEdit1, &forms::DbEdit::userChanged, this, [this] { nameChanged = true; });
  // eventFilter sees only the boxes on which it is installed here and recognises them by pointer.
  // A box added to one of the two places must be added to the other.
  DBEdit1->installEventFilter(this);
  DBEdit9->installEventFilter(this);
  DBEdit11->installEventFilter(this);
}

// Receives the events of the three boxes before the boxes do. It only takes note of them and
// passes each one on to the base class, so the box still handles the click or the loss of focus
// itself.
bool TfrmClientiDett::eventFilter(QObject* watched, QEvent* event) {
  // A right click leads to the context menu with its Paste command, so the name counts as changed
  // from the press on, even if nothing is pasted afterwards. The event type is tested before the
  // cast, which is valid only for a mouse event.
  if (watched == DBEdit1 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    nameChanged = true;
  // Leaving either tax-code box runs the exit handler of that box; DBEdit1 has none. The call goes
  // through forms::guarded because Qt does not support an exception that escapes from an event
  // handler. Only two boxes can get this far, so whatever is not DBEdit9 is DBEdit11.
  if ((watched == DBEdit9 || watched == DBEdit11) && contacts::IsLeavingBox(event))
    forms::guarded([this, watched] { watched == DBEdit9 ? DBEdit9Exit() : DBEdit11Exit(); });
  return MasterRecordForm::eventFilter(watched, event);
}
