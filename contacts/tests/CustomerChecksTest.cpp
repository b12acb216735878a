// The customer record's "Indietro" driven as a user drives it: each of the
// 22 checks from an otherwise valid customer shows its message, its page and
// focuses its box; valid variants close the form. The tab change runs only
// the name checks.

#include "contacts/tests/CustomerFixture.h"

using forms::testkit::Driver;

namespace contactstest {
namespace {

// One customer and what "Indietro" must make of it. The number is also the index of the expected
// text in kMessages.
struct CheckCase {
  const char* set;      // assignments on a valid customer
  int number;           // 0: every check passes, the form closes
  // Index of the page in PageControl1 that must come to the front. A passing case has no page to
  // check, but the value still decides from which page the button is pressed.
  int page;
  const char* focused;  // "" when the focus stays where it was
};

// Each case spoils one thing, so the checks before the expected one pass. The limits are here too:
// a one-letter Cliente is enough, a CAP of four characters ("0011") gives 17 and not 16, and
// "xxxxxxx" in small letters is accepted. With a VAT number, an empty IdPaese counts as foreign
// like 'FR' and gives 14, unless the customer is a public administration with its office code. For
// the fiscal representative, a surname alone stands in for the denomination.
const CheckCase kChecks[] = {
    {"Cliente = null, Cognome = null", 1, 0, "DBEdit1"},
    {"Cliente = null, Cognome = 'Rossi', Nome = null", 2, 0, "DBEdit4"},
    {"Cliente = 'R', Cognome = 'Rossi', Nome = 'Mario'", 0, 0, ""},
    {"Peso_Volume = null", 3, 1, "DBEdit20"},
    {"MinimoProvvigione = null", 4, 1, "DBEdit25"},
    {"GiorniFranchigia = null", 5, 1, "DBEdit29"},
    {"Provvigioni_Contanti_assegni = null", 6, 1, "DBEdit27"},
    {"DossierGiacenza = null", 7, 1, "DBEdit30"},
    {"Arrotondamento_chili = null", 8, 1, "DBEdit21"},
    {"Cap = null", 9, 8, "DBEdit36"},
    {"Via = null", 10, 8, "DBEdit34"},
    {"Sede_Nazione = null", 11, 8, "DBLookupComboBox3"},
    {"Citta = null", 12, 8, "DBLookupComboBox1"},
    {"PubblicaAmministrazione = true, CodiceUnivocoUfficio = null", 13, 8, "DBEdit31"},
    // A foreign firm: the nation stored is what counts, not what is shown.
    {"Iva = '01234567897', IdPaese = 'FR', Codice = '0000000'", 14, 8, "DBEdit32"},
    {"Iva = '01234567897', IdPaese = null, Codice = null", 14, 8, "DBEdit32"},
    {"Iva = '01234567897', IdPaese = 'IT', Codice = null", 0, 0, ""},
    {"Iva = '01234567897', IdPaese = 'FR', Codice = 'xxxxxxx'", 0, 0, ""},
    {"Iva = '01234567897', IdPaese = 'FR', PubblicaAmministrazione = true, CodiceUnivocoUfficio = 'UF1234'", 0, 0, ""},
    {"StabileOrganizzazione = true, StabileOrganizzazione_CAP = '00118', StabileOrganizzazione_Comune = 'Roma', "
     "StabileOrganizzazione_Nazione = 'IT'",
     15, 8, "DBEdit38"},
    {"StabileOrganizzazione = true, StabileOrganizzazione_Indirizzo = 'Via Po', StabileOrganizzazione_Comune = 'Roma', "
     "StabileOrganizzazione_Nazione = 'IT'",
     16, 8, "DBEdit40"},
    {"StabileOrganizzazione = true, StabileOrganizzazione_Indirizzo = 'Via Po', StabileOrganizzazione_CAP = '0011', "
     "StabileOrganizzazione_Comune = 'Roma', StabileOrganizzazione_Nazione = 'IT'",
     17, 8, "DBEdit40"},
    {"StabileOrganizzazione = true, StabileOrganizzazione_Indirizzo = 'Via Po', StabileOrganizzazione_CAP = '00118', "
     "StabileOrganizzazione_Nazione = 'IT'",
     18, 8, "DBLookupComboBox9"},
    {"StabileOrganizzazione = true, StabileOrganizzazione_Indirizzo = 'Via Po', StabileOrganizzazione_CAP = '00118', "
     "StabileOrganizzazione_Comune = 'Roma'",
     19, 8, "DBLookupComboBox8"},
    // "Includi" unticked: the establishment's boxes are not checked.
    {"StabileOrganizzazione = false, StabileOrganizzazione_CAP = '0011'", 0, 0, ""},
    {"RappresentanteFiscale = true, RappresentanteFiscale_Nazione = 'IT', RappresentanteFiscale_Denominazione = 'X'",
     20, 8, "DBEdit41"},
    {"RappresentanteFiscale = true, RappresentanteFiscale_IdCodice = '123', RappresentanteFiscale_Denominazione = 'X'",
     21, 8, "DBLookupComboBox11"},
    {"RappresentanteFiscale = true, RappresentanteFiscale_IdCodice = '123', RappresentanteFiscale_Nazione = 'IT'", 22,
     8, ""},
    {"RappresentanteFiscale = true, RappresentanteFiscale_IdCodice = '123', RappresentanteFiscale_Nazione = 'IT', "
     "RappresentanteFiscale_Cognome = 'Verdi'",
     0, 0, ""},
};

// Indexed by CheckCase::number, so a new check must take the same place in both tables; the empty
// text at 0 belongs to the passing cases. The comparison is exact: the blank at the end of the
// first text and those before the exclamation marks count.
const char* const kMessages[] = {
    "",
    "Attenzione manca la ragione sociale o il cognome del Cliente ",
    "Attenzione manca il Nome",
    "Attenzione manca il Rapporto Peso Volume",
    "Attenzione manca il Minimo di Provvigione",
    "Attenzione mancano i Giorni di franchigia",
    "Attenzione mancano le Provvigioni per Contanti / Assegni",
    "Attenzione manca il Dossier Giacenza",
    "Attenzione manca il numero di arrotondamento dei Chili",
    "Attenzione manca il cap della sede !",
    "Attenzione manca l' indirizzo della sede !",
    "Attenzione manca la nazione della sede",
    "Attenzione manca il comune della sede",
    "Attenzione manca il codice destinatario - codice univoco",
    "Attenzione per le aziende straniere il codice destinatario deve essere XXXXXXX!",
    "Attenzione manca l'Indirizzo dello Stabile dell'organizzazione",
    "Attenzione manca il Cap dello Stabile dell'organizzazione",
    "Attenzione il Cap dello Stabile dell'organizzazione deve essere di almeno 5 Caratteri !",
    "Attenzione manca il Comune dello Stabile dell'organizzazione",
    "Attenzione manca la Nazione dello Stabile dell'organizzazione",
    "Attenzione manca la Partita Iva",
    "Attenzione manca la Nazione",
    "Attenzione manca la Ragione sociale oppure Nome e Cognome",
};

// Every case gets a customer of its own, so what one leaves in the archive doesn't reach the next.
TEST_F(CustomerTest, IndietroStopsAtTheFirstFailedCheckOnItsPageAndBox) {
  for (const CheckCase& c : kChecks) {
    SCOPED_TRACE(c.set);
    const int id = addCustomer(QString::fromLatin1(c.set));
    prompts.clear();
    // Kept outside the callback because the form is not to be used after openCustomer() returns;
    // it is compared there with the expected outcome.
    bool stillOpen = false;
    // The starting page differs from the expected one, so the check itself must bring its page
    // forward. Cases with a missing name start from page 1, since a change to that page runs no
    // check; a later page would already show the name message and spoil the count of one. Page 8
    // is the start only for cases of page 1, whose names are valid.
    openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
      // Pressed from another page than the failing one.
      record.PageControl1->setCurrentIndex(c.page == 1 ? 8 : 1);
      d.click(QStringLiteral("spdIndietro"));
      stillOpen = record.isVisible();
      // The form has closed, so there is no message, page or focus to look at.
      if (c.number == 0) return;
      // Exactly one message: the first failed check ends the series.
      ASSERT_EQ(prompts.messages().size(), 1u);
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(kMessages[c.number]));
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
      EXPECT_EQ(page(record), c.page);
      // Check 22 names no box, as any of several could fill the gap; its message and page are
      // still checked.
      if (*c.focused) {
        EXPECT_EQ(d.focused(), QString::fromLatin1(c.focused));
      }
      EXPECT_TRUE(record.saveFailed);
      // The failed save left the form open, so the test closes it itself.
      record.close();
    });
    EXPECT_EQ(stillOpen, c.number != 0);
    if (c.number == 0) {
      EXPECT_TRUE(prompts.messages().empty());
    }
  }
  EXPECT_EQ(modals.leftOpen(), 0);
}

