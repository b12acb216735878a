#pragma once
// The export windows on an archive of partners' shipments, storage holds and
// payments: each partner linked to a customer of its own, rows added in
// March 2024, exports run by the partner's button over March or of what is
// pending, the file read back.

#include "partnerexport/tests/ExportFixture.h"

#include "masterdata/PartnerButtons.h"

#include <QDateTime>
#include <map>

namespace partnerexporttest {

class LayoutFixture : public ExportFixture {
 public:
  // The customer of a partner, linked to its options row (made once).
  int customerOf(const QString& key, const QString& name = {}) {
    auto found = customers_.find(key);
    if (found != customers_.end()) return found->second;
    const int id = addCustomer(name.isEmpty() ? key + u" Spa"_s : name);
    linkPartner(key, id);
    customers_[key] = id;
    bordereaux_[id] = addBordereau(u"B77"_s, id);
    return id;
  }
  // A closed shipment of the customer with a bordereau, dated 15 March 2024,
  // with the fields given over those.
  qint64 ship(int customer, const QString& code, const QVariantMap& fields = {}) {
    QVariantMap row{{u"Codice"_s, code},
                    {u"Cliente_id"_s, customer},
                    {u"Borderau_id"_s, bordereaux_[customer]},
                    {u"Chiusa"_s, true},
                    {u"Data_Bolla_Fattura"_s, QDateTime(QDate(2024, 3, 15), QTime(0, 0))}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) row[it.key()] = it.value();
    return insert(u"Spedizioni"_s, row);
  }
  // A closed storage hold of the shipment, for the shipment's customer.
  qint64 hold(qint64 shipment, const QVariantMap& fields = {}) {
    QVariantMap row{{u"Spedizione_id"_s, shipment},
                    {u"Cliente_id"_s, stored(u"SELECT Cliente_id FROM Spedizioni WHERE Id = %1"_s.arg(shipment))},
                    {u"Chiusa"_s, true}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) row[it.key()] = it.value();
    return insert(u"Giacenze"_s, row);
  }
  qint64 reason(const QString& code) { return insert(u"CausaliGiacenze"_s, {{u"Codice"_s, code}}); }
  qint64 payment(qint64 shipment, const QVariant& kind) {
    return insert(u"Pagamenti"_s, {{u"Spedizione_id"_s, shipment}, {u"TipologiaPagamento_codice"_s, kind}});
  }
  QVariant batchOf(const QString& table, qint64 id) {
    return stored(u"SELECT Esportazione_ID FROM %1 WHERE Id = %2"_s.arg(table).arg(id));
  }

  // The export by date of March 2024 by the button into a file of the
  // test's folder: its lines (the messages in messages_).
  QStringList march(int button, const QString& name = {}) {
    const QString path = file(name.isEmpty() ? u"esiti%1.txt"_s.arg(button) : name);
    messages_ = exportByDate(button, u"01/03/2024"_s, u"31/03/2024"_s, path);
    return readLines(path);
  }
  QStringList pending(int button, const QString& name = {}) {
    const QString path = file(name.isEmpty() ? u"pendenti%1.txt"_s.arg(button) : name);
    messages_ = exportPending(button, path);
    return readLines(path);
  }

  QStringList messages_;
  std::map<QString, int> customers_;
  std::map<int, qint64> bordereaux_;
};

}  // namespace partnerexporttest
