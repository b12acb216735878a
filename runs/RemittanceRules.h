#pragma once
// The rules of a remittance apart from its window: its description on the
// payments, its total, its printed form, its candidate payments and the
// taking in and giving back of a payment, each in one transaction.

#include <QDate>
#include <QString>

#include "shipments/HeldTotals.h"

namespace archive {
class Connection;
}

namespace runs {

// "05/03/2026 num. 4": what a remitted payment's DescrizioneRimessa says.
QString RemittanceDescription(const QDate& date, int number);
// The sum of the rows' cash-on-delivery and assigned-carriage amounts, all
// decimals kept; 0 without rows.
using shipments::RemittanceTotal;
// The report of a remittance: 36 (cash) when its payment code is exactly
// "C", 32 (cheque) for any other code or none.
int RemittanceReport(const QString& paymentCode);

// The payments a remittance may take: of the customer's bordereaux, of the
// payment type (quoted), not remitted.
QString RemittanceCandidatesSql(int customerId, const QString& paymentCode);
// The first free payment of the payment type of a shipment of the customer
// with that code; 0 when none.
int FirstFreePaymentOfShipment(archive::Connection& connection, int customerId, const QString& shipmentCode,
                               const QString& paymentCode);

// Marks the payment remitted (closed, with the remittance's id and
// description) and adds its row, with the remittance's stored total, in one
// transaction; false, changing
// nothing, when the payment was remitted meanwhile.
bool TakePaymentIntoRemittance(archive::Connection& connection, int remittanceId, const QString& description,
                               int paymentId);
// Frees the payment of a remittance row and deletes the row, with the
// remittance's stored total, in one transaction.
void GivePaymentBack(archive::Connection& connection, int rowId, int paymentId);

}  // namespace runs