// A change of page saves with fewer checks than "Indietro", which lets a user fill in a new
// customer page by page.
TEST_F(CustomerTest, ATabChangeSavesWithoutTheChecksBeyondTheNames) {
  // Missing values for checks 3 and 9: "Indietro" would stop at the first of them.
  const int id = addCustomer(QStringLiteral("Peso_Volume = null, Cap = null"));
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    d.type(QStringLiteral("DBEdit16"), QStringLiteral("consegne al mattino"));
    // To "Dati Economici": neither checks nor saves.
    record.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(record.modified);
    // Read from the archive, where the note is still empty although the form already shows it.
    EXPECT_TRUE(customerValue(id, QStringLiteral("Note")).isNull());
    // To a later page: saved though the economic data and the seat are missing.
    record.PageControl1->setCurrentIndex(3);
    EXPECT_FALSE(record.modified);
    EXPECT_EQ(customerValue(id, QStringLiteral("Note")).toString(), QStringLiteral("consegne al mattino"));
    EXPECT_TRUE(prompts.messages().empty());

    // The name checks still hold: back to "Generale" on the box.
    record.PageControl1->setCurrentIndex(0);
    // Empties the company name; with no surname either, check 1 fails.
    record.DBEdit1->selectAll();
    d.key(QStringLiteral("DBEdit1"), Qt::Key_Backspace);
    EXPECT_TRUE(record.modified);
    record.PageControl1->setCurrentIndex(4);
    EXPECT_EQ(prompts.lastText(), QString::fromUtf8(kMessages[1]));
    EXPECT_EQ(page(record), 0);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    // The refused save left the stored name as it was.
    EXPECT_EQ(customerValue(id, QStringLiteral("Cliente")).toString(), QStringLiteral("Trasporti Bianchi"));
    // The emptied name is still pending in the query; cancelling drops it, so the form closes with
    // nothing left to save.
    record.query().cancel();
    record.close();
  });
}

}  // namespace
}  // namespace contactstest
