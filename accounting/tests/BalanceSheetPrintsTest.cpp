// The accounting print menu and the account statement dialog, driven as a
// user does, and the balance, statement and settlement prints rendered by
// the report printer from what they computed.

#include "AccountingFixture.h"

#include "accounting/BalanceSheetPrints.h"
#include "accounting/VatSettlement.h"
#include "core/Deployment.h"
#include "core/ProgramState.h"
#include "core/ReportCatalogue.h"
#include "platform/forms/Controls.h"
#include "platform/forms/LookupComboBox.h"
#include "reportprinter/PrintRunner.h"
#include "reportprinter/tests/StampaFixture.h"
#include "masterdata/Launcher.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>

using accountingtest::AccountingPrintTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

class AccountingPrints : public AccountingPrintTest {
 protected:
  void SetUp() override {
    AccountingPrintTest::SetUp();
    // The shipped templates beside it, and the archive it reads.
    stampatest::useBuiltTemplates(archive_->path(), programs_.path());
    exec(u"UPDATE ditta SET RagSoc = 'Trasporti Esempio S.r.l.' WHERE Id = 1"_s);
    exec(u"INSERT INTO ContabilitaClassi (Id, Descrizione) VALUES (1, 'Conto economico')"_s);
    exec(u"INSERT INTO ContabilitaRaggruppamenti (Id, Classe_ID, Descrizione) VALUES (1, 1, 'Ricavi')"_s);
    exec(u"INSERT INTO ContabilitaRaggruppamenti (Id, Classe_ID, Descrizione) VALUES (2, 1, 'Costi')"_s);
    exec(u"INSERT INTO ContabilitaConti (Id, Descrizione, Raggruppamento_ID) VALUES (1, 'Ricavi da trasporti', 1)"_s);
    exec(u"INSERT INTO ContabilitaConti (Id, Descrizione, Raggruppamento_ID) VALUES (2, 'Carburanti', 2)"_s);
    exec(u"INSERT INTO ContabilitaConti (Id, Descrizione, Raggruppamento_ID) VALUES (3, 'Corrispettivi', 1)"_s);
    exec(u"UPDATE opzioni SET conto_ID_Predefinito_su_Corrispettivi = 3"_s);
    exec(u"DELETE FROM Iva"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva) VALUES (1, 'Iva 22%', 22)"_s);
    // March 2024: an invoice 2 x 10.00 less 10%, a credit note, a purchase, takings, a payment.
    exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, Num, SerieFatturazione) VALUES (1, False, False, #3/15/2024#, 12, 'A')"_s);
    exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, Iva_Id, "
         u"ContabilitaConti_ID, Descrizione) VALUES (1, 2, 10, 10, 18, 22, 1, 1, 'Trasporto Torino-Milano')"_s);
    exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, Num, SerieFatturazione) VALUES (2, False, True, #3/20/2024#, 3, 'A')"_s);
    exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Um, ValoreUnitario, TotaleImponibile, AliquotaIva, Iva_Id, "
         u"ContabilitaConti_ID, Descrizione) VALUES (2, 1, 5, 5, 22, 1, 1, 'Storno parziale')"_s);
    exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, NumeroCarico, ProgressivoCarico) VALUES "
         u"(3, True, False, #3/10/2024#, #3/12/2024#, 'F/889', 7)"_s);
    exec(u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID, ContabilitaConti_ID, Descrizione) "
         u"VALUES (3, 800, 22, 1, 2, 'Gasolio marzo')"_s);
    exec(u"INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, AliquotaIva, Iva_Id, Corrispettivi, "
         u"ContabilitaConti_ID) VALUES (#3/9/2024#, 'Corrispettivi giornalieri', 122, 0, 22, 1, True, 1)"_s);
    exec(u"INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, Corrispettivi, ContabilitaConti_ID) VALUES "
         u"(#3/8/2024#, 'Pagamento gasolio', 0, 976, False, 2)"_s);
    requeryAll();
    form_DB->TableTempBilancio->open();
  }
  // The kind printed to a PDF by the report printer, as this workstation's
  // job; the text of its pages (a copy kept in the build tree).
  QString render(int kind, const QString& name) {
    core::ReportInputs in;
    in.ComputerName = u"PC1"_s;
    in.opzioni.TipoEsportazione = 3;
    in.opzioni.StampanteDefault = true;
    const QString pdf = QDir(core::ExportFolder()).filePath(name + u".pdf"_s);
    const QString text = stampatest::printToPdf(archive_->connection(), programs_.path(), kind, in, pdf);
    const QString kept = QDir(testsupport::programsDir()).filePath(u"../report-renders/accounting"_s);
    QDir().mkpath(kept);
    QFile::remove(QDir(kept).filePath(name + u".pdf"_s));
    QFile::copy(pdf, QDir(kept).filePath(name + u".pdf"_s));
    return text.normalized(QString::NormalizationForm_KC);
  }
  void expectLines(const QString& text, const std::vector<QStringList>& lines) {
    for (const QStringList& words : lines) EXPECT_TRUE(stampatest::hasLine(text, words)) << words.join(u" | "_s).toStdString() << "\n" << text.toStdString();
  }
  TfrmStampaContabilita& menu() { return *frmStampaContabilita; }
  void setDates(const QString& from, const QString& to) {
    menu().maskDa->setText(from);
    menu().maskA->setText(to);
  }

  testsupport::TempUserData user_;
};

