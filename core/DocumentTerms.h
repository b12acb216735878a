#pragma once
// The payment terms of an invoice or credit note, of either side, as its
// editor takes the customer or supplier chosen for it: the party's own
// terms (its Pagamento_ID) replace the document's only when it has some;
// a party without terms leaves the document's as they are. Terms of the
// user's that the party's replace are told: which gave way to which, and
// why. The terms a document holds are the user's when the user chose them
// in their box (typed or picked), whatever their value, the new document's
// default among them, and those a stored document was shown with; they are
// not when the program put them there: a new document's default left as it
// was, or the terms of the party last chosen for it.

#include <QString>
#include <QVariant>
#include <optional>

namespace archive {
class Query;
}

namespace core {

class DocumentTerms {
 public:
  // The editor shown on its document: on a new one not stored yet (insert
  // state) the terms it holds are the default it was begun with, on a
  // stored one the user's.
  void shown(archive::Query& document);
  // The user chose the terms the document holds now, in their box: they
  // are the user's. Called once the choice has stood or been given back
  // (a rebuild of paid instalments refused), so that the terms held then
  // count.
  void chosen(archive::Query& document);
  // The party chosen for the document, `party` as the user is told of it
  // ("il fornitore Gomme Roma"), `partyTerms` its own: when it has some,
  // they are the document's (put in edit). True when the party has terms
  // of its own.
  bool take(archive::Query& document, const QVariant& partyTerms, const QString& party);
  // After the change that took them has stood or been given back (a
  // rebuild of paid instalments refused): when the party's terms stand in
  // place of other terms of the user's, the user is told ("Attenzione il
  // fornitore Gomme Roma ha una sua modalità di pagamento: "30 60" prende
  // il posto di "Ricevuta bancaria ...""); given back, the terms are whose
  // they were.
  void settle(archive::Query& document);

 private:
  // The terms that are the user's (a payment mode's key), 0 none.
  int users_ = 0;
  // What take() changed, until settle().
  struct Taken {
    int own = 0, replaced = 0;
    bool users = false;
    QString party;
  };
  std::optional<Taken> taken_;
};

}  // namespace core
