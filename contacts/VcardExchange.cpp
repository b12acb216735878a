/*
 * Translates between archive records and contact cards in both directions. For export,
 * VcardsOfRecords reads one record per Id and marks its card with that Id. For import,
 * ImportVcardList takes the cards in turn: MatchVcard decides which record a card refers to, the
 * duplicate action decides what happens if it exists, and CopyVcardToRecord fills the row. The
 * functions take the connection from the caller and keep no state between calls, and the party
 * selects tables and field names throughout.
 */
#include "contacts/VcardExchange.h"

#include "contacts/CustomerRules.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"

#include <vector>

namespace contacts {

namespace {

bool isCustomer(VcardParty party) { return party == VcardParty::Customer; }

QString text(archive::Query& q, const QString& field) { return q.fieldByName(field).asString(); }

// Sets the field when the value is not empty.
void copy(archive::Query& record, const QString& field, const QString& value) {
  // Because of this test a card that lacks a value never blanks what the record already holds.
  if (!value.isEmpty()) record.fieldByName(field).setAsString(value);
}

}  // namespace

// Finds the Id of the town a card names, or 0 when it stays ambiguous or unknown. Towns with the
// same name are narrowed by province, then by postcode; if several remain, the town already stored
// wins when it is among them. Example: Ids 12 (CO) and 40 (BG) share the name; province "BG"
// leaves 40, while with no province or postcode and a stored 12 the result is 12.
int TownOfCard(archive::Connection& connection, const QString& name, const QString& province, const QString& postcode,
               int storedTown) {
  archive::Query towns(&connection);
  towns.setSql(QStringLiteral("select Id, Provincia, Cap from Comuni where Comune = ? order by Id"));
  towns.addParameter(name);
  towns.open();
  struct Town {
    int id;
    QString province, postcode;
  };
  std::vector<Town> found;
  for (; !towns.eof(); towns.next())
    found.push_back({towns.fieldByName(QStringLiteral("Id")).asInteger(),
                     towns.fieldByName(QStringLiteral("Provincia")).asString(),
                     towns.fieldByName(QStringLiteral("Cap")).asString()});
  // Can reduce the candidates but never empty them: a value that is missing, or that matches no
  // candidate, leaves the list as it was, so a wrong postcode does not discard a town found by
  // name.
  const auto narrow = [&found](const QString& value, QString Town::*field) {
    if (value.isEmpty() || found.size() < 2) return;
    std::vector<Town> kept;
    for (const Town& t : found)
      if ((t.*field).compare(value, Qt::CaseInsensitive) == 0) kept.push_back(t);
    if (!kept.empty()) found = std::move(kept);
  };
  narrow(province, &Town::province);
  narrow(postcode, &Town::postcode);
  if (found.size() == 1) return found.front().id;
  for (const Town& t : found)
    if (t.id == storedTown) return storedTown;
  return 0;
}

namespace {

// The Id of the row of the table whose Descrizione (or Comune) is the text;
// 0 when none.
int idWhere(archive::Connection& connection, const QString& sql) {
  archive::Query q(&connection);
  q.setSql(sql);
  q.open();
  return q.isEmpty() ? 0 : q.field(0).asInteger();
}

// Returns the Id of the category with this description, adding the category when there is none.
// The text is quoted through QuoteSql because it comes from the card file and goes into the
// statement.
int categoryId(archive::Connection& connection, VcardParty party, const QString& description) {
  const QString table = isCustomer(party) ? QStringLiteral("ClientiCategoria") : QStringLiteral("FornitorCategoria");
  const QString where = QStringLiteral(" where Descrizione ='") + core::QuoteSql(description) + u'\'';
  if (const int id = idWhere(connection, QStringLiteral("select ID from ") + table + where)) return id;
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select * from ") + table + where);
  q.open();
  q.append();
  q.fieldByName(QStringLiteral("Descrizione")).setAsString(description);
  q.post();
  // Read straight after the post and on the same connection; another insert in between would
  // change the identity it returns.
  return static_cast<int>(connection.lastIdentity());
}

}  // namespace

QString VcardMarker(VcardParty party) {
  return QString::fromLatin1(isCustomer(party) ? core::kVcardCustomerMarker : core::kVcardSupplierMarker);
}

// Accepts the party's marker, in any letter case, followed by digits alone, and returns 0 for
// anything else. After the marker, "15" gives 15, "007" gives 7, and "0", "1a" or an empty rest
// give 0.
int IdFromVcardUid(const QString& uid, VcardParty party) {
  const QString marker = VcardMarker(party);
  const QString trimmed = uid.trimmed();
  if (!trimmed.startsWith(marker, Qt::CaseInsensitive)) return 0;
  const QString rest = trimmed.mid(marker.size());
  if (rest.isEmpty()) return 0;
  // toInt by itself would also take a sign, as in "+5", so the characters are checked first. Its
  // ok flag is still needed for numbers too large for an int, such as 2147483648.
  for (QChar c : rest)
    if (c < u'0' || c > u'9') return 0;
  bool ok = false;
  const int id = rest.toInt(&ok);
  return ok && id > 0 ? id : 0;
}

// Returns the cards in the order of the Ids. The left joins keep a record that has no category,
// with that text empty. The customer select has fields the supplier one lacks, so those must be
// read under the customer branch.
QList<core::Vcard4> VcardsOfRecords(archive::Connection& connection, VcardParty party, const QList<int>& ids) {
  QList<core::Vcard4> cards;
  for (int id : ids) {
    archive::Query q(&connection);
    if (isCustomer(party)) {
      q.setSql(QStringLiteral(
                   "SELECT Clienti.Cliente, Clienti.Cognome, Clienti.Nome, ClientiCategoria.descrizione AS Categoria, "
                   "Clienti.Telefono, Clienti.Cellulare, Clienti.EMail, Clienti.Citta, Clienti.Via, Clienti.Numero, "
                   "Clienti.Cap, Clienti.Internet,  Clienti.Fax, Clienti.Note, Clienti.ID as Ide, "
                   "Clienti.DestinazioneMerce, Clienti.Telefono2") +
               QStringLiteral(" FROM (Clienti LEFT JOIN ClientiCategoria ON Clienti.Categoria_ID = ClientiCategoria.Id)") +
               QStringLiteral(" where Clienti.Id = ") + QString::number(id));
    } else {
      q.setSql(QStringLiteral(
                   "SELECT Fornitor.Fornitore, FornitorCategoria.descrizione AS Categoria, Fornitor.Telefono, "
                   "Fornitor.Cellulare, Fornitor.EMail, Fornitor.Comune, Fornitor.Via, Fornitor.Numero, Fornitor.Cap, "
                   "Fornitor.Internet,  Fornitor.Fax, Fornitor.Note, Fornitor.ID as Ide") +
               QStringLiteral(
                   " FROM (Fornitor LEFT JOIN FornitorCategoria ON Fornitor.Categoria_ID = FornitorCategoria.Id)") +
               QStringLiteral(" where Fornitor.Id = ") + QString::number(id));
    }
    q.open();
    // An Id whose record is gone gives no card, so the result can be shorter than the list of Ids.
    if (q.isEmpty()) continue;
    core::Vcard4 card;
    if (isCustomer(party)) {
      card.familyName = text(q, QStringLiteral("Cognome"));
      card.givenName = text(q, QStringLiteral("Nome"));
      card.organisation = text(q, QStringLiteral("Cliente"));
      card.workTelephone[0] = text(q, QStringLiteral("Telefono2"));
      card.home.town = text(q, QStringLiteral("Citta"));
      card.label = text(q, QStringLiteral("DestinazioneMerce"));
    } else {
      // A supplier has one name field, so the whole name goes into familyName and givenName stays
      // empty; SupplierNameOfCard then gives back the same name on import.
      card.familyName = text(q, QStringLiteral("Fornitore"));
      card.home.town = text(q, QStringLiteral("Comune"));
    }
    card.homeTelephone[0] = text(q, QStringLiteral("Telefono"));
    card.homeMobile[0] = text(q, QStringLiteral("Cellulare"));
    card.homeFax = text(q, QStringLiteral("Fax"));
    card.homeEmail[0] = text(q, QStringLiteral("EMail"));
    card.homeUrl = text(q, QStringLiteral("Internet"));
    card.home.street = text(q, QStringLiteral("Via"));
    card.home.houseNumber = text(q, QStringLiteral("Numero"));
    card.home.postcode = text(q, QStringLiteral("Cap"));
    card.note = text(q, QStringLiteral("Note"));
    card.categories = text(q, QStringLiteral("Categoria"));
    const int ide = q.fieldByName(QStringLiteral("Ide")).asInteger();
    // This identifier is what lets IdFromVcardUid find the same record when the card is imported
    // again, even after its name has changed.
    if (ide > 0) card.identifier = VcardMarker(party) + QString::number(ide);
    cards << card;
  }
  return cards;
}

// Family name "Alfa" with given name "Beta" gives "Alfa Beta"; without a given name no trailing
// space is added, which would spoil the comparison with Fornitore.
QString SupplierNameOfCard(const core::Vcard4& card) {
  return card.givenName.isEmpty() ? card.familyName : card.familyName + u' ' + card.givenName;
}

// Decides from the card alone, without reading the archive, whether to skip it and which condition
// finds its record. The order is by strength: the Id, then the company name, then the person's
// names. A weaker key is not tried when a stronger one is present, even if that one finds no row.
VcardMatch MatchVcard(const core::Vcard4& card, VcardParty party) {
  VcardMatch m;
  // Only a whole number after this suite's marker reaches the condition;
  // any other UID counts as none.
  const int id = IdFromVcardUid(card.identifier, party);
  if (isCustomer(party)) {
    // A given name alone is not enough to identify or create a customer.
    if (card.familyName.isEmpty() && card.organisation.isEmpty()) {
      m.skip = true;
    } else if (id > 0) {
      m.condition = QStringLiteral("Id = ") + QString::number(id);
    } else if (!card.organisation.isEmpty()) {
      m.condition = QStringLiteral("Cliente = '") + core::QuoteSql(card.organisation) + u'\'';
    } else if (!card.givenName.isEmpty()) {
      // A customer card with a family name and nothing else falls past this branch and leaves the
      // condition empty, which ImportVcardList treats as a new record.
      m.condition = QStringLiteral("Cognome ='") + core::QuoteSql(card.familyName) + QStringLiteral("' and Nome='") +
                    core::QuoteSql(card.givenName) + u'\'';
    }
    return m;
  }
  // The supplier name is built from the family name, so a card without one is skipped, even when
  // it carries an Id.
  if (card.familyName.isEmpty()) {
    m.skip = true;
  } else if (id > 0) {
    m.condition = QStringLiteral("Id = ") + QString::number(id);
  } else {
    m.condition = QStringLiteral("Fornitore = '") + core::QuoteSql(SupplierNameOfCard(card)) + u'\'';
  }
  return m;
}

// Any stored value other than 0 and 1 means update, so 2 and -1 behave alike.
DuplicateAction DuplicateActionOf(int stored) {
  if (stored == 0) return DuplicateAction::Ask;
  if (stored == 1) return DuplicateAction::Skip;
  return DuplicateAction::Update;
}

// Worded so that yes means skip; ImportVcardList relies on this when it reads the answer.
QString DuplicateQuestion(const core::Vcard4& card, VcardParty party) {
  if (isCustomer(party)) {
    const QString name =
        card.organisation.isEmpty() ? card.familyName + u' ' + card.givenName : card.organisation;
    return QStringLiteral("Il Cliente :") + name +
           QStringLiteral(" e' già presente in archivio: Come si vuole procedere ? Salto il Cliente ?");
  }
  return QStringLiteral("Il Fornitore :") + card.familyName + u' ' + card.givenName +
         QStringLiteral(" e' già presente in archivio: Come si vuole procedere ? Salto il Fornitore ?");
}

// Fills a row that is already in edit or append state; posting is left to the caller. Values the
// card lacks keep what the row holds, so an update merges the card into the record.
void CopyVcardToRecord(const core::Vcard4& card, VcardParty party, archive::Query& record,
                       archive::Connection& connection) {
  if (isCustomer(party)) {
    copy(record, QStringLiteral("Cognome"), card.familyName);
    copy(record, QStringLiteral("Nome"), card.givenName);
    copy(record, QStringLiteral("Cliente"), card.organisation);
    // The names as the record form composes them, from what the row holds.
    const CustomerNames names = ComposeCustomerNames(
        record.fieldByName(QStringLiteral("Cliente")).asString(), record.fieldByName(QStringLiteral("Cognome")).asString(),
        record.fieldByName(QStringLiteral("Nome")).asString(), record.fieldByName(QStringLiteral("CodFiscale")).asString());
    // Composed after the three names are copied, so a card that brings just a new given name is
    // combined with the stored family name. Trimming turns a name of mere spaces into an empty
    // one, which copy then ignores.
    copy(record, QStringLiteral("NominativoDocumenti"), names.documents.trimmed());
    copy(record, QStringLiteral("NominativoVisualizzato"), names.display.trimmed());
    copy(record, QStringLiteral("Telefono2"), card.workTelephone[0]);
  } else {
    copy(record, QStringLiteral("Fornitore"), SupplierNameOfCard(card));
  }
  // A customer keeps a work number in Telefono2; a supplier's only number
  // is its number whatever its type.
  copy(record, QStringLiteral("Telefono"),
       isCustomer(party) ? card.homeTelephone[0] : core::HomeElseWork(card.homeTelephone[0], card.workTelephone[0]));
  copy(record, QStringLiteral("Cellulare"), core::HomeElseWork(card.homeMobile[0], card.workMobile[0]));
  copy(record, QStringLiteral("EMail"), core::HomeElseWork(card.homeEmail[0], card.workEmail[0]));
  copy(record, QStringLiteral("Via"), card.home.street);
  copy(record, QStringLiteral("Cap"), card.home.postcode);
  copy(record, QStringLiteral("Numero"), card.home.houseNumber);
  // The town's Id and name are written together or not at all. If TownOfCard returns 0, the row
  // keeps its old pair, so the name cannot end up beside the Id of another town.
  if (!card.home.town.isEmpty()) {
    if (const int town = TownOfCard(connection, card.home.town, record.fieldByName(QStringLiteral("Provincia")).asString(),
                                    card.home.postcode, record.fieldByName(QStringLiteral("Comune_id")).asInteger());
        town > 0) {
      record.fieldByName(QStringLiteral("Comune_id")).setAsInteger(town);
      record.fieldByName(isCustomer(party) ? QStringLiteral("Citta") : QStringLiteral("Comune"))
          .setAsString(card.home.town);
    }
  }
  copy(record, QStringLiteral("Internet"), card.homeUrl);
  copy(record, QStringLiteral("Fax"), card.homeFax);
  copy(record, QStringLiteral("Note"), card.note);
  // The category is looked up, and perhaps created, just when the card names one; otherwise the
  // stored category stays.
  if (!card.categories.isEmpty())
    record.fieldByName(QStringLiteral("Categoria_ID")).setAsInteger(categoryId(connection, party, card.categories));
  if (isCustomer(party)) copy(record, QStringLiteral("DestinazioneMerce"), card.label);
}

// Takes the cards one by one, each in its own transaction, so those already committed are not tied
// to a later card that fails. On a full run created, updated and skipped add up to the number of
// cards.
VcardImportResult ImportVcardList(archive::Connection& connection, VcardParty party, const QList<core::Vcard4>& cards,
                                  DuplicateAction action,
                                  const std::function<bool(const QString& question)>& skipDuplicate,
                                  const std::function<void(int card, int count)>& progress) {
  const QString table = isCustomer(party) ? QStringLiteral("Clienti") : QStringLiteral("Fornitor");
  VcardImportResult result;
  for (qsizetype index = 0; index < cards.size(); ++index) {
    if (progress) progress(static_cast<int>(index), static_cast<int>(cards.size()));
    const core::Vcard4& card = cards[index];
    const VcardMatch match = MatchVcard(card, party);
    if (match.skip) {
      ++result.skipped;
      continue;
    }
    archive::Query record(&connection);
    // "Id = 0" stands in for an empty condition: it opens the query with its columns but, as Ids
    // start above 0, with no row, so the card is appended.
    record.setSql(QStringLiteral("select * from ") + table + QStringLiteral(" where ") +
                  (match.condition.isEmpty() ? QStringLiteral("Id = 0") : match.condition));
    record.open();
    const bool exists = !record.isEmpty();
    if (exists) {
      // Under Ask, a yes skips the card and a no updates the record. Without a skipDuplicate
      // callback, Ask updates as well.
      const bool skip = action == DuplicateAction::Skip ||
                        (action == DuplicateAction::Ask && skipDuplicate && skipDuplicate(DuplicateQuestion(card, party)));
      if (skip) {
        ++result.skipped;
        continue;
      }
    }
    // Opened after the question, so no transaction is held while the user thinks. The new
    // category, the row and the document names then belong to the same transaction.
    archive::TransactionGuard guard(connection);
    const QString nameField = isCustomer(party) ? QStringLiteral("NominativoDocumenti") : QStringLiteral("Fornitore");
    // Read before the row is edited; afterwards the old name could no longer be compared.
    // Customers are compared by NominativoDocumenti, the name used on documents.
    const QString nameBefore = exists ? record.fieldByName(nameField).asString() : QString();
    if (exists)
      record.edit();
    else
      record.append();
    CopyVcardToRecord(card, party, record, connection);
    // A new record is never counted as renamed, since no documents can carry an earlier name of
    // it.
    const bool renamed = exists && record.fieldByName(nameField).asString() != nameBefore;
    record.post();
    // A renamed party's documents take its new name, as after a rename in
    // its record form.
    if (renamed) {
      const int id = record.fieldByName(QStringLiteral("Id")).asInteger();
      for (const QString& statement :
           isCustomer(party) ? DocumentNameStatements(id) : SupplierDocumentNameStatements(id))
        connection.execute(statement);
    }
    // Reached after the post and the document statements have both run, so the counters below
    // count a card once its changes are committed.
    guard.commit();
    ++(exists ? result.updated : result.created);
  }
  return result;
}

}  // namespace contacts