TEST_F(AccountingPrints, TheMenuOpensOnThisYearAndLeavingTheStartFillsTheEnd) {
  shell::OpenWindow(shell::window::frmStampaContabilita, shell::ShowMode::Modeless);
  const QString year = QString::number(QDate::currentDate().year());
  Driver d(&menu());
  EXPECT_EQ(d.text(u"maskDa"_s), u"01/01/"_s + year);
  EXPECT_EQ(d.text(u"maskA"_s), u"31/12/"_s + year);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"accounting/stampa-contabilita"_s)));

  struct Exit {
    const char* start;
    const char* end;
    const char* endAfter;
  };
  for (const Exit& e : {Exit{"15032024", "", "31/12/2024"}, Exit{"150320", "", "  /  /    "},
                        Exit{"15032024", "01062024", "01/06/2024"}}) {
    SCOPED_TRACE(e.start);
    menu().maskDa->clear();
    menu().maskA->clear();
    d.focus(u"maskA"_s);
    d.key(u"maskA"_s, Qt::Key_Home);
    if (*e.end) d.type(u"maskA"_s, QString::fromLatin1(e.end));
    d.focus(u"maskDa"_s);
    d.key(u"maskDa"_s, Qt::Key_Home);
    d.type(u"maskDa"_s, QString::fromLatin1(e.start));
    d.focus(u"btnContabilita"_s);
    EXPECT_EQ(menu().maskA->text(), QString::fromLatin1(e.endAfter));
  }
  d.focus(u"maskDa"_s);
  d.key(u"maskDa"_s, Qt::Key_Escape);
  EXPECT_TRUE(menu().maskDa->isEmpty());
  EXPECT_EQ(d.focused(), u"GroupBox1"_s);
}

TEST_F(AccountingPrints, AMissingDateIsToldAndDeletesNothing) {
  exec(u"INSERT INTO TempBilancio (NomeComputer, ContabilitaConti_ID, TotaleImponibile) VALUES ('PC1', 1, 5)"_s);
  menu().showModeless();
  Driver d(&menu());
  struct Missing {
    const char* from;
    const char* to;
    const char* message;
    const char* focus;
  };
  for (const Missing& m : {Missing{"", "31122024", "Attenzione E' necessario definire la data di inizio...", "maskDa"},
                           Missing{"01012024", "", "Attenzione E' necessario definire la data di fine...", "maskA"},
                           Missing{"31022024", "31122024", "Attenzione la data di inizio non è una data valida",
                                   "maskDa"}}) {
    for (const char* button : {"btnContabilita", "SpeedButton2"}) {
      SCOPED_TRACE(std::string(m.message) + button);
      // Leaving a filled start box would fill the end box: the user is in the box at fault.
      d.focus(QString::fromLatin1(m.focus));
      menu().maskDa->clear();
      menu().maskA->clear();
      if (*m.from) menu().maskDa->setText(QString::fromLatin1(m.from));
      if (*m.to) menu().maskA->setText(QString::fromLatin1(m.to));
      prompts.clear();
      d.click(QString::fromLatin1(button));
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(m.message));
      EXPECT_EQ(prompts.lastCaption(), u"Messaggio di avviso!!"_s);
      EXPECT_EQ(d.focused(), QString::fromLatin1(m.focus));
    }
  }
  EXPECT_EQ(count(u"TempBilancio"_s, u"NomeComputer = 'PC1' and TotaleImponibile = 5"_s), 1);
  EXPECT_EQ(count(u"TempStampa"_s), 0);
}

