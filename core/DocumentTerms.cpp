/*
 * Keeps track of whether the payment mode in ModPagamento_Id is the user's, so that a party's
 * terms replacing it are announced only then. shown() and chosen() set users_ from the document;
 * take() writes the party's key and leaves a record in taken_; settle() spends that record once
 * the change has stood or been given back. Call settle() after take(), because users_ still holds
 * the old key until then.
 */
#include "core/DocumentTerms.h"

#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"

namespace core {

namespace {

// Terms held: a payment mode's key, 1 or more.
int termsOf(const QVariant& value) {
  // Null, text that does not convert and negative keys all become 0, the value used here for no
  // terms.
  const int terms = value.isNull() ? 0 : value.toInt();
  return terms >= 1 ? terms : 0;
}

QString description(archive::Connection& connection, int terms) {
  return archive::FirstValue(connection, QStringLiteral("select Descrizione from ModPagamento where Id = ?"), {terms})
      .toString();
}

// The notice of the party's terms in place of the user's, the modes named
// as the archive holds them.
QString partyTermsNotice(archive::Query& document, const QString& party, int partyTerms, int replaced) {
  archive::Connection& db = *document.connection();
  return QStringLiteral("Attenzione %1 ha una sua modalità di pagamento: \"%2\" prende il posto di \"%3\"")
      .arg(party, description(db, partyTerms), description(db, replaced));
}

}  // namespace

void DocumentTerms::shown(archive::Query& document) {
  // A row in insert state holds only its default, so users_ becomes 0 and replacing that default
  // is not announced.
  const bool begun = document.active() && document.state() == archive::DataSetState::Insert;
  const bool holdsRow = document.active() && !document.isEmpty();
  users_ = begun || !holdsRow ? 0 : termsOf(document.fieldByName(QStringLiteral("ModPagamento_Id")).value());
}

void DocumentTerms::chosen(archive::Query& document) {
  // Unlike in shown(), a row in insert state counts here, even when the query has no stored rows:
  // the user has just chosen its terms.
  const bool holdsRow =
      document.active() && (!document.isEmpty() || document.state() == archive::DataSetState::Insert);
  users_ = holdsRow ? termsOf(document.fieldByName(QStringLiteral("ModPagamento_Id")).value()) : 0;
}

bool DocumentTerms::take(archive::Query& document, const QVariant& partyTerms, const QString& party) {
  // Drops a record that was never settled, so that a later settle() cannot announce an earlier
  // party, even when this one has no terms.
  taken_.reset();
  const int own = termsOf(partyTerms);
  if (own == 0) return false;
  archive::Field field = document.fieldByName(QStringLiteral("ModPagamento_Id"));
  const int held = termsOf(field.value());
  // Nothing changes hands when the keys are equal: no edit, no record, and users_ stays as it was.
  if (held == own) return true;
  if (document.state() == archive::DataSetState::Browse) document.edit();
  field.setValue(own);
  // With users_ 3, a held key 3 and the party's 5, the record is {5, 3, true} and settle() tells
  // the user; with users_ 0 it is {5, 3, false} and settle() stays silent.
  taken_ = Taken{own, held, held != 0 && held == users_, party};
  return true;
}

void DocumentTerms::settle(archive::Query& document) {
  if (!taken_) return;
  const Taken taken = *taken_;
  taken_.reset();
  const bool holdsRow =
      document.active() && (!document.isEmpty() || document.state() == archive::DataSetState::Insert);
  // Given back, the terms are whose they were.
  if (!holdsRow || termsOf(document.fieldByName(QStringLiteral("ModPagamento_Id")).value()) != taken.own) return;
  // The party's now, not the user's.
  users_ = 0;
  if (taken.users)
    forms::showMessage(partyTermsNotice(document, taken.party, taken.own, taken.replaced),
                       QStringLiteral("Messaggio di avviso"));
}

}  // namespace core