TEST_F(AccountingPrints, BilancioPrintsTheBalanceOfThePeriod) {
  exec(u"INSERT INTO TempBilancio (NomeComputer, ContabilitaConti_ID, TotaleImponibile) VALUES ('PC2', 1, 777)"_s);
  menu().showModeless();
  Driver d(&menu());
  setDates(u"01/03/2024"_s, u"31/03/2024"_s);
  d.click(u"btnContabilita"_s);
  EXPECT_EQ(core::ReportNumber, 54);
  EXPECT_TRUE(job("Query").toString().contains(u"TempBilancio.NomeComputer = 'PC1' ORDER BY"_s));
  // 18 - 5 + 100 of takings on their account; -800 - 976.
  EXPECT_EQ(count(u"TempBilancio"_s, u"NomeComputer = 'PC1'"_s), 3);
  EXPECT_DOUBLE_EQ(stored(u"select TotaleImponibile from TempBilancio where NomeComputer = 'PC1' and ContabilitaConti_ID = 1"_s).toDouble(), 13);
  const QString text = render(54, u"bilancio"_s);
  expectLines(text, {{u"Bilancio"_s},
                     {u"Dal 01/03/2024 al 31/03/2024"_s},
                     {u"Conto economico"_s},
                     {u"Costi"_s},
                     {u"Carburanti"_s, u"-1.776,00"_s},
                     {u"Ricavi"_s},
                     {u"Corrispettivi"_s, u"100,00"_s},
                     {u"Ricavi da trasporti"_s, u"13,00"_s},
                     {u"Totale Ricavi"_s, u"113,00"_s},
                     {u"Totale classe Conto economico"_s, u"-1.663,00"_s},
                     {u"Risultato del periodo"_s, u"€ -1.663,00"_s}});
  EXPECT_FALSE(text.contains(u"777"_s));
}

TEST_F(AccountingPrints, TheStatementDialogPicksTheAccountAndPrintsItsRows) {
  menu().showModeless();
  Driver d(&menu());
  setDates(u"01/01/2024"_s, u"31/12/2024"_s);
  modals.then([this](forms::Form& f) {
    Driver s(&f);
    EXPECT_TRUE(s.screenshot(forms::testkit::screenshotPath(u"accounting/cerca-conto"_s)));
    s.click(u"btnStampaSituazioneConto"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il conto da esaminare"_s);
    EXPECT_EQ(count(u"TempStampa"_s), 0);
    // The account list in pick mode: its current account (by class, grouping, name) is "Carburanti".
    modals.then([](forms::Form& list) { Driver(&list).click(u"spdAvanti"_s); });
    s.click(u"SpeedButton14"_s);
    EXPECT_EQ(s.text(u"DBLookupComboBox2"_s), u"Carburanti"_s);
    // "Indietro" on the list keeps the account chosen.
    modals.then([](forms::Form& list) { Driver(&list).click(u"spdIndietro"_s); });
    s.click(u"SpeedButton14"_s);
    EXPECT_EQ(s.text(u"DBLookupComboBox2"_s), u"Carburanti"_s);
    s.click(u"btnStampaSituazioneConto"_s);
    s.click(u"btnStampaSituazioneConto"_s);
    s.click(u"spdIndietro"_s);
  });
  d.click(u"SpeedButton2"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(core::ReportNumber, 76);
  EXPECT_EQ(count(u"TempContabilitaConto"_s, u"NomeComputer = 'PC1'"_s), 2);
  const QString text = render(76, u"situazione-conto"_s);
  expectLines(text, {{u"Situazione del conto Carburanti"_s},
                     {u"Dal 01/01/2024 al 31/12/2024"_s},
                     {u"Fatture di Acquisto"_s},
                     {u"F/889"_s, u"10/03/2024"_s, u"12/03/2024"_s, u"7"_s, u"Gasolio marzo"_s, u"800,00"_s},
                     {u"Prima Nota in Avere"_s},
                     {u"08/03/2024"_s, u"Pagamento gasolio"_s, u"976,00"_s},
                     {u"Totale delle righe"_s, u"€ -1.776,00"_s},
                     {u"Saldo del conto come nel bilancio"_s, u"€ -1.776,00"_s}});
}

// The statement of an account ends with the figure the balance sheet prints
// on the account's line for the same period: the takings listed gross on the
// account they were booked to count, net of their VAT, only on the takings
// account, also when that account has no line of its own.
TEST_F(AccountingPrints, TheStatementEndsWithTheBalanceSheetsFigureOfTheAccount) {
  // Takings booked to the takings account itself, 61.00 gross at 22%.
  exec(u"INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, AliquotaIva, Iva_Id, Corrispettivi, "
       u"ContabilitaConti_ID) VALUES (#3/23/2024#, 'Corrispettivi di sabato', 61, 0, 22, 1, True, 3)"_s);
  menu().showModeless();
  Driver d(&menu());
  setDates(u"01/03/2024"_s, u"31/03/2024"_s);
  d.click(u"btnContabilita"_s);
  const QString balance = render(54, u"bilancio-dei-conti"_s);
  struct Account {
    int id;
    const char* name;
    const char* lines;    // the lines of the statement with the balance sheet's signs
    const char* balance;  // the account's line of the balance sheet
  };
  // Ricavi da trasporti: 18 - 5 and the 122.00 of takings booked there, which
  // the balance counts as 100.00 on Corrispettivi, with the 50.00 of the 61.00.
  for (const Account& a : {Account{1, "Ricavi da trasporti", "135,00", "13,00"},
                           Account{2, "Carburanti", "-1.776,00", "-1.776,00"},
                           Account{3, "Corrispettivi", "61,00", "150,00"}}) {
    SCOPED_TRACE(a.name);
    EXPECT_TRUE(stampatest::hasLine(balance, {QString::fromUtf8(a.name), QString::fromUtf8(a.balance)})) << balance.toStdString();
    modals.then([&a](forms::Form& f) {
      static_cast<TfrmStampaSituazioneConto&>(f).DBLookupComboBox2->setKeyValue(a.id);
      Driver s(&f);
      s.click(u"btnStampaSituazioneConto"_s);
      s.click(u"spdIndietro"_s);
    });
    d.click(u"SpeedButton2"_s);
    EXPECT_EQ(modals.leftOpen(), 0);
    const QString statement = render(76, u"situazione-conto-"_s + QString::number(a.id));
    expectLines(statement, {{u"Situazione del conto "_s + QString::fromUtf8(a.name)},
                            {u"Totale delle righe"_s, u"€ "_s + QString::fromUtf8(a.lines)},
                            {u"Saldo del conto"_s, u"€ "_s + QString::fromUtf8(a.balance)}});
  }

  // The takings account with no row of its own: the 122.00 booked on Ricavi
  // da trasporti still give it its 100.00.
  exec(u"DELETE FROM finanzia WHERE ContabilitaConti_ID = 3"_s);
  modals.then([](forms::Form& f) {
    static_cast<TfrmStampaSituazioneConto&>(f).DBLookupComboBox2->setKeyValue(3);
    Driver s(&f);
    s.click(u"btnStampaSituazioneConto"_s);
    s.click(u"spdIndietro"_s);
  });
  d.click(u"SpeedButton2"_s);
  const QString statement = render(76, u"situazione-conto-corrispettivi-altrove"_s);
  expectLines(statement, {{u"Totale delle righe"_s, u"€ 0,00"_s}, {u"Saldo del conto"_s, u"€ 100,00"_s}});
}

TEST_F(AccountingPrints, ChiusuraIvaPrintsEverySettlementApartAsTheOptionsSay) {
  archive::Connection& c = archive_->connection();
  exec(u"INSERT INTO ContabilitaChiusuraIvaTrimestre (Id, Anno, Trimestre) VALUES (1, 2024, 1)"_s);
  exec(u"INSERT INTO ContabilitaChiusuraIvaTrimestre (Id, Anno, Trimestre) VALUES (2, 2024, 2)"_s);
  exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, Num) VALUES (9, False, False, #5/2/2024#, 13)"_s);
  exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, TotaleImponibile, AliquotaIva, Iva_Id) VALUES (9, 1, 5000, 5000, 22, 1)"_s);
  exec(u"INSERT INTO ContabilitaChiusuraIvaMensile (Id, Anno, Mese, DescrizioneMese) VALUES (1, 2024, 3, 'Marzo')"_s);
  exec(u"INSERT INTO ContabilitaChiusuraIvaMensile (Id, Anno, Mese, DescrizioneMese) VALUES (2, 2024, 5, 'Maggio')"_s);
  using accounting::SettlementPeriod;
  for (int q : {1, 2})
    accounting::StoreSettlement(c, SettlementPeriod::Quarter, q,
                                accounting::ComputeSettlement(c, SettlementPeriod::Quarter, 2024, q, false));
  for (const auto& [id, month] : {std::pair{1, 3}, std::pair{2, 5}})
    accounting::StoreSettlement(c, SettlementPeriod::Month, id,
                                accounting::ComputeSettlement(c, SettlementPeriod::Month, 2024, month, false));
  // A period that only carries a credit in, without any row: still printed.
  exec(u"INSERT INTO ContabilitaChiusuraIvaTrimestre (Id, Anno, Trimestre, CreditoResiduoTrimestrePassato, "
       u"TotaleIvaDebito, TotaleIvaCredito) VALUES (3, 2024, 3, 40.5, 0, 0)"_s);
  exec(u"INSERT INTO ContabilitaChiusuraIvaMensile (Id, Anno, Mese, DescrizioneMese, CreditoResiduoMesePassato, "
       u"TotaleIvaDebito, TotaleIvaCredito) VALUES (3, 2024, 7, 'Luglio', 40.5, 0, 0)"_s);
  menu().showModeless();
  for (const bool monthly : {false, true}) {
    SCOPED_TRACE(monthly);
    exec(u"UPDATE opzioni SET ChiusuraIvaMensile = %1"_s.arg(monthly ? u"True"_s : u"False"_s));
    menu().maskDa->clear();  // no date is needed
    Driver(&menu()).click(u"SpeedButton1"_s);
    EXPECT_EQ(core::ReportNumber, monthly ? 79 : 74);
    EXPECT_EQ(job("NomeReport").toString(),
              programs_.path() + (monthly ? u"/ChiusuraIvaMensile.rpt"_s : u"/ChiusuraIva.rpt"_s));
  }
  // Q1: purchases 800/176, sales 13 and takings 100/22, a credit of 176 - 24.86 carried into Q2.
  const QString quarterly = render(74, u"chiusura-iva-trimestrale"_s);
  expectLines(quarterly, {{u"Periodo: Primo Trimestre 2024"_s},
                          {u"Periodo: Secondo Trimestre 2024"_s},
                          {u"Riepilogo della liquidazione Primo Trimestre 2024"_s},
                          {u"Acquisti: imponibile"_s, u"€ 800,00"_s},
                          {u"Corrispettivi: imposta"_s, u"€ 22,00"_s},
                          {u"Totale IVA a debito"_s, u"€ 24,86"_s},
                          {u"Credito da riportare"_s, u"€ 151,14"_s},
                          {u"Riepilogo della liquidazione Secondo Trimestre 2024"_s},
                          {u"Credito residuo del periodo precedente"_s, u"€ 151,14"_s},
                          {u"Totale IVA a debito"_s, u"€ 1.100,00"_s},
                          {u"IVA da versare"_s, u"€ 948,86"_s},
                          {u"Riepilogo della liquidazione Terzo Trimestre 2024"_s},
                          {u"Credito da riportare"_s, u"€ 40,50"_s}});
  const QString monthlyText = render(79, u"chiusura-iva-mensile"_s);
  expectLines(monthlyText, {{u"Periodo: Marzo 2024"_s},
                            {u"Periodo: Maggio 2024"_s},
                            {u"Credito da riportare"_s, u"€ 151,14"_s},
                            {u"IVA da versare"_s, u"€ 1.100,00"_s},
                            {u"Periodo: Luglio 2024"_s},
                            {u"Credito da riportare"_s, u"€ 40,50"_s}});
}

// A service bought abroad (an integration, TD17) in February and goods
// the office gave away (a self-supply, TD27) in March, beside March's
// documents: the settlements print the integration's VAT as due and as
// deductible and the self-supply's as due only.
TEST_F(AccountingPrints, ChiusuraIvaPrintsTheVatAReceivedDocumentsKindSettles) {
  archive::Connection& c = archive_->connection();
  exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, NumeroCarico, TipoDocumento) VALUES "
       u"(20, True, False, #2/10/2024#, #2/12/2024#, 'INV-7', 'TD17')"_s);
  exec(u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID) VALUES (20, 500, 22, 1)"_s);
  exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, NumeroCarico, TipoDocumento) VALUES "
       u"(21, True, False, #3/18/2024#, #3/20/2024#, 'AUTO-1', 'TD27')"_s);
  exec(u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID) VALUES (21, 200, 22, 1)"_s);
  exec(u"INSERT INTO ContabilitaChiusuraIvaTrimestre (Id, Anno, Trimestre) VALUES (1, 2024, 1)"_s);
  exec(u"INSERT INTO ContabilitaChiusuraIvaMensile (Id, Anno, Mese, DescrizioneMese) VALUES (1, 2024, 2, 'Febbraio')"_s);
  exec(u"INSERT INTO ContabilitaChiusuraIvaMensile (Id, Anno, Mese, DescrizioneMese) VALUES (2, 2024, 3, 'Marzo')"_s);
  using accounting::SettlementPeriod;
  accounting::StoreSettlement(c, SettlementPeriod::Quarter, 1,
                              accounting::ComputeSettlement(c, SettlementPeriod::Quarter, 2024, 1, false));
  for (const auto& [id, month] : {std::pair{1, 2}, std::pair{2, 3}})
    accounting::StoreSettlement(c, SettlementPeriod::Month, id,
                                accounting::ComputeSettlement(c, SettlementPeriod::Month, 2024, month, false));
  // Q1: purchases 800 + 500 and their 176 + 110; sales 13 + 500 + 200 and
  // their 2,86 + 110 + 44, takings 22: 178,86 due, 286 deductible.
  expectLines(render(74, u"chiusura-iva-tipi-documento"_s),
              {{u"Acquisti: imponibile"_s, u"€ 1.300,00"_s},
               {u"Vendite: imponibile"_s, u"€ 713,00"_s},
               {u"Vendite: imposta"_s, u"€ 156,86"_s},
               {u"Totale IVA a debito"_s, u"€ 178,86"_s},
               {u"Totale IVA a credito"_s, u"€ 286,00"_s},
               {u"Credito da riportare"_s, u"€ 107,14"_s}});
  // February nets to nothing; March: 2,86 + 44 + 22 due, 176 deductible.
  expectLines(render(79, u"chiusura-iva-mensile-tipi-documento"_s),
              {{u"Periodo: Febbraio 2024"_s},
               {u"Totale IVA a debito"_s, u"€ 110,00"_s},
               {u"Totale IVA a credito"_s, u"€ 110,00"_s},
               {u"IVA da versare"_s, u"€ 0,00"_s},
               {u"Periodo: Marzo 2024"_s},
               {u"Totale IVA a debito"_s, u"€ 68,86"_s},
               {u"Credito da riportare"_s, u"€ 107,14"_s}});
}

}  // namespace
